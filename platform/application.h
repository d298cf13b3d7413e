#pragma once

#include "exception.h"

#include <QApplication>
#include <QPointer>
#include <memory>
#include <vector>

class TApplication;

// The one application object, created before the program's entry runs.
extern TApplication* Application;

// Owns the forms and the message loop; shows failures that escape an event handler.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();

    // Creates a form owned by the application; the first one becomes the main form.
    template <class Form> void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        if (!MainForm)
            MainForm = form.get();
        forms_.push_back(std::move(form));
    }

    // Shows the main form and runs the message loop until it is closed.
    void Run();

    void ShowException(const Exception* failure);

    // The executable's file name up to its first '.', letters after the first in lower case.
    QString Title() const;

    QPointer<QWidget> MainForm;

    // Event delivery: a handler's exception is shown here and the loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::vector<std::unique_ptr<QWidget>> forms_;
};

// The message as the error box shows it: a period is added behind a last character that
// sorts after '.', so "Disk full" reads "Disk full." while "Stop!" stays as it is.
QString messageForDisplay(const QString& message);

// The title the application derives from its executable's file name.
QString titleFromFileName(const QString& fileName);
