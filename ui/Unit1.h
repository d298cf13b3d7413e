#pragma once

#include "ui_Unit1.h"

#include "platform/form.h"

#include <memory>

// The main window. Its controls come from the layout (Unit1.ui) in their declared order;
// each event runs one handler, and each handler is one call into the work list or the
// print dialog, run under RunHandler so that a failure is shown where it arises.
class TForm1 : public TForm, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* Owner = nullptr);
    ~TForm1() override;

public slots:
    void Button4Click(QObject* Sender = nullptr);
    void Button3Click(QObject* Sender = nullptr);
    void Button5Click(QObject* Sender = nullptr);
    void Edit1Click(QObject* Sender = nullptr);
    void Button6Click(QObject* Sender = nullptr);
    void Button8Click(QObject* Sender = nullptr);
    void Button2Click(QObject* Sender = nullptr);

private:
    // The controls as the work list reads and changes them, made once the layout is set up.
    struct WorkListView;
    std::unique_ptr<WorkListView> work_;
};

extern TForm1* Form1;
