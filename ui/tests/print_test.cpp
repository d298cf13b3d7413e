// The print button: the print dialog opens over the window, keeps what the user confirmed
// for the next time, and nothing else happens.

#include "form_driver.h"
#include "test_main.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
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
        int copies = 0;
        bool collate = false;
        QString printer;
        bool pageRanges = true;
        bool selection = true;
        bool modal = false;
    };
    // Presses Print, notes what the dialog shows, sets the copies and confirms or cancels.
    Seen print(int newCopies, bool confirm);
    QStringList snapshot() const;

    std::unique_ptr<TForm1> form;
    QTemporaryDir dir;
};

PrintTest::Seen PrintTest::print(int newCopies, bool confirm) {
    Seen seen;
    ModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog)
            return;
        auto* copies = dialog->findChild<QSpinBox*>("copies");
        auto* collate = dialog->findChild<QCheckBox*>("collate");
        auto* printers = dialog->findChild<QComboBox*>("printers");
        auto* file = dialog->findChild<QLineEdit*>("filename");
        if (!copies || !collate || !printers || !file) {
            dialog->reject();
            return;
        }
        seen = {copies->value(),
                collate->isChecked(),
                printers->currentText(),
                dialog->testOption(QAbstractPrintDialog::PrintPageRange),
                dialog->testOption(QAbstractPrintDialog::PrintSelection),
                dialog->isModal() && dialog->parentWidget() == form.get()};
        copies->setValue(newCopies);
        file->setText(dir.filePath("never-written.pdf"));
        QAbstractButton* button = dialog->findChild<QDialogButtonBox*>()->button(
            confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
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
    QVERIFY(first.modal);
    QVERIFY(first.collate);
    QCOMPARE(first.copies, 1);
    QVERIFY(!first.pageRanges);
    QVERIFY(!first.selection);
    QCOMPARE(form->PrintDialog1->Copies(), 3);
    QVERIFY(form->PrintDialog1->PrintToFile());

    const Seen second = print(5, false);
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
