// The print button: the print dialog opens over the window on the file target when there is
// no printer and on the default printer when there is one, keeps the printer, copies and
// collation the user confirmed for the next time (and nothing of a cancelled choice), and
// nothing else happens: no page reaches a printer, no file is written.
//
// Each case runs against a private CUPS scheduler holding the printers it needs, started by
// ui/tests/outside/private_cups.py as CTest registers the case (print_test.<case>), so the
// answer does not depend on the machine's printers.

#include "form_driver.h"
#include "test_main.h"
#include "window_roles.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <optional>

using namespace driver;

namespace {

const QString fileTarget = QStringLiteral("Print to File (PDF)"); // Qt's own entry
const QString office = QStringLiteral("Office");                  // the private scheduler's queues
const QString lab = QStringLiteral("Lab");

// What the user does in the dialog: pick a printer (none: leave it), set copies and collate,
// then confirm or cancel.
struct Choice {
    int copies = 1;
    bool collate = true;
    bool confirm = false;
    std::optional<QString> printer = std::nullopt;
};

// What the dialog showed when it opened, before the user changed anything.
struct Seen {
    bool found = false; // Qt's dialog still has the controls the test reads
    bool modal = false;
    bool optionsOpen = false;
    QString printer;
    QStringList printers;
    int copies = 0;
    bool collate = false;
    QStringList radioButtons; // the choices offered once the options are open
    QStringList spinBoxes;
    bool choiceMade = false; // the printer, copies and collate could be set as asked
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

// Every file under folder (none when it does not exist).
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutPrinterTheFileTargetIsOfferedAndKept();
    void withADefaultPrinterTheDialogOpensOnIt();
    void withTwoPrintersTheConfirmedOneIsOfferedAgain();
    void thePrinterVariableNamesTheOneOfferedFirst();

private:
    // Presses Print, notes what the dialog shows, makes the choice and confirms or cancels.
    Seen print(const Choice& choice);
    QStringList snapshot() const;
    // Fails unless the window is as it was, no job reached the scheduler and no file was
    // written, neither by the file target nor by cups-pdf.
    void checkNothingElseHappened();

    std::unique_ptr<TForm1> form;
    QTemporaryDir dir;
    QStringList before;
    QString pdfFolder;
    QStringList pdfBefore;
};

void PrintTest::init() {
    pdfFolder = qEnvironmentVariable("PRIVATE_CUPS_PDF_FOLDER");
    QVERIFY2(!pdfFolder.isEmpty() && qEnvironmentVariableIsSet("CUPS_SERVER"),
             "run each case under its private CUPS scheduler, as CTest does: "
             "ctest --test-dir build -R print_test");
    pdfBefore = filesUnder(pdfFolder);
    form = showForm();
    pickItem(control<TComboBox>(*form, "floor field"), 3);
    click(control<TButton>(*form, "file button"));
    before = snapshot();
}

void PrintTest::cleanup() {
    form.reset();
}

Seen PrintTest::print(const Choice& choice) {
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
        seen.modal = dialog->isModal() && dialog->parentWidget() == form.get();
        seen.optionsOpen = copies->isVisibleTo(dialog);
        seen.printer = printers->currentText();
        for (int i = 0; i < printers->count(); ++i) {
            if (!printers->itemText(i).isEmpty()) // not the separator before the file target
                seen.printers << printers->itemText(i);
        }
        seen.printers.sort();
        seen.copies = copies->value();
        seen.collate = collate->isChecked() && collate->isVisibleTo(dialog);
        seen.radioButtons = offered<QRadioButton>(dialog);
        seen.spinBoxes = offered<QSpinBox>(dialog);

        if (choice.printer)
            printers->setCurrentIndex(printers->findText(*choice.printer));
        copies->setValue(choice.copies);
        if (collate->isChecked() != choice.collate && collate->isEnabled())
            QTest::mouseClick(collate, Qt::LeftButton);
        if (file->isEnabled())
            file->setText(dir.filePath("never-written.pdf"));
        seen.choiceMade = printers->currentText() == choice.printer.value_or(seen.printer) &&
                          copies->value() == choice.copies &&
                          collate->isChecked() == choice.collate;
        QTest::mouseClick(
            buttons->button(choice.confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
            Qt::LeftButton);
    });
    click(control<TButton>(*form, "print button"));
    [&] { QTRY_COMPARE(watcher.dialogs, 1); }();
    return seen;
}

QStringList PrintTest::snapshot() const {
    QStringList state;
    for (QComboBox* box : form->findChildren<QComboBox*>())
        state << box->currentText();
    state << control<TEdit>(*form, "free-text box")->text();
    for (QListWidget* list : form->findChildren<QListWidget*>())
        state << entries(list);
    return state;
}

void PrintTest::checkNothingElseHappened() {
    QCOMPARE(snapshot(), before);
    QVERIFY(form->isVisible());
    QCOMPARE(filesUnder(dir.path()), QStringList());
    // Every job the scheduler has seen, finished or not.
    QProcess lpstat;
    lpstat.start("lpstat", {"-W", "all", "-o"});
    QVERIFY(lpstat.waitForFinished(60000));
    QCOMPARE(lpstat.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(lpstat.readAllStandardOutput()), QString());
    QCOMPARE(filesUnder(pdfFolder), pdfBefore);
}

void PrintTest::withoutPrinterTheFileTargetIsOfferedAndKept() {
    const Seen first = print({.copies = 3, .collate = false, .confirm = true});
    QVERIFY2(first.found, "Qt's print dialog changed: see the warning above");
    QVERIFY(first.modal);
    QVERIFY(first.optionsOpen);
    QCOMPARE(first.printers, QStringList{fileTarget});
    QCOMPARE(first.printer, fileTarget);
    QVERIFY(first.collate);
    QCOMPARE(first.copies, 1);
    // No page range ("All", "Pages from ... to", "Pages"), no selection, no current page:
    // the only number to choose is the copies, and no print range is offered at all.
    QCOMPARE(first.spinBoxes, QStringList{"copies"});
    for (const char* range :
         {"printAll", "printRange", "pagesRadioButton", "printSelection", "printCurrentPage"})
        QVERIFY2(!first.radioButtons.contains(range), range);
    QVERIFY(first.choiceMade);
    QCOMPARE(form->PrintDialog1->Copies(), 3);
    QVERIFY(!form->PrintDialog1->Collate());
    QVERIFY(form->PrintDialog1->PrintToFile());

    // Opened again: what was confirmed. Then changed and cancelled.
    const Seen second = print({.copies = 5, .collate = true, .confirm = false});
    QVERIFY(second.found);
    QCOMPARE(second.printer, fileTarget);
    QCOMPARE(second.copies, 3);
    QVERIFY(!second.collate);
    QCOMPARE(second.spinBoxes, QStringList{"copies"});
    QCOMPARE(second.radioButtons, first.radioButtons);
    QVERIFY(second.choiceMade);

    // The cancelled 5 copies and collate were not kept.
    const Seen third = print({.copies = 1, .collate = true, .confirm = false});
    QCOMPARE(third.printer, fileTarget);
    QCOMPARE(third.copies, 3);
    QVERIFY(!third.collate);
    QVERIFY(form->PrintDialog1->PrintToFile());

    checkNothingElseHappened();
}

void PrintTest::withADefaultPrinterTheDialogOpensOnIt() {
    const Seen first = print({.copies = 2, .collate = false, .confirm = true});
    QVERIFY2(first.found, "Qt's print dialog changed: see the warning above");
    QCOMPARE(first.printers, (QStringList{office, fileTarget}));
    QCOMPARE(first.printer, office);
    QVERIFY(first.collate);
    QCOMPARE(first.copies, 1);
    QCOMPARE(first.spinBoxes, QStringList{"copies"});
    QVERIFY(first.choiceMade);
    QCOMPARE(form->PrintDialog1->Copies(), 2);
    QVERIFY(!form->PrintDialog1->Collate());
    QVERIFY(!form->PrintDialog1->PrintToFile()); // a printer, not the file, was confirmed

    const Seen second = print({.copies = 4, .collate = true, .printer = fileTarget});
    QCOMPARE(second.printer, office);
    QCOMPARE(second.copies, 2);
    QVERIFY(!second.collate);
    QVERIFY(second.choiceMade);

    const Seen third = print({});
    QCOMPARE(third.printer, office); // the cancelled file target was not kept
    QCOMPARE(third.copies, 2);
    QVERIFY(!third.collate);

    checkNothingElseHappened();
}

void PrintTest::withTwoPrintersTheConfirmedOneIsOfferedAgain() {
    const Seen first = print({.copies = 4, .collate = false, .confirm = true, .printer = lab});
    QVERIFY2(first.found, "Qt's print dialog changed: see the warning above");
    QCOMPARE(first.printers, (QStringList{lab, office, fileTarget}));
    QCOMPARE(first.printer, office); // the default
    QVERIFY(first.collate);
    QVERIFY(first.choiceMade);

    // Offered again: the confirmed printer, copies and collate, though Office is the default.
    const Seen second = print({.copies = 6, .collate = true, .printer = office});
    QCOMPARE(second.printer, lab);
    QCOMPARE(second.copies, 4);
    QVERIFY(!second.collate);
    QVERIFY(second.choiceMade);

    const Seen third = print({.copies = 2, .collate = false, .confirm = true, .printer = office});
    QCOMPARE(third.printer, lab); // the cancelled Office was not kept
    QCOMPARE(third.copies, 4);
    QVERIFY(!third.collate);
    QVERIFY(third.choiceMade);

    // And back to the default printer, confirmed: offered again too.
    const Seen fourth = print({});
    QCOMPARE(fourth.printer, office);
    QCOMPARE(fourth.copies, 2);
    QVERIFY(!fourth.collate);
    QCOMPARE(form->PrintDialog1->Copies(), 2);
    QVERIFY(!form->PrintDialog1->PrintToFile());

    checkNothingElseHappened();
}

// Run with PRINTER=Lab while the scheduler's default is Office: the user's own choice of
// printer, as lp takes it, is the one the dialog opens on.
void PrintTest::thePrinterVariableNamesTheOneOfferedFirst() {
    QCOMPARE(qEnvironmentVariable("PRINTER"), lab);
    const Seen first = print({});
    QVERIFY2(first.found, "Qt's print dialog changed: see the warning above");
    QCOMPARE(first.printers, (QStringList{lab, office, fileTarget}));
    QCOMPARE(first.printer, lab);
    QVERIFY(first.choiceMade);
    checkNothingElseHappened();
}

WINDOW_TEST_MAIN(PrintTest)
#include "print_test.moc"
