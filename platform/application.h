#pragma once

#include "exception.h"

#include <QApplication>
#include <QPointer>
#include <memory>
#include <vector>

class TApplication;

// The one application object, created before the program's entry runs.
extern TApplication* Application;

// Owns the forms and the message loop; shows the failures of event handlers.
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

    // Shows the failure in a modal error box, unless one is open already.
    void ShowException(const Exception* failure);
    // The failures that came while a failure's box was open, and were shown in no box.
    int UnshownFailures() const { return unshownFailures_; }
    // Shows the failure being caught (call it from a catch block): an Exception with its
    // message, EAbort and its kin not at all, any other failure with an empty message.
    void HandleException();

    // The executable's file name up to its first '.', letters after the first in lower case.
    QString Title() const;

    QPointer<QWidget> MainForm;

    // Event delivery, the last net: a failure thrown by code that handles an event with no
    // guard of its own (an event() or event filter not run through RunHandler) is shown here
    // (one box at a time, as ShowException shows them) and the loop goes on. It has unwound through
    // Qt's event delivery on the way, which runs none of Qt's clean-up there, so handlers use
    // RunHandler and none should arrive; EscapedFailures counts those that do.
    bool notify(QObject* receiver, QEvent* event) override;
    int EscapedFailures() const { return escapedFailures_; }

private:
    std::vector<std::unique_ptr<QWidget>> forms_;
    int escapedFailures_ = 0;
    int unshownFailures_ = 0;
    bool showingFailure_ = false;
};

// Runs an event handler's body where the event or signal enters it: a failure is shown
// here, in our own frame, and never unwinds into the Qt code that called the handler.
template <class Body> void RunHandler(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        Application->HandleException();
    }
}

// The message as the error box shows it: a period is added behind a last character that
// sorts after '.', so "Disk full" reads "Disk full." while "Stop!" stays as it is.
QString messageForDisplay(const QString& message);

// The title the application derives from its executable's file name.
QString titleFromFileName(const QString& fileName);
