// Text passes through the controls' adapters unchanged, and list entries keep their objects.

#include "adapters/list_box_items.h"
#include "adapters/text_field.h"
#include "platform/application.h"
#include "platform/combo_box.h"
#include "platform/edit.h"
#include "platform/list_box.h"
#include "worklist/transfer.h"

#include <QTest>

using worklist::Text;

// Each slot drives real edit, combo and list widgets through their adapters and checks both what
// the adapter reads back and what the widget itself shows. Qt Test runs the private slots as
// tests, except the one ending in _data, which supplies the rows that textRoundTrips runs once for
// each.
class AdaptersTest : public QObject {
    Q_OBJECT

private slots:
    void textRoundTrips_data();
    void textRoundTrips();
    void listEntriesKeepTextObjectAndOrder();
    void deletingTheSelectedEntryLeavesNoSelection();
    void aListBoxHoldsOneSelectedEntryAtMost();
    void aMoveBetweenListBoxesCarriesTextAndObject();
    void settingAComboTextChoosesTheExactItem();
};

void AdaptersTest::textRoundTrips_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("korean") << QString("가동   305 FL 32w 형광등    * 2 EA ");
    QTest::newRow("outer spaces") << QString("  x  ");
    QTest::newRow("empty") << QString();
    // The explicit length 3 keeps the NUL and the b after it; built from the pointer alone, the
    // text would end at a.
    QTest::newRow("nul") << QString::fromStdU16String(Text(u"a\0b", 3));
    // Half a surrogate pair is not valid UTF-16, so a detour through UTF-8 would replace it. This
    // row and the next hold only if the code units are copied as they are.
    QTest::newRow("lone high surrogate")
        << QString::fromStdU16String(Text(u"x") + char16_t(0xD83D));
    QTest::newRow("lone low surrogate") << QString::fromStdU16String(char16_t(0xDC00) + Text(u"y"));
    QTest::newRow("rtl, combining, emoji") << QString("\u202Eאב\u0301 \U0001F4A1");
    // 1 << 20 is 1,048,576 UTF-16 units, two bytes each.
    QTest::newRow("a megabyte") << QString(1 << 20, QChar(u'등'));
}

void AdaptersTest::textRoundTrips() {
    QFETCH(QString, text);
    const Text value = text.toStdU16String();
    TEdit edit;
    TComboBox box;
    box.addItems({"1", "2"});
    TListBox list;
    // Adapters hold bare pointers to their widgets. Declared after them, they are destroyed first,
    // so the list adapter drops its signal connections while the list still exists.
    LineEditText editText(&edit);
    ComboBoxText boxText(&box);
    ListBoxItems entries(&list);
    editText.setText(value);
    boxText.setText(value);
    entries.add(value);
    QCOMPARE(editText.text(), value);
    QCOMPARE(boxText.text(), value);
    QCOMPARE(entries.text(0), value);
    // Neither item matches the rows' texts, and showing such a text must not add it to the items.
    QCOMPARE(box.count(), 2);
}

void AdaptersTest::listEntriesKeepTextObjectAndOrder() {
    TListBox list;
    ListBoxItems items(&list);
    int marker = 0;
    items.add(u"first");
    items.addObject(u"second", &marker);
    // The repeated text shows that entries are told apart by row, not by what they say.
    items.add(u"first");
    QCOMPARE(items.count(), 3u);
    QCOMPARE(items.text(1), Text(u"second"));
    QCOMPARE(items.object(1), static_cast<worklist::EntryObject>(&marker));
    // An entry added without an object stores nothing under the role, and the missing value reads
    // back as zero, a null pointer.
    QCOMPARE(items.object(0), nullptr);
    items.remove(0);
    QCOMPARE(items.text(0), Text(u"second"));
    QCOMPARE(items.text(1), Text(u"first"));
    // Two entries are left after the removal, so 2 is the first index past the end, where at()
    // throws.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, items.text(2));
    items.clear();
    QCOMPARE(items.count(), 0u);
}

void AdaptersTest::deletingTheSelectedEntryLeavesNoSelection() {
    TListBox list;
    ListBoxItems items(&list);
    for (const char16_t* t : {u"a", u"b", u"c"})
        items.add(t);
    list.setCurrentRow(1);
    // This call also fills the adapter's copy of the selected rows, so the removal below runs with
    // a copy that has to be dropped.
    QVERIFY(items.isSelected(1));
    items.remove(1);
    QVERIFY(list.selectedItems().isEmpty());
    list.setCurrentRow(0);
    // The list now holds a and c with a selected. Removing the unselected c must not clear the
    // selection, which remove() does only for a selected row.
    items.remove(1);
    QVERIFY(items.isSelected(0));
}

// What a transfer relies on: whatever the user does, a list box has one entry selected at
// most, so removing it never has to keep another selected.
void AdaptersTest::aListBoxHoldsOneSelectedEntryAtMost() {
    TListBox list;
    ListBoxItems items(&list);
    for (const char16_t* t : {u"a", u"b", u"c", u"d"})
        items.add(t);
    list.resize(200, 120);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Counts through the adapter rather than Qt, so a copy of the selection left over from an
    // earlier click would show up as a wrong result.
    const auto selectedCount = [&] {
        std::size_t selected = 0;
        for (std::size_t i = 0; i < items.count(); ++i)
            selected += items.isSelected(i);
        return selected;
    };
    // Mouse events go to the viewport, the child widget that shows the rows, and visualItemRect()
    // is in its coordinates.
    const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers,
                          list.visualItemRect(list.item(row)).center());
    };
    clickRow(0, {});
    QCOMPARE(selectedCount(), 1u);
    clickRow(2, Qt::ControlModifier);
    QCOMPARE(selectedCount(), 1u);
    clickRow(3, Qt::ShiftModifier);
    QCOMPARE(selectedCount(), 1u);
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selectedCount(), 1u);
    // The last click was on row 3, so the key moves up to row 2, the entry c; extending the
    // selection instead would give two rows.
    QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(selectedCount(), 1u);
    QVERIFY(items.isSelected(2));
    // Moving it leaves the list with none selected, and the rest in order.
    TListBox other;
    ListBoxItems otherItems(&other);
    worklist::MoveSelectedEntries(items, otherItems);
    QCOMPARE(selectedCount(), 0u);
    QCOMPARE(otherItems.text(0), Text(u"c"));
    QCOMPARE(items.count(), 3u);
    QCOMPARE(items.text(2), Text(u"d"));
}

void AdaptersTest::aMoveBetweenListBoxesCarriesTextAndObject() {
    // The copy shares the source's text; it must still be a separate, whole entry.
    TListBox pool;
    TListBox selection;
    ListBoxItems poolItems(&pool);
    ListBoxItems selectionItems(&selection);
    int marker = 0;
    // Long enough that the text is shared rather than cheaply copied; after the move the source
    // item is deleted, and the clone must still hold all of it.
    const Text long1(1 << 20, u'등');
    poolItems.add(u"first");
    poolItems.addObject(long1, &marker);
    selectionItems.add(u"before");
    pool.setCurrentRow(1);
    worklist::MoveSelectedEntries(poolItems, selectionItems);
    QCOMPARE(poolItems.count(), 1u);
    QCOMPARE(poolItems.text(0), Text(u"first"));
    QCOMPARE(selectionItems.count(), 2u);
    QCOMPARE(selectionItems.text(1), long1);
    QCOMPARE(selectionItems.object(1), static_cast<worklist::EntryObject>(&marker));
    // A clone carries the item's data but not its selection, so the way back has to select the row
    // first.
    QVERIFY(!selectionItems.isSelected(1));
    selection.setCurrentRow(1);
    worklist::MoveSelectedEntries(selectionItems, poolItems);
    // Moved entries are appended, so it lands behind "first", at row 1.
    QCOMPARE(poolItems.text(1), long1);
    QCOMPARE(poolItems.object(1), static_cast<worklist::EntryObject>(&marker));
    QCOMPARE(selectionItems.count(), 1u);
}

void AdaptersTest::settingAComboTextChoosesTheExactItem() {
    TComboBox box;
    box.addItems({"", "FPX 26w ", "fpx 26w"});
    ComboBoxText(&box).setText(u"fpx 26w");
    QCOMPARE(box.currentIndex(), 2);
    // This differs from item 1 by the trailing space and from item 2 by case. Neither counts as a
    // match, so no item is current and the edit part just shows the text.
    ComboBoxText(&box).setText(u"FPX 26w");
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentText(), QString("FPX 26w"));
    ComboBoxText(&box).setText(u"");
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.count(), 3);
}

// The application object must exist before a test creates a widget. qExec() returns the number of
// failed tests, which makes the exit code 0 only when none failed.
int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    AdaptersTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "adapters_test.moc"
