// Korean typed through an input method: a syllable still being composed when the focus
// leaves its field ends up in the field exactly once, before any handler reads it, whether the
// input method commits it (now, a moment later, or twice) or nothing does. No input method runs
// on the offscreen platform, so the tests send what one sends; the tests under outside/ type
// through real ones.

#include "form_driver.h"
#include "platform/composition.h"
#include "test_main.h"
#include "window_roles.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QMenu>

using namespace driver;

class KoreanInputTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form = showForm(); }
    void cleanup() { form.reset(); }

    void composingFreeTextThenFiling();
    void composingInAChoiceFieldThenFiling();
    void composingThenClickingAnotherField();
    void anInputMethodThatCommitsItselfIsNotDoubled();
    void aSecondCommitOfTheSameSyllableIsDropped_data();
    void aSecondCommitOfTheSameSyllableIsDropped();
    void theSameSyllableTypedTwiceIsKept();
    void aLaterCommitOfTheSameSyllableIsKept_data();
    void aLaterCommitOfTheSameSyllableIsKept();
    void aLateRepeatIsDropped();
    void theWheelEndsTheSyllableFirst();
    void koreanTypedWithTheDropDownOpen();
    void aKeyHandedToTheBoxWithTheDropDownOpenReachesTheList();
    void theContextMenuOpensOnAComposedSyllable();
    void composingWhenTheWindowLosesTheFocus_data();
    void composingWhenTheWindowLosesTheFocus();

private:
    // What an input method sends: committed text and the syllable being composed.
    static void compose(const QString& committed, const QString& composing,
                        QObject* to = QApplication::focusObject()) {
        QInputMethodEvent event(composing, {});
        event.setCommitString(committed);
        QApplication::sendEvent(to, &event);
    }
    // 가동 typed as ibus-hangul sends it, with 동 still being composed.
    static void typeGadong() {
        compose("", "ㄱ");
        compose("", "가");
        compose("", "");
        compose("가", "");
        compose("", "도");
        compose("", "동");
    }
    std::unique_ptr<TForm1> form;
};

void KoreanInputTest::composingFreeTextThenFiling() {
    click(control<TEdit>(*form, "free-text box"));
    compose("", "ㄱ");
    compose("", "교");
    compose("교", "체");
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("교"));
    click(control<TButton>(*form, "free-text file button"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")), QStringList{"교체"});
    QCOMPARE(entries(control<TListBox>(*form, "work pool")), QStringList{"교체"});
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("교체"));
}

void KoreanInputTest::composingInAChoiceFieldThenFiling() {
    typeInto(control<TComboBox>(*form, "building field"), "");
    QCOMPARE(QApplication::focusWidget(), control<TComboBox>(*form, "building field"));
    compose("본", "관");
    click(control<TButton>(*form, "file button"));
    QCOMPARE(control<TComboBox>(*form, "building field")->currentText(), QString("본관"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")),
             QStringList{complaintLine("본관", "", "", "FL 32w 형광등", "ComboBox3")});
}

void KoreanInputTest::composingThenClickingAnotherField() {
    click(control<TEdit>(*form, "free-text box"));
    compose("", "등");
    QTest::mouseClick(control<TComboBox>(*form, "count field")->lineEdit(), Qt::LeftButton);
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("등"));
    QCOMPARE(control<TComboBox>(*form, "count field")->currentText(), QString("ComboBox3"));
    click(control<TButton>(*form, "free-text file button"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")), QStringList{"등"});
}

void KoreanInputTest::anInputMethodThatCommitsItselfIsNotDoubled() {
    click(control<TEdit>(*form, "free-text box"));
    compose("", "램");
    compose("램", ""); // the input method commits before the focus moves
    click(control<TButton>(*form, "free-text file button"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")), QStringList{"램"});
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("램"));
}

// ibus-hangul commits the syllable again after Qt has committed it, into whatever has the
// focus by then: the same field (its context menu was opened and closed), the next field, a
// list (whose search would pick an entry beginning with it) or a button.
void KoreanInputTest::aSecondCommitOfTheSameSyllableIsDropped_data() {
    QTest::addColumn<QString>("clicked"); // the control the user clicks; empty: none
    QTest::newRow("context menu of the field") << QString();
    QTest::newRow("another field") << "count field";
    QTest::newRow("a list") << "work pool";
    QTest::newRow("a button") << "move button";
}

void KoreanInputTest::aSecondCommitOfTheSameSyllableIsDropped() {
    QFETCH(QString, clicked);
    click(control<TEdit>(*form, "free-text box"));
    typeText(control<TEdit>(*form, "free-text box"), "동쪽 계단");
    // An entry beginning with 동 for a list search to find.
    click(control<TButton>(*form, "free-text file button"));
    click(control<TEdit>(*form, "free-text box"));
    typeGadong();
    if (clicked.isEmpty()) {
        compose("동", ""); // Qt commits for the input method when the menu opens
    } else if (clicked == "work pool") {
        clickBelowEntries(control<TListBox>(*form, "work pool"));
    } else {
        click(control(*form, clicked));
    }
    compose("", "");
    compose("동", ""); // and the input method commits it again
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("가동"));
    QCOMPARE(control<TComboBox>(*form, "count field")->currentText(), QString("ComboBox3"));
    QCOMPARE(control<TListBox>(*form, "work pool")->selectedItems().size(), 0);
    click(control<TButton>(*form, "free-text file button"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")),
             (QStringList{"동쪽 계단", "가동"}));
    QCOMPARE(entries(control<TListBox>(*form, "work pool")), (QStringList{"동쪽 계단", "가동"}));
}

void KoreanInputTest::theSameSyllableTypedTwiceIsKept() {
    click(control<TEdit>(*form, "free-text box"));
    // fcitx5-hangul: Space commits the syllable on show, the next one is composed anew.
    compose("", "ㄷ");
    compose("", "동");
    compose("동", "");
    compose("", "ㄷ");
    compose("", "동");
    compose("동", "");
    click(control<TButton>(*form, "free-text file button"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")), QStringList{"동동"});
}

// The repeat answers the reset that followed the commit, before the input method answers any
// later key: once a key passed the input method, or it showed or committed other text, a
// commit of the same syllable is the user's and is kept.
void KoreanInputTest::aLaterCommitOfTheSameSyllableIsKept_data() {
    QTest::addColumn<bool>("latinTypedBetween");
    QTest::newRow("after Latin typing in the next field") << true;
    QTest::newRow("after a syllable composed in the next field") << false;
}

void KoreanInputTest::aLaterCommitOfTheSameSyllableIsKept() {
    QFETCH(bool, latinTypedBetween);
    click(control<TEdit>(*form, "free-text box"));
    typeGadong();
    click(control<TComboBox>(*form, "room field")
              ->lineEdit()); // the free-text box commits 동 as the focus leaves
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("가동"));
    QVERIFY(Composition::awaitingRepeat());
    if (latinTypedBetween)
        typeText(control<TComboBox>(*form, "room field"), "1");
    else
        compose("", "동");
    compose("동", "");
    QCOMPARE(control<TComboBox>(*form, "room field")->currentText(),
             QString(latinTypedBetween ? "1동" : "동"));
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("가동"));
}

// However late the repeat comes, with nothing typed in between, it is dropped: on a loaded
// machine it came after the click that ended the syllable had moved the cursor.
void KoreanInputTest::aLateRepeatIsDropped() {
    auto* item = control<TComboBox>(*form, "item field");
    click(item->lineEdit());
    item->lineEdit()->end(false);
    compose("", "퍼");
    // A click inside the field's text ends 퍼 at the end and moves the cursor under it.
    QTest::mouseClick(item->lineEdit(), Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(item->currentText(), QString("FL 32w 형광등퍼"));
    QVERIFY(item->lineEdit()->cursorPosition() < item->currentText().size());
    // The pause a loaded machine holds the input method's answer back by (over a second, sway,
    // ibus 1.5.27): the scene of the fault, not a wait for the program.
    QTest::qWait(1500);
    compose("퍼", "");
    QCOMPARE(item->currentText(), QString("FL 32w 형광등퍼"));
}

// The wheel passes no input method: the syllable ends before it, completes, and the wheel
// steps on from the item it completed, leaving a clean item.
void KoreanInputTest::theWheelEndsTheSyllableFirst() {
    typeInto(control<TComboBox>(*form, "building field"), "");
    compose("", "ㄷ");
    compose("", "다");
    turnWheel(control<TComboBox>(*form, "building field"), -1);
    QCOMPARE(control<TComboBox>(*form, "building field")->currentText(), QString("라동"));
    turnWheel(control<TComboBox>(*form, "building field"), 1);
    QCOMPARE(control<TComboBox>(*form, "building field")->currentText(), QString("다동"));
    // At the first item the wheel cannot step on, and still leaves an item.
    typeInto(control<TComboBox>(*form, "building field"), "가동");
    compose("", "호");
    turnWheel(control<TComboBox>(*form, "building field"), 1);
    QCOMPARE(control<TComboBox>(*form, "building field")->currentText(), QString("가동"));
    typeInto(control<TComboBox>(*form, "building field"), "다동");
    compose("", "호");
    turnWheel(control<TComboBox>(*form, "building field"), -1);
    QCOMPARE(control<TComboBox>(*form, "building field")->currentText(), QString("라동"));
    click(control<TButton>(*form, "file button"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")),
             QStringList{complaintLine("라동", "", "", "FL 32w 형광등", "ComboBox3")});
}

// The open drop-down's list has the focus; what the input method sends there (where the
// drop-down is the focus window) goes to the edit part as with the drop-down closed, and the
// list shows the item it completed to, which Enter picks.
void KoreanInputTest::koreanTypedWithTheDropDownOpen() {
    typeInto(control<TComboBox>(*form, "building field"), "");
    control<TComboBox>(*form, "building field")->showPopup();
    QAbstractItemView* list = control<TComboBox>(*form, "building field")->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    QTRY_COMPARE(QApplication::focusWidget(), list);
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(list, &query);
    QVERIFY(query.value(Qt::ImEnabled).toBool());
    compose("", "ㄷ", list);
    compose("", "다", list);
    QCOMPARE(control<TComboBox>(*form, "building field")->lineEdit()->text(), QString());
    compose("다", "", list);
    QCOMPARE(control<TComboBox>(*form, "building field")->currentText(), QString("다동"));
    QCOMPARE(list->currentIndex().data().toString(), QString("다동"));
    QTest::keyClick(list, Qt::Key_Return); // picks it
    QTRY_VERIFY(!list->isVisible());
    click(control<TButton>(*form, "file button"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")),
             QStringList{complaintLine("다동", "", "", "FL 32w 형광등", "ComboBox3")});
}

// With the drop-down open the form stays the focus window on X11, so the input method sends
// its text to the box itself, and so does ibus with the key it hands back (the Space that ended
// the syllable): that key belongs to the open list, as a key typed there, and leaves the
// completed text alone; Enter then picks the item.
void KoreanInputTest::aKeyHandedToTheBoxWithTheDropDownOpenReachesTheList() {
    auto* box = control<TComboBox>(*form, "building field");
    typeInto(box, "");
    box->showPopup();
    QAbstractItemView* list = box->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    compose("", "다", box);
    compose("다", "", box);
    QCOMPARE(box->lineEdit()->text(), QString("다동"));
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(box->lineEdit()->text(), QString("다동"));
    QVERIFY(list->isVisible());
    QCOMPARE(list->currentIndex().data().toString(), QString("다동"));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box->currentText(), QString("다동"));
    click(control<TButton>(*form, "file button"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")),
             QStringList{complaintLine("다동", "", "", "FL 32w 형광등", "ComboBox3")});
}

// Qt opens no context menu in an edit field while a syllable is composed, and hands the click
// to the input method; the syllable is committed first, so the menu opens.
void KoreanInputTest::theContextMenuOpensOnAComposedSyllable() {
    click(control<TEdit>(*form, "free-text box"));
    typeGadong();
    const QPoint middle = control<TEdit>(*form, "free-text box")->rect().center();
    QTest::mousePress(control<TEdit>(*form, "free-text box"), Qt::RightButton, {}, middle);
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("가동"));
    // What the window system sends after a right press (QTest does not).
    QContextMenuEvent menu(QContextMenuEvent::Mouse, middle,
                           control<TEdit>(*form, "free-text box")->mapToGlobal(middle));
    QApplication::sendEvent(control<TEdit>(*form, "free-text box"), &menu);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QApplication::activePopupWidget()->close();
    click(control<TButton>(*form, "free-text file button"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")), QStringList{"가동"});
}

// Another window clicked, Alt+Tab, the window minimised: Qt asks the input method to commit
// as the window loses the focus. fcitx5 does so only as the window's focus object goes, after
// the field has been told it lost the focus; without an input method nothing commits. While a
// key is still on its way to the input method, the syllable is the input method's to finish
// or drop, as in plain Qt: the field still shows 동 being composed when the window is back,
// and filing ends it there.
void KoreanInputTest::composingWhenTheWindowLosesTheFocus_data() {
    QTest::addColumn<bool>("inputMethodCommitsLate");
    QTest::addColumn<bool>("keyUnanswered");
    QTest::addColumn<QString>("text");
    QTest::newRow("fcitx5 commits after the field loses the focus") << true << false << "가동";
    QTest::newRow("nothing commits") << false << false << "가동";
    QTest::newRow("a key not answered yet, nothing commits") << false << true << "가";
}

void KoreanInputTest::composingWhenTheWindowLosesTheFocus() {
    QFETCH(bool, inputMethodCommitsLate);
    QFETCH(bool, keyUnanswered);
    QFETCH(QString, text);
    click(control<TEdit>(*form, "free-text box"));
    typeGadong();
    if (keyUnanswered) {
        Composition::keySent(0, true);
        Composition::keySent(0, false);
    }
    QMetaObject::Connection late;
    if (inputMethodCommitsLate) {
        late = connect(qApp, &QGuiApplication::focusObjectChanged, this, [&](QObject* now) {
            if (now != control<TEdit>(*form, "free-text box")) {
                disconnect(late);
                compose("동", "", control<TEdit>(*form, "free-text box"));
            }
        });
    }
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    disconnect(late);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    if (keyUnanswered)
        QTest::keyRelease(form->windowHandle(), Qt::Key_D);
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), text);
    click(control<TButton>(*form, "free-text file button"));
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")), QStringList{"가동"});
}

WINDOW_TEST_MAIN(KoreanInputTest)
#include "korean_input_test.moc"
