// Awkward text pasted into the real fields arrives in the lists unchanged.

#include "form_driver.h"
#include "test_main.h"
#include "window_roles.h"

#include <QClipboard>
#include <QLineEdit>

using namespace driver;

// Each data row gets its own form through init and cleanup, so the lists start empty and row
// numbers and counts can be fixed values.
class HostileTextTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form = showForm(); }
    void cleanup() { form.reset(); }

    void pastedTextIsFiledAndMovedUnchanged_data();
    void pastedTextIsFiledAndMovedUnchanged();

private:
    // Goes through the clipboard so the whole text arrives in one insertion instead of key by key.
    // The click gives the field the focus, and selecting all makes the paste replace the earlier
    // content, such as a field's preset text.
    void paste(QLineEdit* edit, const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    std::unique_ptr<TForm1> form;
};

void HostileTextTest::pastedTextIsFiledAndMovedUnchanged_data() {
    QTest::addColumn<QString>("text");
    // 1 << 20 is 1,048,576 UTF-16 units, all the same syllable.
    QTest::newRow("a megabyte") << QString(1 << 20, QChar(u'형'));
    // The explicit length 4 keeps both nuls; without it the string would end at the first one and
    // hold only "a".
    QTest::newRow("nul") << QString::fromStdU16String(std::u16string(u"a\0b\0", 4));
    // A hex escape takes in every hex digit that follows, so the letter after it, here y and in
    // the next row z, must not be one of a to f.
    QTest::newRow("lone high surrogate") << QString::fromStdU16String(u"x\xD83Dy");
    QTest::newRow("lone low surrogate") << QString::fromStdU16String(u"\xDC00z");
    QTest::newRow("right-to-left marks") << QString("\u200F\u202Eגדול\u202C\u200E");
    QTest::newRow("emoji") << QString("\U0001F4A1 \U0001F468\u200D\U0001F527 램프");
    QTest::newRow("combining marks") << QString("e\u0301\u0302 ᄀ\u1161\u11A8 a\u20DD");
}

void HostileTextTest::pastedTextIsFiledAndMovedUnchanged() {
    QFETCH(QString, text);
    paste(control<TComboBox>(*form, "building field")->lineEdit(), text);
    paste(control<TComboBox>(*form, "count field")->lineEdit(), text);
    paste(control<TEdit>(*form, "free-text box"), text);
    // Checking the fields before filing separates a change made by pasting from one made on the
    // way into the lists.
    QCOMPARE(control<TComboBox>(*form, "building field")->currentText(), text);
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), text);

    click(control<TButton>(*form, "file button"));
    click(control<TButton>(*form, "free-text file button"));
    // The text stands in both the first and the last part of the line; floor and room stay empty
    // and the item keeps its preset.
    const QString line = complaintLine(text, "", "", "FL 32w 형광등", text);
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")), (QStringList{line, text}));
    QCOMPARE(entries(control<TListBox>(*form, "work pool")), (QStringList{line, text}));

    // Row 1 is the free text, filed after the complaint line. Being the last entry, it returns to
    // the same place when moved back, so the pool compares equal to its earlier order.
    clickEntry(control<TListBox>(*form, "work pool"), 1);
    click(control<TButton>(*form, "move button"));
    QCOMPARE(entries(control<TListBox>(*form, "work selection")), QStringList{text});
    clickEntry(control<TListBox>(*form, "work selection"), 0);
    click(control<TButton>(*form, "back button"));
    QCOMPARE(entries(control<TListBox>(*form, "work pool")), (QStringList{line, text}));

    // Still answering: the next click files the next line at once.
    click(control<TButton>(*form, "free-text file button"));
    // Three entries: the line, the text and the text again. Filing leaves the free-text box filled
    // and accepts a duplicate.
    QCOMPARE(control<TListBox>(*form, "complaint record")->count(), 3);
    click(control<TButton>(*form, "reset button"));
    QCOMPARE(control<TListBox>(*form, "complaint record")->count(), 0);
}

WINDOW_TEST_MAIN(HostileTextTest)
#include "hostile_text_test.moc"
