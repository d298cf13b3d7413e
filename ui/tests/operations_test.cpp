// Every button and the free-text box, driven by mouse clicks and typing on the real window.

#include "form_driver.h"
#include "test_main.h"

using namespace driver;

class OperationsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form = showForm(); }
    void cleanup() { form.reset(); }

    void fileAtOnceUsesTheStartingTexts();
    void filePickedChoices_data();
    void filePickedChoices();
    void fileTypedChoices();
    void filingTwiceKeepsBothEntries();
    void freeText();
    void freeTextBoxClearsOnEveryClickButNotOnTab();
    void enterAndEscInFieldsDoNothing();
    void typingCompletesFromTheItems();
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
    QTest::keyClicks(form->ListBox1, "ap");
    QCOMPARE(form->ListBox1->currentItem()->text(), QString("apple"));
    QTest::keyClick(form->ListBox1, Qt::Key_R);
    QCOMPARE(form->ListBox1->currentItem()->text(), QString("apricot"));
    QTest::qWait(600); // a pause starts a new search
    QTest::keyClick(form->ListBox1, Qt::Key_A);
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
