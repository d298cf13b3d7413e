// The print button: the print dialog opens over the window, keeps what the user confirmed
// for the next time, and nothing else happens.

#include "form_driver.h"
#include "test_main.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace driver;

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form = showForm(); }
    void cleanup() { form.reset(); }

    void dialogKeepsWhatWasConfirmedAndChangesNothingElse();

private:
    struct Seen {
        bool found = false; // Qt's dialog still has the controls the test reads
        bool optionsOpen = false;
        int copies = 0;
        bool collate = false;
        QString printer;
        QStringList radioButtons; // the choices offered once the options are open
        QStringList spinBoxes;
        bool modal = false;
    };
    // Presses Print, notes what the dialog shows, sets the copies and confirms or cancels.
    Seen print(int newCopies, bool confirm);
    QStringList snapshot() const;

    std::unique_ptr<TForm1> form;
    QTemporaryDir dir;
};

// Qt's print dialog has no API for its controls, so the test finds them by the object names
// of Qt's own dialog layout (Qt 6.4). When a newer Qt renames or drops one, the test says
// which, rather than failing somewhere later.
template <class Control> Control* dialogChild(QWidget* dialog, const char* name) {
    // No name: the one control of that type.
    auto* child = dialog->findChild<Control*>(name ? QString::fromLatin1(name) : QString());
    if (!child)
        qWarning("Qt's print dialog has no %s named \"%s\" any more: update the test to the "
                 "dialog of this Qt version",
                 Control::staticMetaObject.className(), name ? name : "");
    return child;
}

// The names of the visible, enabled controls of type Control in the dialog.
template <class Control> QStringList offered(QWidget* dialog) {
    QStringList names;
    for (Control* control : dialog->findChildren<Control*>()) {
        if (control->isVisibleTo(dialog) && control->isEnabled())
            names << control->objectName();
    }
    names.sort();
    return names;
}

PrintTest::Seen PrintTest::print(int newCopies, bool confirm) {
    Seen seen;
    ModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog)
            return;
        auto* copies = dialogChild<QSpinBox>(dialog, "copies");
        auto* collate = dialogChild<QCheckBox>(dialog, "collate");
        auto* printers = dialogChild<QComboBox>(dialog, "printers");
        auto* file = dialogChild<QLineEdit>(dialog, "filename");
        auto* buttons = dialogChild<QDialogButtonBox>(dialog, nullptr);
        if (!copies || !collate || !printers || !file || !buttons) {
            dialog->reject();
            return;
        }
        seen.found = true;
        // "Options >>" opens the lower half with the copies and the page choices.
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole)
                QTest::mouseClick(button, Qt::LeftButton);
        }
        seen.optionsOpen = copies->isVisibleTo(dialog);
        seen.copies = copies->value();
        seen.collate = collate->isChecked() && collate->isVisibleTo(dialog);
        seen.printer = printers->currentText();
        seen.radioButtons = offered<QRadioButton>(dialog);
        seen.spinBoxes = offered<QSpinBox>(dialog);
        seen.modal = dialog->isModal() && dialog->parentWidget() == form.get();
        copies->setValue(newCopies);
        file->setText(dir.filePath("never-written.pdf"));
        QAbstractButton* button =
            buttons->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    click(form->Button2);
    [&] { QTRY_COMPARE(watcher.dialogs, 1); }();
    return seen;
}

QStringList PrintTest::snapshot() const {
    QStringList state;
    for (QComboBox* box : form->findChildren<QComboBox*>())
        state << box->currentText();
    state << form->Edit1->text();
    for (QListWidget* list : form->findChildren<QListWidget*>())
        state << entries(list);
    return state;
}

void PrintTest::dialogKeepsWhatWasConfirmedAndChangesNothingElse() {
    pickItem(form->ComboBox4, 3);
    click(form->Button4);
    const QStringList before = snapshot();

    const Seen first = print(3, true);
    QVERIFY2(first.found, "Qt's print dialog changed: see the warning above");
    QVERIFY(first.modal);
    QVERIFY(first.optionsOpen);
    QVERIFY(first.collate);
    QCOMPARE(first.copies, 1);
    // No page range ("All", "Pages from ... to", "Pages"), no selection, no current page:
    // the only number to choose is the copies, and no print range is offered at all.
    QCOMPARE(first.spinBoxes, QStringList{"copies"});
    for (const char* range :
         {"printAll", "printRange", "pagesRadioButton", "printSelection", "printCurrentPage"})
        QVERIFY2(!first.radioButtons.contains(range), range);
    QCOMPARE(form->PrintDialog1->Copies(), 3);
    QVERIFY(form->PrintDialog1->PrintToFile());

    const Seen second = print(5, false);
    QVERIFY(second.found);
    QCOMPARE(second.spinBoxes, QStringList{"copies"});
    QCOMPARE(second.radioButtons, first.radioButtons);
    QCOMPARE(second.copies, 3);
    QVERIFY(second.collate);
    QCOMPARE(second.printer, first.printer);

    const Seen third = print(1, false);
    QCOMPARE(third.copies, 3); // the cancelled 5 was not kept

    QCOMPARE(snapshot(), before);
    QVERIFY(QDir(dir.path()).isEmpty());
    QVERIFY(form->isVisible());
}

WINDOW_TEST_MAIN(PrintTest)
#include "print_test.moc"
