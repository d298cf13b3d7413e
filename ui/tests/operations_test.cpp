// Every button and the free-text box, driven by mouse clicks and typing on the real window.

#include "form_driver.h"
#include "test_main.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>

using namespace driver;

class OperationsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form = showForm(); }
    void cleanup() {
        form.reset();
        QApplication::setKeyboardInputInterval(500);
    }

    void fileAtOnceUsesTheStartingTexts();
    void filePickedChoices_data();
    void filePickedChoices();
    void fileTypedChoices();
    void filingTwiceKeepsBothEntries();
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
    QStringList record() const { return entries(form->ListBox1); }
    QStringList pool() const { return entries(form->ListBox2); }
    QStringList selection() const { return entries(form->ListBox3); }

    std::unique_ptr<TForm1> form;
};

void OperationsTest::fileAtOnceUsesTheStartingTexts() {
    click(form->Button4);
    const QString line = "가동    FL 32w 형광등    * ComboBox3 EA ";
    QCOMPARE(record(), QStringList{line});
    QCOMPARE(pool(), QStringList{line});
    QCOMPARE(selection(), QStringList{});
}

void OperationsTest::filePickedChoices_data() {
    QTest::addColumn<int>("building");
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("line");
    QTest::newRow("305") << 0 << 3 << 9 << 0 << 1 << "가동   305 FL 32w 형광등    * 2 EA ";
    QTest::newRow("named room") << 1 << 2 << 1 << 5 << 0 << "나동   2남자 화장실 환풍기    * 1 EA ";
    QTest::newRow("1010") << 0 << 10 << 15 << 7 << 9 << "가동   1010 FPL 55w    * 10 EA ";
    QTest::newRow("separators") << 10 << 0 << 14 << 21 << 2
                                << "파동   ------ -----------------------    * 3 EA ";
    QTest::newRow("trailing space item")
        << 2 << 1 << 0 << 10 << 3 << "다동   1 FPX 26w     * 4 EA ";
}

void OperationsTest::filePickedChoices() {
    QFETCH(int, building);
    QFETCH(int, floor);
    QFETCH(int, room);
    QFETCH(int, item);
    QFETCH(int, count);
    QFETCH(QString, line);
    pickItem(form->ComboBox1, building);
    pickItem(form->ComboBox4, floor);
    pickItem(form->ComboBox5, room);
    pickItem(form->ComboBox2, item);
    pickItem(form->ComboBox3, count);
    click(form->Button4);
    QCOMPARE(record(), QStringList{line});
    QCOMPARE(pool(), QStringList{line});
}

void OperationsTest::fileTypedChoices() {
    typeInto(form->ComboBox1, "본관");
    typeInto(form->ComboBox4, "B1");
    typeInto(form->ComboBox5, "");
    typeInto(form->ComboBox2, "ZZ 전등 ");
    typeInto(form->ComboBox3, "12");
    click(form->Button4);
    const QString line = "본관   B1 ZZ 전등     * 12 EA ";
    QCOMPARE(record(), QStringList{line});
    QCOMPARE(pool(), QStringList{line});
    QCOMPARE(form->ComboBox1->count(), 11);
}

void OperationsTest::filingTwiceKeepsBothEntries() {
    click(form->Button4);
    click(form->Button4);
    QCOMPARE(record().size(), 2);
    QCOMPARE(record()[0], record()[1]);
    QCOMPARE(pool(), record());
}

void OperationsTest::freeText() {
    click(form->Button3);
    QCOMPARE(record(), QStringList{"Edit1"});
    click(form->Edit1);
    typeText(form->Edit1, "  3층 복도 등 교체 ");
    click(form->Button3);
    click(form->Edit1);
    click(form->Button3);
    const QStringList expected = {"Edit1", "  3층 복도 등 교체 ", ""};
    QCOMPARE(record(), expected);
    QCOMPARE(pool(), expected);
}

void OperationsTest::freeTextBoxClearsOnEveryClickButNotOnTab() {
    click(form->Button5);
    form->Edit1->setText("Edit1");
    form->Button2->setFocus();
    QTest::keyClick(form->Button2, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->Edit1);
    QCOMPARE(form->Edit1->text(), QString("Edit1"));
    click(form->Edit1);
    QCOMPARE(form->Edit1->text(), QString());
    QTest::keyClicks(form->Edit1, "abc");
    click(form->Edit1);
    QCOMPARE(form->Edit1->text(), QString());
    QTest::keyClicks(form->Edit1, "xy");
    QTest::mouseClick(form->Edit1, Qt::RightButton, {}, {5, 5});
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                      : form->Edit1,
                    Qt::Key_Escape);
    QCOMPARE(form->Edit1->text(), QString("xy"));
}

void OperationsTest::enterAndEscInFieldsDoNothing() {
    typeInto(form->ComboBox2, "fpl 55w");
    QCOMPARE(form->ComboBox2->currentText(), QString("FPL 55w"));
    const QString typed = form->ComboBox2->currentText();
    for (QComboBox* box :
         {form->ComboBox1, form->ComboBox2, form->ComboBox3, form->ComboBox4, form->ComboBox5}) {
        const QString before = box->currentText();
        const int count = box->count();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->currentText(), before);
        QCOMPARE(box->count(), count);
    }
    QCOMPARE(form->ComboBox2->currentText(), typed);
    click(form->Edit1);
    QTest::keyClicks(form->Edit1, "x");
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    QTest::keyClick(form->Edit1, Qt::Key_Escape);
    QCOMPARE(form->Edit1->text(), QString("x"));
    QVERIFY(record().isEmpty() && pool().isEmpty() && selection().isEmpty());
    QVERIFY(form->isVisible());
}

void OperationsTest::enterInListsRunsNothing() {
    click(form->Button4);
    click(form->Button3);
    clickEntry(form->ListBox2, 1);
    click(form->Button6);
    clickEntry(form->ListBox2, 0);
    const QList<QStringList> before = {record(), pool(), selection()};
    for (QListWidget* list : {form->ListBox1, form->ListBox2, form->ListBox3}) {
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
    for (const char* button : {"Button2", "Button3", "Button4", "Button5", "Button6", "Button8"}) {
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
    auto* target = form->findChild<QPushButton*>(button);
    QVERIFY(target);
    // The print button opens the print dialog; it is cancelled as soon as it shows.
    ModalWatcher watcher([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    target->setFocus();
    QTest::keyPress(target, key, modifiers);
    QVERIFY(target->isDown()); // held down, as under Space
    QCOMPARE(clicked.size(), 0);
    QTest::keyRelease(target, key, modifiers);
    QVERIFY(!target->isDown());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(watcher.dialogs, button == "Button2" ? 1 : 0);
}

void OperationsTest::enterRunsTheFocusedButtonsCommand() {
    // Tab from the free-text box to the lower 확 인 and press Enter: the text is filed.
    click(form->Edit1);
    typeText(form->Edit1, "복도 등");
    for (QWidget* focus = form->Edit1; focus != form->Button3; focus = QApplication::focusWidget())
        QTest::keyClick(focus, Qt::Key_Tab);
    QTest::keyClick(form->Button3, Qt::Key_Return);
    QCOMPARE(record(), QStringList{"복도 등"});
    QCOMPARE(pool(), QStringList{"복도 등"});
    // A pool entry selected, then keypad Enter on ">" moves it.
    clickEntry(form->ListBox2, 0);
    form->Button6->setFocus();
    QTest::keyClick(form->Button6, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(pool(), QStringList{});
    QCOMPARE(selection(), QStringList{"복도 등"});
}

void OperationsTest::wheelChangesOnlyTheFocusedChoiceField_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("notches");
    QTest::newRow("building, one down") << "ComboBox1" << -1;
    QTest::newRow("item, two down") << "ComboBox2" << -2;
    QTest::newRow("count, one down") << "ComboBox3" << -1;
    QTest::newRow("floor, three down") << "ComboBox4" << -3;
    QTest::newRow("room, two down") << "ComboBox5" << -2;
}

void OperationsTest::wheelChangesOnlyTheFocusedChoiceField() {
    QFETCH(QString, box);
    QFETCH(int, notches);
    auto* field = form->findChild<QComboBox*>(box);
    QVERIFY(field);
    const QString start = field->currentText();

    // Over a field without the focus the wheel changes nothing and leaves the focus where it
    // is. Qt gives the focus to the widget under a turned wheel only when its focus policy
    // includes Qt::WheelFocus; a wheel event made in the program cannot show that part, so
    // the policy is checked here and the real wheel from outside.
    click(form->Edit1);
    QVERIFY((field->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
    turnWheel(field, notches);
    QCOMPARE(field->currentText(), start);
    QCOMPARE(QApplication::focusWidget(), form->Edit1);

    // With the focus, each notch steps through the choices as an arrow key does: the same
    // steps by keys and by wheel, each on a fresh window, show the same texts.
    const auto steps = [&](const std::function<void(QComboBox*, int)>& step) {
        form = showForm();
        auto* fresh = form->findChild<QComboBox*>(box);
        fresh->setFocus();
        step(fresh, notches);
        const QString down = fresh->currentText();
        step(fresh, -notches);
        return QStringList{down, fresh->currentText()};
    };
    const QStringList byKeys = steps([](QComboBox* field, int notches) {
        for (int i = 0; i < qAbs(notches); ++i)
            QTest::keyClick(field, notches < 0 ? Qt::Key_Down : Qt::Key_Up);
    });
    QVERIFY(byKeys[0] != start);
    QCOMPARE(steps(turnWheel), byKeys);
}

void OperationsTest::listsScrollUnderTheWheel() {
    for (int i = 0; i < 40; ++i) {
        form->Edit1->setText(QString::number(i));
        click(form->Button3);
    }
    click(form->Edit1);
    for (QListWidget* list : {form->ListBox1, form->ListBox2}) {
        QScrollBar* bar = list->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > bar->minimum()); // once the entries are laid out
        QCOMPARE(bar->value(), bar->minimum());
        turnWheel(list->viewport(), -2);
        QVERIFY(bar->value() > bar->minimum());
        turnWheel(list->viewport(), 2);
        QCOMPARE(bar->value(), bar->minimum());
    }
}

void OperationsTest::typingCompletesFromTheItems() {
    typeInto(form->ComboBox2, "fpx 1");
    QCOMPARE(form->ComboBox2->currentText(), QString("FPX 18w "));
    QCOMPARE(form->ComboBox2->lineEdit()->selectedText(), QString("8w "));
    QTest::keyClicks(form->ComboBox2, "3");
    QCOMPARE(form->ComboBox2->currentText(), QString("FPX 13w "));
    QTest::keyClick(form->ComboBox2, Qt::Key_Backspace);
    QCOMPARE(form->ComboBox2->currentText(), QString("FPX 13"));
    typeInto(form->ComboBox2, "할");
    QCOMPARE(form->ComboBox2->currentText(), QString("할로겐 램프"));
    typeInto(form->ComboBox1, "없는동");
    QCOMPARE(form->ComboBox1->currentText(), QString("없는동"));
    QCOMPARE(form->ComboBox1->count(), 11);
}

// Completing chooses the item: every way of moving on starts from it, not from the item
// chosen before.
void OperationsTest::movingOnStartsFromTheCompletedItem_data() {
    QTest::addColumn<std::function<void(QComboBox*)>>("move");
    QTest::addColumn<QString>("expected");
    using Move = std::function<void(QComboBox*)>;
    QTest::newRow("Down") << Move([](QComboBox* box) { QTest::keyClick(box, Qt::Key_Down); })
                          << "FPL 36w";
    QTest::newRow("Up") << Move([](QComboBox* box) { QTest::keyClick(box, Qt::Key_Up); })
                        << "-----------------------";
    QTest::newRow("wheel") << Move([](QComboBox* box) { turnWheel(box, -1); }) << "FPL 36w";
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
    typeInto(form->ComboBox2, "fpl");
    QCOMPARE(form->ComboBox2->currentText(), QString("FPL 55w"));
    move(form->ComboBox2);
    QCOMPARE(form->ComboBox2->currentText(), expected);
}

void OperationsTest::transfers() {
    for (int count : {0, 1, 2}) {
        pickItem(form->ComboBox3, count);
        click(form->Button4);
    }
    const QStringList filed = record();
    QCOMPARE(filed.size(), 3);

    click(form->Button6); // nothing selected yet
    QCOMPARE(pool(), filed);
    QCOMPARE(selection(), QStringList{});

    clickEntry(form->ListBox2, 1);
    click(form->Button8); // a pool selection does not matter to "<"
    QCOMPARE(pool(), filed);
    click(form->Button6);
    QCOMPARE(pool(), (QStringList{filed[0], filed[2]}));
    QCOMPARE(selection(), (QStringList{filed[1]}));

    clickEntry(form->ListBox2, 0);
    click(form->Button6);
    QCOMPARE(selection(), (QStringList{filed[1], filed[0]}));

    clickEntry(form->ListBox3, 0);
    click(form->Button8);
    QCOMPARE(pool(), (QStringList{filed[2], filed[1]}));
    QCOMPARE(selection(), (QStringList{filed[0]}));
    QCOMPARE(record(), filed);
}

void OperationsTest::secondMoveAfterAMoveMovesNothing() {
    click(form->Button4);
    click(form->Button4);
    click(form->Button3);
    clickEntry(form->ListBox2, 0);
    clickEntry(form->ListBox2, 1); // a second click moves the selection
    QCOMPARE(form->ListBox2->selectedItems().size(), 1);
    click(form->Button6);
    QCOMPARE(pool().size(), 2);
    QCOMPARE(selection().size(), 1);
    QVERIFY(form->ListBox2->selectedItems().isEmpty());
    click(form->Button6);
    QCOMPARE(pool().size(), 2);
    QCOMPARE(selection().size(), 1);
}

void OperationsTest::clickingBelowTheEntriesSelectsNothingNew() {
    click(form->Button4);
    click(form->Button3);
    clickBelowEntries(form->ListBox2);
    click(form->Button6);
    QCOMPARE(selection(), QStringList{});
    QCOMPARE(pool().size(), 2);
}

void OperationsTest::typingInAListSelectsByPrefix() {
    for (const char* text : {"banana", "apple", "apricot", "avocado"}) {
        form->Edit1->setText(QString::fromUtf8(text));
        click(form->Button3);
    }
    form->ListBox1->setFocus();
    // Keys count as typed together while they come less than the keyboard input interval
    // apart. A generous interval keeps a loaded machine from splitting "apr" ...
    QApplication::setKeyboardInputInterval(60'000);
    QTest::keyClicks(form->ListBox1, "ap");
    QCOMPARE(form->ListBox1->currentItem()->text(), QString("apple"));
    QTest::keyClick(form->ListBox1, Qt::Key_R);
    QCOMPARE(form->ListBox1->currentItem()->text(), QString("apricot"));
    // ... and a short one lets the pause that starts a new search be waited for.
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    QApplication::setKeyboardInputInterval(50);
    QTRY_VERIFY(sinceLastKey.elapsed() > QApplication::keyboardInputInterval());
    QTest::keyClick(form->ListBox1, Qt::Key_A);
    QApplication::setKeyboardInputInterval(60'000);
    QCOMPARE(form->ListBox1->currentItem()->text(), QString("apple"));
    QTest::keyClicks(form->ListBox1, "V"); // case does not matter
    QCOMPARE(form->ListBox1->currentItem()->text(), QString("avocado"));
    QCOMPARE(form->ListBox1->selectedItems().size(), 1);
}

void OperationsTest::resetEmptiesListsAndFieldsButKeepsChoiceLists() {
    QList<QStringList> choiceLists;
    const QList<QComboBox*> boxes = {form->ComboBox1, form->ComboBox2, form->ComboBox3,
                                     form->ComboBox4, form->ComboBox5};
    for (QComboBox* box : boxes)
        choiceLists << items(box);
    pickItem(form->ComboBox4, 3);
    click(form->Button4);
    click(form->Button4);
    clickEntry(form->ListBox2, 0);
    click(form->Button6);
    typeInto(form->ComboBox1, "typed");

    click(form->Button5);

    QVERIFY(record().isEmpty() && pool().isEmpty() && selection().isEmpty());
    for (int i = 0; i < boxes.size(); ++i) {
        QCOMPARE(boxes[i]->currentText(), QString());
        QCOMPARE(items(boxes[i]), choiceLists[i]);
    }
    QCOMPARE(form->Edit1->text(), QString());
    click(form->Button4);
    QCOMPARE(record(), QStringList{"        *  EA "});
}

WINDOW_TEST_MAIN(OperationsTest)
#include "operations_test.moc"
