// Every button and the free-text box, driven by mouse clicks and typing on the real window.

#include "form_driver.h"
#include "test_main.h"
#include "window_roles.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>

using namespace driver;

// Runs each test against a newly shown form: the test acts through simulated clicks, keys and
// wheel turns, then compares the texts in the complaint record, the work pool and the work
// selection. Controls are found by role name on the form held in the `form` member, and the three
// list readers look theirs up again at each call. Qt Test calls init() before and cleanup() after
// each test function and data row, so entries from one do not reach the next. The functions ending
// in _data supply the rows that the test of the same name fetches.
class OperationsTest : public QObject {
    Q_OBJECT

private slots:
    // A drop-down ignores a mouse release within a double-click time of its opening; picks
    // need not wait that out here (nothing in these tests double-clicks).
    void initTestCase() { QApplication::setDoubleClickInterval(1); }
    void init() { form = showForm(); }
    void cleanup() {
        form.reset();
        // The interval belongs to the application and outlives the form.
        // typingInAListSelectsByPrefix changes it, and a failing QCOMPARE there returns early, so
        // it is restored here where that cannot skip it.
        QApplication::setKeyboardInputInterval(500);
    }

    void fileAtOnceUsesTheStartingTexts();
    void filePickedChoices_data();
    void filePickedChoices();
    void fileTypedChoices();
    void filingTwiceKeepsBothEntries();
    void filingLeavesTheSelectionAsItIs();
    void freeText();
    void freeTextBoxClearsOnEveryClickButNotOnTab();
    void enterAndEscInFieldsDoNothing();
    void enterInListsRunsNothing();
    void enterPressesTheFocusedButtonAsSpaceDoes_data();
    void enterPressesTheFocusedButtonAsSpaceDoes();
    void enterRunsTheFocusedButtonsCommand();
    void wheelChangesOnlyTheFocusedChoiceField_data();
    void wheelChangesOnlyTheFocusedChoiceField();
    void listsScrollUnderTheWheel();
    void typingCompletesFromTheItems();
    void movingOnStartsFromTheCompletedItem_data();
    void movingOnStartsFromTheCompletedItem();
    void transfers();
    void secondMoveAfterAMoveMovesNothing();
    void clickingBelowTheEntriesSelectsNothingNew();
    void typingInAListSelectsByPrefix();
    void resetEmptiesListsAndFieldsButKeepsChoiceLists();

private:
    QStringList record() const { return entries(control<TListBox>(*form, "complaint record")); }
    QStringList pool() const { return entries(control<TListBox>(*form, "work pool")); }
    QStringList selection() const { return entries(control<TListBox>(*form, "work selection")); }

    // Owns the window. Pointers obtained from control<>() are good only until this is reset or
    // reassigned, which one wheel test does halfway through.
    std::unique_ptr<TForm1> form;
};

void OperationsTest::fileAtOnceUsesTheStartingTexts() {
    click(control<TButton>(*form, "file button"));
    // The arguments run building, floor, room, item, count. Floor and room start empty, and the
    // count field starts with a text that is filed as it stands.
    const QString line = complaintLine("가동", "", "", "FL 32w 형광등", "ComboBox3");
    QCOMPARE(record(), QStringList{line});
    QCOMPARE(pool(), QStringList{line});
    // Filing writes to the record and the pool; an entry reaches the selection only by a move.
    QCOMPARE(selection(), QStringList{});
}

void OperationsTest::filePickedChoices_data() {
    QTest::addColumn<int>("building");
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("line");
    // The line of the picked choices as the table of them gives them.
    const auto row = [](const char* name, int building, int floor, int room, int item, int count) {
        // The expected line is put together from the choice tables rather than read back from the
        // form, so a form showing wrong choices fails too. The numbers index those tables directly
        // and must be within them.
        QTest::newRow(name) << building << floor << room << item << count
                            << complaintLine(
                                   choices("building field")[building],
                                   choices("floor field")[floor], choices("room field")[room],
                                   choices("item field")[item], choices("count field")[count]);
    };
    // The numbers are zero-based positions, not labels: here floor 3 means the fourth floor choice
    // and room 9 the tenth room choice.
    row("305", 0, 3, 9, 0, 1);
    row("named room", 1, 2, 1, 5, 0);
    row("1010", 0, 10, 15, 7, 9);
    row("separators", 10, 0, 14, 21, 2);
    row("trailing space item", 2, 1, 0, 10, 3);
}

void OperationsTest::filePickedChoices() {
    QFETCH(int, building);
    QFETCH(int, floor);
    QFETCH(int, room);
    QFETCH(int, item);
    QFETCH(int, count);
    QFETCH(QString, line);
    pickItem(control<TComboBox>(*form, "building field"), building);
    pickItem(control<TComboBox>(*form, "floor field"), floor);
    pickItem(control<TComboBox>(*form, "room field"), room);
    pickItem(control<TComboBox>(*form, "item field"), item);
    pickItem(control<TComboBox>(*form, "count field"), count);
    click(control<TButton>(*form, "file button"));
    // Exactly one line in each list also shows that picking the five choices files nothing by
    // itself.
    QCOMPARE(record(), QStringList{line});
    QCOMPARE(pool(), QStringList{line});
}

void OperationsTest::fileTypedChoices() {
    typeInto(control<TComboBox>(*form, "building field"), "본관");
    typeInto(control<TComboBox>(*form, "floor field"), "B1");
    typeInto(control<TComboBox>(*form, "room field"), "");
    // The trailing space is part of the expected line, so typed text must be filed without
    // trimming.
    typeInto(control<TComboBox>(*form, "item field"), "ZZ 전등 ");
    typeInto(control<TComboBox>(*form, "count field"), "12");
    click(control<TButton>(*form, "file button"));
    const QString line = complaintLine("본관", "B1", "", "ZZ 전등 ", "12");
    QCOMPARE(record(), QStringList{line});
    QCOMPARE(pool(), QStringList{line});
    // Typed text is used for the filing but must not become a new choice: the building list keeps
    // its 11 items.
    QCOMPARE(control<TComboBox>(*form, "building field")->count(), 11);
}

void OperationsTest::filingTwiceKeepsBothEntries() {
    click(control<TButton>(*form, "file button"));
    click(control<TButton>(*form, "file button"));
    QCOMPARE(record().size(), 2);
    // Equal lines are not merged; each press of the button adds its own entry to both lists.
    QCOMPARE(record()[0], record()[1]);
    QCOMPARE(pool(), record());
}

void OperationsTest::filingLeavesTheSelectionAsItIs() {
    // setText writes to the box without a click, because a click into it would clear it.
    control<TEdit>(*form, "free-text box")->setText("moved");
    click(control<TButton>(*form, "free-text file button"));
    clickEntry(control<TListBox>(*form, "work pool"), 0);
    click(control<TButton>(*form, "move button"));
    // Selects the moved entry, so that both ways of filing run while the work selection has
    // something to lose.
    clickEntry(control<TListBox>(*form, "work selection"), 0);
    click(control<TButton>(*form, "file button"));
    control<TEdit>(*form, "free-text box")->setText("free");
    click(control<TButton>(*form, "free-text file button"));
    QCOMPARE(selection(), QStringList{"moved"});
    // Compares the selected item itself, not just its text or the number selected, so a selection
    // that had slipped to another row would show.
    QCOMPARE(control<TListBox>(*form, "work selection")->selectedItems(),
             QList<QListWidgetItem*>{control<TListBox>(*form, "work selection")->item(0)});
    // "moved" has left the pool; what remains are the two later filings, in the order they were
    // made.
    QCOMPARE(pool(),
             (QStringList{complaintLine("가동", "", "", "FL 32w 형광등", "ComboBox3"), "free"}));
}

void OperationsTest::freeText() {
    // The box has not been clicked yet, so its starting text is what gets filed.
    click(control<TButton>(*form, "free-text file button"));
    QCOMPARE(record(), QStringList{"Edit1"});
    click(control<TEdit>(*form, "free-text box"));
    // The spaces at both ends must survive into the record and the pool.
    typeText(control<TEdit>(*form, "free-text box"), "  3층 복도 등 교체 ");
    click(control<TButton>(*form, "free-text file button"));
    // This click empties the box and nothing is typed after it, so the third filing adds an empty
    // entry instead of being ignored.
    click(control<TEdit>(*form, "free-text box"));
    click(control<TButton>(*form, "free-text file button"));
    const QStringList expected = {"Edit1", "  3층 복도 등 교체 ", ""};
    QCOMPARE(record(), expected);
    QCOMPARE(pool(), expected);
}

void OperationsTest::freeTextBoxClearsOnEveryClickButNotOnTab() {
    click(control<TButton>(*form, "reset button"));
    control<TEdit>(*form, "free-text box")->setText("Edit1");
    control<TButton>(*form, "print button")->setFocus();
    // Moves the focus backwards from the print button, which relies on the free-text box coming
    // directly before it in the tab order. Arriving this way must keep the text.
    QTest::keyClick(control<TButton>(*form, "print button"), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), control<TEdit>(*form, "free-text box"));
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("Edit1"));
    // The box already has the focus here, so the clearing has to come from the click and not from
    // gaining focus.
    click(control<TEdit>(*form, "free-text box"));
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString());
    QTest::keyClicks(control<TEdit>(*form, "free-text box"), "abc");
    click(control<TEdit>(*form, "free-text box"));
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString());
    QTest::keyClicks(control<TEdit>(*form, "free-text box"), "xy");
    // Only the left button clears. A right click may open a context menu, in which case the Escape
    // below goes to that popup; otherwise it goes to the box.
    QTest::mouseClick(control<TEdit>(*form, "free-text box"), Qt::RightButton, {}, {5, 5});
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                      : control<TEdit>(*form, "free-text box"),
                    Qt::Key_Escape);
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("xy"));
}

void OperationsTest::enterAndEscInFieldsDoNothing() {
    // Completion takes over the item's own spelling, so the lower-case text becomes "FPL 55w".
    // That gives the loop below a field whose text was typed, not just starting texts.
    typeInto(control<TComboBox>(*form, "item field"), "fpl 55w");
    QCOMPARE(control<TComboBox>(*form, "item field")->currentText(), QString("FPL 55w"));
    const QString typed = control<TComboBox>(*form, "item field")->currentText();
    for (QComboBox* box :
         {control<TComboBox>(*form, "building field"), control<TComboBox>(*form, "item field"),
          control<TComboBox>(*form, "count field"), control<TComboBox>(*form, "floor field"),
          control<TComboBox>(*form, "room field")}) {
        const QString before = box->currentText();
        const int count = box->count();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->currentText(), before);
        // By default an editable QComboBox can add its text as a new item on Return, so the number
        // of items is checked as well as the text.
        QCOMPARE(box->count(), count);
    }
    // Checked again after the focus has passed through the remaining boxes, since leaving a field
    // must not alter it either.
    QCOMPARE(control<TComboBox>(*form, "item field")->currentText(), typed);
    click(control<TEdit>(*form, "free-text box"));
    QTest::keyClicks(control<TEdit>(*form, "free-text box"), "x");
    QTest::keyClick(control<TEdit>(*form, "free-text box"), Qt::Key_Return);
    QTest::keyClick(control<TEdit>(*form, "free-text box"), Qt::Key_Escape);
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("x"));
    // Enter must not reach a button from a field: if it had pressed one of the file buttons, an
    // entry would be here.
    QVERIFY(record().isEmpty() && pool().isEmpty() && selection().isEmpty());
    QVERIFY(form->isVisible());
}

void OperationsTest::enterInListsRunsNothing() {
    click(control<TButton>(*form, "file button"));
    click(control<TButton>(*form, "free-text file button"));
    // Entry 1 is the free text. Moving it leaves one entry in the pool and one in the selection,
    // so all three lists have something in them when Enter is pressed.
    clickEntry(control<TListBox>(*form, "work pool"), 1);
    click(control<TButton>(*form, "move button"));
    // Leaves a pool entry selected, so an Enter that wrongly ran the move command would change the
    // lists compared below.
    clickEntry(control<TListBox>(*form, "work pool"), 0);
    const QList<QStringList> before = {record(), pool(), selection()};
    for (QListWidget* list :
         {control<TListBox>(*form, "complaint record"), control<TListBox>(*form, "work pool"),
          control<TListBox>(*form, "work selection")}) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    }
    QCOMPARE((QList<QStringList>{record(), pool(), selection()}), before);
    QVERIFY(form->isVisible());
}

void OperationsTest::enterPressesTheFocusedButtonAsSpaceDoes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Six buttons with three keys each give 18 rows. The Space rows are the standard that the two
    // Enter keys have to match.
    for (const char* button : {"print button", "free-text file button", "file button",
                               "reset button", "move button", "back button"}) {
        QTest::addRow("%s Space", button) << button << Qt::Key_Space << Qt::KeyboardModifiers();
        QTest::addRow("%s Enter", button) << button << Qt::Key_Return << Qt::KeyboardModifiers();
        QTest::addRow("%s keypad Enter", button)
            << button << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
}

void OperationsTest::enterPressesTheFocusedButtonAsSpaceDoes() {
    QFETCH(QString, button);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    auto* target = control<QPushButton>(*form, button);
    QVERIFY(target);
    // The print button opens the print dialog; it is cancelled as soon as it shows.
    ModalWatcher watcher([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    target->setFocus();
    // Press and release are sent separately so the state between them can be seen: the button is
    // down, but no click has been counted.
    QTest::keyPress(target, key, modifiers);
    QVERIFY(target->isDown()); // held down, as under Space
    QCOMPARE(clicked.size(), 0);
    // The click is emitted inside this call, so the spy and the dialog watcher must already exist
    // by now.
    QTest::keyRelease(target, key, modifiers);
    QVERIFY(!target->isDown());
    QCOMPARE(clicked.size(), 1);
    // Exactly one dialog for the print button and none for the others, so a command that ran twice
    // would be noticed.
    QCOMPARE(watcher.dialogs, button == "print button" ? 1 : 0);
}

void OperationsTest::enterRunsTheFocusedButtonsCommand() {
    // Tab from the free-text box to the lower 확 인 and press Enter: the text is filed.
    click(control<TEdit>(*form, "free-text box"));
    typeText(control<TEdit>(*form, "free-text box"), "복도 등");
    // Sends each Tab to whichever widget has the focus, so the number of stops on the way does not
    // matter. The loop ends only at the button, which therefore has to be reachable by Tab.
    for (QWidget* focus = control<TEdit>(*form, "free-text box");
         focus != control<TButton>(*form, "free-text file button");
         focus = QApplication::focusWidget())
        QTest::keyClick(focus, Qt::Key_Tab);
    QTest::keyClick(control<TButton>(*form, "free-text file button"), Qt::Key_Return);
    QCOMPARE(record(), QStringList{"복도 등"});
    QCOMPARE(pool(), QStringList{"복도 등"});
    // A pool entry selected, then keypad Enter on ">" moves it.
    clickEntry(control<TListBox>(*form, "work pool"), 0);
    // Moving the focus to the button must leave the pool entry selected, since that is what the
    // command moves.
    control<TButton>(*form, "move button")->setFocus();
    QTest::keyClick(control<TButton>(*form, "move button"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(pool(), QStringList{});
    QCOMPARE(selection(), QStringList{"복도 등"});
}

void OperationsTest::wheelChangesOnlyTheFocusedChoiceField_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("notches");
    // Negative notches turn the wheel down, towards later choices; -1 stands for one Down key.
    QTest::newRow("building, one down") << "building field" << -1;
    QTest::newRow("item, two down") << "item field" << -2;
    QTest::newRow("count, one down") << "count field" << -1;
    QTest::newRow("floor, three down") << "floor field" << -3;
    QTest::newRow("room, two down") << "room field" << -2;
}

void OperationsTest::wheelChangesOnlyTheFocusedChoiceField() {
    QFETCH(QString, box);
    QFETCH(int, notches);
    auto* field = control<QComboBox>(*form, box);
    QVERIFY(field);
    const QString start = field->currentText();

    // Over a field without the focus the wheel changes nothing and leaves the focus where it
    // is. Qt gives the focus to the widget under a turned wheel only when its focus policy
    // includes Qt::WheelFocus; a wheel event made in the program cannot show that part, so
    // the policy is checked here and the real wheel from outside.
    click(control<TEdit>(*form, "free-text box"));
    // Qt::WheelFocus is a combination of bits that includes those of Qt::StrongFocus, so the whole
    // value is compared. StrongFocus is 0xb and WheelFocus 0xf: masking gives 0xb, which is not
    // zero but is not WheelFocus either.
    QVERIFY((field->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
    turnWheel(field, notches);
    QCOMPARE(field->currentText(), start);
    QCOMPARE(QApplication::focusWidget(), control<TEdit>(*form, "free-text box"));

    // With the focus, each notch steps through the choices as an arrow key does: the same
    // steps by keys and by wheel, each on a fresh window, show the same texts.
    const auto steps = [&](const std::function<void(QComboBox*, int)>& step) {
        // The new window is shown before the old one is destroyed. From here on `field` points to
        // a destroyed widget and must not be used.
        form = showForm();
        auto* fresh = control<QComboBox>(*form, box);
        fresh->setFocus();
        step(fresh, notches);
        const QString down = fresh->currentText();
        step(fresh, -notches);
        return QStringList{down, fresh->currentText()};
    };
    const QStringList byKeys = steps([](QComboBox* field, int notches) {
        // For -2 this sends two Down keys; the way back passes 2 and sends two Up keys.
        for (int i = 0; i < qAbs(notches); ++i)
            QTest::keyClick(field, notches < 0 ? Qt::Key_Down : Qt::Key_Up);
    });
    // Without this check, keys and wheel that both did nothing would count as agreeing.
    QVERIFY(byKeys[0] != start);
    QCOMPARE(steps(turnWheel), byKeys);
}

void OperationsTest::listsScrollUnderTheWheel() {
    // Forty entries are meant to be more than either list can show at once, so that there is
    // something to scroll.
    for (int i = 0; i < 40; ++i) {
        control<TEdit>(*form, "free-text box")->setText(QString::number(i));
        click(control<TButton>(*form, "free-text file button"));
    }
    // Puts the focus outside both lists: unlike the choice fields, they must scroll without having
    // it.
    click(control<TEdit>(*form, "free-text box"));
    for (QListWidget* list :
         {control<TListBox>(*form, "complaint record"), control<TListBox>(*form, "work pool")}) {
        QScrollBar* bar = list->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > bar->minimum()); // once the entries are laid out
        // Filing does not scroll a list to its newest entry; it still stands at the top.
        QCOMPARE(bar->value(), bar->minimum());
        // The viewport is the part of a scroll area that receives wheel events, so the turn is
        // sent there and not to the list.
        turnWheel(list->viewport(), -2);
        QVERIFY(bar->value() > bar->minimum());
        turnWheel(list->viewport(), 2);
        QCOMPARE(bar->value(), bar->minimum());
    }
}

void OperationsTest::typingCompletesFromTheItems() {
    typeInto(control<TComboBox>(*form, "item field"), "fpx 1");
    QCOMPARE(control<TComboBox>(*form, "item field")->currentText(), QString("FPX 18w "));
    // Only the completed tail is selected. After the five typed characters that is "8w ", which
    // the next key replaces.
    QCOMPARE(control<TComboBox>(*form, "item field")->lineEdit()->selectedText(), QString("8w "));
    // Replacing the tail gives "FPX 13", which completes again to a different item.
    QTest::keyClicks(control<TComboBox>(*form, "item field"), "3");
    QCOMPARE(control<TComboBox>(*form, "item field")->currentText(), QString("FPX 13w "));
    // Backspace removes just the selected tail "w ", and a deletion must not set off completion,
    // or the tail would come straight back.
    QTest::keyClick(control<TComboBox>(*form, "item field"), Qt::Key_Backspace);
    QCOMPARE(control<TComboBox>(*form, "item field")->currentText(), QString("FPX 13"));
    typeInto(control<TComboBox>(*form, "item field"), "할");
    QCOMPARE(control<TComboBox>(*form, "item field")->currentText(), QString("할로겐 램프"));
    // No item begins with this text, so it stays as typed and, as the count below shows, is not
    // added to the choices.
    typeInto(control<TComboBox>(*form, "building field"), "없는동");
    QCOMPARE(control<TComboBox>(*form, "building field")->currentText(), QString("없는동"));
    QCOMPARE(control<TComboBox>(*form, "building field")->count(), 11);
}

// Completing chooses the item: every way of moving on starts from it, not from the item
// chosen before.
void OperationsTest::movingOnStartsFromTheCompletedItem_data() {
    QTest::addColumn<std::function<void(QComboBox*)>>("move");
    QTest::addColumn<QString>("expected");
    using Move = std::function<void(QComboBox*)>;
    // The starting point is "FPL 55w": the next item is "FPL 36w" and the one before it is the
    // separator line.
    QTest::newRow("Down") << Move([](QComboBox* box) { QTest::keyClick(box, Qt::Key_Down); })
                          << "FPL 36w";
    // The separator is an ordinary item that can be stepped onto, not skipped over.
    QTest::newRow("Up") << Move([](QComboBox* box) { QTest::keyClick(box, Qt::Key_Up); })
                        << "-----------------------";
    QTest::newRow("wheel") << Move([](QComboBox* box) { turnWheel(box, -1); }) << "FPL 36w";
    // Opens the list, checks that the completed item is the current one there, and closes it
    // without picking, so the text stays. A failed check returns only from this lambda; the test
    // then goes on to its own comparison.
    QTest::newRow("drop-down") << Move([](QComboBox* box) {
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(QTest::qWaitForWindowExposed(box->view()->window()));
        QCOMPARE(box->view()->currentIndex().data().toString(), QString("FPL 55w"));
        box->hidePopup();
    }) << "FPL 55w";
}

void OperationsTest::movingOnStartsFromTheCompletedItem() {
    QFETCH(std::function<void(QComboBox*)>, move);
    QFETCH(QString, expected);
    // Several items begin with these letters; completion has to settle on the first, which the
    // check below confirms before the move starts.
    typeInto(control<TComboBox>(*form, "item field"), "fpl");
    QCOMPARE(control<TComboBox>(*form, "item field")->currentText(), QString("FPL 55w"));
    move(control<TComboBox>(*form, "item field"));
    QCOMPARE(control<TComboBox>(*form, "item field")->currentText(), expected);
}

void OperationsTest::transfers() {
    // A different count for each filing makes the three lines distinct, so the checks below can
    // tell order as well as number.
    for (int count : {0, 1, 2}) {
        pickItem(control<TComboBox>(*form, "count field"), count);
        click(control<TButton>(*form, "file button"));
    }
    const QStringList filed = record();
    QCOMPARE(filed.size(), 3);

    click(control<TButton>(*form, "move button")); // nothing selected yet
    QCOMPARE(pool(), filed);
    QCOMPARE(selection(), QStringList{});

    clickEntry(control<TListBox>(*form, "work pool"), 1);
    click(control<TButton>(*form, "back button")); // a pool selection does not matter to "<"
    QCOMPARE(pool(), filed);
    // The pool entry clicked before "<" is still selected, and it is the one that moves: pool 0,
    // 1, 2 becomes 0, 2.
    click(control<TButton>(*form, "move button"));
    QCOMPARE(pool(), (QStringList{filed[0], filed[2]}));
    QCOMPARE(selection(), (QStringList{filed[1]}));

    clickEntry(control<TListBox>(*form, "work pool"), 0);
    click(control<TButton>(*form, "move button"));
    // A moved entry goes to the end whatever its filing order, so the selection reads 1, 0.
    QCOMPARE(selection(), (QStringList{filed[1], filed[0]}));

    clickEntry(control<TListBox>(*form, "work selection"), 0);
    click(control<TButton>(*form, "back button"));
    // A returned entry is appended too and does not regain its old place: the pool held 2 and now
    // holds 2, 1.
    QCOMPARE(pool(), (QStringList{filed[2], filed[1]}));
    QCOMPARE(selection(), (QStringList{filed[0]}));
    // Moves in either direction leave the record alone; it still lists all three lines as filed.
    QCOMPARE(record(), filed);
}

void OperationsTest::secondMoveAfterAMoveMovesNothing() {
    click(control<TButton>(*form, "file button"));
    click(control<TButton>(*form, "file button"));
    click(control<TButton>(*form, "free-text file button"));
    clickEntry(control<TListBox>(*form, "work pool"), 0);
    clickEntry(control<TListBox>(*form, "work pool"), 1); // a second click moves the selection
    QCOMPARE(control<TListBox>(*form, "work pool")->selectedItems().size(), 1);
    click(control<TButton>(*form, "move button"));
    QCOMPARE(pool().size(), 2);
    QCOMPARE(selection().size(), 1);
    // Taking out an entry must not hand its selection to a neighbour. Otherwise the second press
    // below would move an entry nobody had clicked.
    QVERIFY(control<TListBox>(*form, "work pool")->selectedItems().isEmpty());
    click(control<TButton>(*form, "move button"));
    QCOMPARE(pool().size(), 2);
    QCOMPARE(selection().size(), 1);
}

void OperationsTest::clickingBelowTheEntriesSelectsNothingNew() {
    click(control<TButton>(*form, "file button"));
    click(control<TButton>(*form, "free-text file button"));
    // Nothing has been selected before this, so a click in the empty area that picked the nearest
    // entry would show up as a move below.
    clickBelowEntries(control<TListBox>(*form, "work pool"));
    click(control<TButton>(*form, "move button"));
    QCOMPARE(selection(), QStringList{});
    QCOMPARE(pool().size(), 2);
}

void OperationsTest::typingInAListSelectsByPrefix() {
    for (const char* text : {"banana", "apple", "apricot", "avocado"}) {
        control<TEdit>(*form, "free-text box")->setText(QString::fromUtf8(text));
        click(control<TButton>(*form, "free-text file button"));
    }
    control<TListBox>(*form, "complaint record")->setFocus();
    // Keys count as typed together while they come less than the keyboard input interval
    // apart. A generous interval keeps a loaded machine from splitting "apr" ...
    QApplication::setKeyboardInputInterval(60'000);
    // The entries stand in filing order: banana, apple, apricot, avocado. "ap" fits two of them
    // and the upper one wins.
    QTest::keyClicks(control<TListBox>(*form, "complaint record"), "ap");
    QCOMPARE(control<TListBox>(*form, "complaint record")->currentItem()->text(), QString("apple"));
    // Joins the earlier keys to make "apr", which rules out apple and goes on to apricot.
    QTest::keyClick(control<TListBox>(*form, "complaint record"), Qt::Key_R);
    QCOMPARE(control<TListBox>(*form, "complaint record")->currentItem()->text(),
             QString("apricot"));
    // ... and a short one lets the pause that starts a new search be waited for.
    QElapsedTimer sinceLastKey;
    // Started after the last key, so the measured time is never longer than the real pause.
    sinceLastKey.start();
    QApplication::setKeyboardInputInterval(50);
    QTRY_VERIFY(sinceLastKey.elapsed() > QApplication::keyboardInputInterval());
    // With the pause over, this starts a new search from the top of the list: it goes back up to
    // apple instead of on to avocado, the next entry with that letter.
    QTest::keyClick(control<TListBox>(*form, "complaint record"), Qt::Key_A);
    // Lengthened again before the next key, so that "V" joins the "A" and the search text becomes
    // "av".
    QApplication::setKeyboardInputInterval(60'000);
    QCOMPARE(control<TListBox>(*form, "complaint record")->currentItem()->text(), QString("apple"));
    QTest::keyClicks(control<TListBox>(*form, "complaint record"), "V"); // case does not matter
    QCOMPARE(control<TListBox>(*form, "complaint record")->currentItem()->text(),
             QString("avocado"));
    // Each search hit replaces the selection instead of adding to it.
    QCOMPARE(control<TListBox>(*form, "complaint record")->selectedItems().size(), 1);
}

void OperationsTest::resetEmptiesListsAndFieldsButKeepsChoiceLists() {
    QList<QStringList> choiceLists;
    const QList<QComboBox*> boxes = {
        control<TComboBox>(*form, "building field"), control<TComboBox>(*form, "item field"),
        control<TComboBox>(*form, "count field"), control<TComboBox>(*form, "floor field"),
        control<TComboBox>(*form, "room field")};
    // Copies the choices before anything is touched, to compare with them after the reset.
    for (QComboBox* box : boxes)
        choiceLists << items(box);
    // The steps up to the reset leave two record entries, one entry in the pool and one in the
    // selection, a picked floor and a typed building, so each kind of content has something to
    // clear.
    pickItem(control<TComboBox>(*form, "floor field"), 3);
    click(control<TButton>(*form, "file button"));
    click(control<TButton>(*form, "file button"));
    clickEntry(control<TListBox>(*form, "work pool"), 0);
    click(control<TButton>(*form, "move button"));
    typeInto(control<TComboBox>(*form, "building field"), "typed");

    click(control<TButton>(*form, "reset button"));

    QVERIFY(record().isEmpty() && pool().isEmpty() && selection().isEmpty());
    for (int i = 0; i < boxes.size(); ++i) {
        QCOMPARE(boxes[i]->currentText(), QString());
        QCOMPARE(items(boxes[i]), choiceLists[i]);
    }
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString());
    // Filing still works on the emptied form. The single line found afterwards is built from five
    // empty texts, so no earlier entry or field text has come back.
    click(control<TButton>(*form, "file button"));
    QCOMPARE(record(), QStringList{complaintLine("", "", "", "", "")});
}

// The class uses Q_OBJECT inside a .cpp file, so its generated moc code is included here, after
// the class definition it depends on.
WINDOW_TEST_MAIN(OperationsTest)
#include "operations_test.moc"
