// The open drop-down of a choice field takes its keys as plain Qt's does, whichever window the
// keys reach: the drop-down's own (plain Qt on X11, and a drop-down opened without the
// keyboard) or the form's (a drop-down opened from the box being typed into, on X11).

#include "platform/application.h"
#include "platform/combo_box.h"
#include "platform/composition.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QVersionNumber>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

class ComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    void theOpenDropDownsKeys_data();
    void theOpenDropDownsKeys();
    void textTypedIntoTheOpenDropDown_data();
    void textTypedIntoTheOpenDropDown();
    void aSyllableComposedAsTheListOpensEndsInTheField();
    void aSyllableStillComposedAsTheListClosesIsGone_data();
    void aSyllableStillComposedAsTheListClosesIsGone();
    void enterWithASyllableStillComposedPicksWhatItBegins();
    void aDropDownOpenedOverAnotherClosesItFirst();
    void keysHeldBackByAScreenReaderEndInTheClosedDropDown();
    void theFormStaysTheFocusWindowWhileTheDropDownOpenedFromItsBoxIsOpen();
};

namespace {

const QStringList Items{"가동", "나동", "다동"};

// A window holding one drop-down box (ours or Qt's) and a line edit below it.
struct Form {
    explicit Form(QComboBox* box) : box(box) {
        auto* layout = new QVBoxLayout(&window);
        box->setEditable(true);
        box->addItems(Items);
        layout->addWidget(box);
        layout->addWidget(new QLineEdit);
        window.show();
    }
    QWidget window;
    QComboBox* box;
};

// Where the keys typed while the drop-down is open arrive.
enum class KeysReach { FocusWindow, FormWindow };

void press(Form& form, KeysReach reach, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWindow* target = reach == KeysReach::FormWindow ? form.window.windowHandle()
                                                     : QGuiApplication::focusWindow();
    if (target)
        QTest::keyClick(target, key, modifiers);
}

// The field shows 가동; its list, opened by Alt+Down, has 나 composed in it.
void openOverGadongComposingNa(Form& form) {
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.box->setFocus();
    form.box->setEditText("가동");
    QTest::keyClick(form.box, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(form.box->view()->isVisible());
    QInputMethodEvent composing("나", {});
    QCoreApplication::sendEvent(form.box->view(), &composing);
}

} // namespace

void ComboBoxTest::theOpenDropDownsKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");
    // As plain Qt 6.4.2 on X11, where the open drop-down is the focus window: Alt+Up moves the
    // highlight and leaves it open.
    QTest::newRow("alt+down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier)
                              << true;
    QTest::newRow("f4") << int(Qt::Key_F4) << Qt::KeyboardModifiers() << true;
    QTest::newRow("enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << true;
    QTest::newRow("escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
    QTest::newRow("alt+up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::AltModifier) << false;
}

namespace {

// What the drop-down shows after each of three rounds of: Alt+Down from the box, Down, the
// key (and Esc where it stays open): whether the key closed it, the row it highlights if open,
// the box's text at the end.
QStringList rounds(QComboBox* box, KeysReach reach, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    Form form(box);
    QStringList seen;
    if (!QTest::qWaitForWindowActive(&form.window))
        return {"the window never became active"};
    form.box->setFocus();
    for (int time = 0; time < 3; ++time) {
        QTest::keyClick(form.box, Qt::Key_Down, Qt::AltModifier);
        if (!QTest::qWaitFor([&] { return form.box->view()->isVisible(); }))
            return seen << "not opened by Alt+Down";
        press(form, reach, Qt::Key_Down);
        press(form, reach, key, modifiers);
        QCoreApplication::processEvents(); // a key that opened it again would show it now
        const bool open = form.box->view()->isVisible();
        const int highlighted = form.box->view()->currentIndex().row();
        if (open)
            press(form, reach, Qt::Key_Escape);
        if (!QTest::qWaitFor([&] { return !form.box->view()->isVisible(); }))
            return seen << "not closed by Esc";
        seen << (open ? QString("open on row %1").arg(highlighted) : QString("closed")) + ", " +
                    form.box->currentText();
    }
    return seen;
}

} // namespace

void ComboBoxTest::theOpenDropDownsKeys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);
    const QStringList plain =
        rounds(new QComboBox, KeysReach::FocusWindow, Qt::Key(key), modifiers);
    QCOMPARE(plain.size(), 3);
    for (const QString& round : plain)
        QVERIFY2(round.startsWith(closes ? "closed" : "open"), qPrintable(round));
    QCOMPARE(rounds(new TComboBox, KeysReach::FocusWindow, Qt::Key(key), modifiers), plain);
    QCOMPARE(rounds(new TComboBox, KeysReach::FormWindow, Qt::Key(key), modifiers), plain);
}

void ComboBoxTest::textTypedIntoTheOpenDropDown_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("shown");
    // The syllable searches the list as plain Qt's search does: only a pick keeps it.
    QTest::newRow("enter picks") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << "나동";
    QTest::newRow("escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << "가동";
    QTest::newRow("alt+down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier)
                              << "가동";
    QTest::newRow("f4") << int(Qt::Key_F4) << Qt::KeyboardModifiers() << "가동";
}

// 나 committed by the input method into the list opened over 가동, then the key.
void ComboBoxTest::textTypedIntoTheOpenDropDown() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, shown);
    // Plain Qt 6.8.2 picks the highlighted item on Alt+Down and F4 too; Qt 6.4.2 does not.
    if (QLibraryInfo::version() >= QVersionNumber(6, 8) && key != Qt::Key_Escape)
        shown = "나동";
    Form form(new TComboBox);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.box->setFocus();
    for (KeysReach reach : {KeysReach::FocusWindow, KeysReach::FormWindow}) {
        form.box->setCurrentIndex(0);
        QTest::keyClick(form.box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(form.box->view()->isVisible());
        QInputMethodEvent typed;
        typed.setCommitString("나");
        QCoreApplication::sendEvent(form.box->view(), &typed);
        QCOMPARE(form.box->view()->currentIndex().row(), 1);
        press(form, reach, Qt::Key(key), modifiers);
        QTRY_VERIFY(!form.box->view()->isVisible());
        QCOMPARE(form.box->currentText(), shown);
        QCOMPARE(form.box->currentIndex(), Items.indexOf(shown));
    }
}

// ㄲ composed when the list opens (by an accessibility action, not a key through the input
// method) ends in the field, and closing the list without a pick leaves the field as it was:
// its text, and its cursor with nothing selected.
void ComboBoxTest::aSyllableComposedAsTheListOpensEndsInTheField() {
    Form form(new TComboBox);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.box->setFocus();
    form.box->setEditText("가동");
    QInputMethodEvent composing("ㄲ", {});
    QCoreApplication::sendEvent(form.box, &composing);
    form.box->showPopup();
    QTRY_VERIFY(form.box->view()->isVisible());
    QCOMPARE(form.box->currentText(), QString("가동ㄲ"));
    QVERIFY(form.box->lineEdit()->hasSelectedText()); // typing replaces it
    press(form, KeysReach::FocusWindow, Qt::Key_Escape);
    QTRY_VERIFY(!form.box->view()->isVisible());
    QCOMPARE(form.box->currentText(), QString("가동ㄲ"));
    QVERIFY(!form.box->lineEdit()->hasSelectedText());
    QCOMPARE(form.box->lineEdit()->cursorPosition(), 3);
    // A selection made backwards comes back as it was, its cursor at its start.
    form.box->lineEdit()->setSelection(3, -2);
    form.box->showPopup();
    QTRY_VERIFY(form.box->view()->isVisible());
    press(form, KeysReach::FocusWindow, Qt::Key_Escape);
    QTRY_VERIFY(!form.box->view()->isVisible());
    QCOMPARE(form.box->lineEdit()->selectedText(), QString("동ㄲ"));
    QCOMPARE(form.box->lineEdit()->cursorPosition(), 1);
}

// 나 composed in the list opened over 가동, which closes before the input method commits it: the
// field shows 가동 again, and the commits of 나 that come after (ibus commits as the focus
// moves) do not bring it back.
void ComboBoxTest::aSyllableStillComposedAsTheListClosesIsGone_data() {
    QTest::addColumn<bool>("escapeOnItsWay");
    QTest::addColumn<int>("commits");
    // Twice on GNOME 43 as mutter gives the keyboard back (ibus 1.5.27).
    QTest::newRow("a click elsewhere") << false << 2;
    // Esc still on its way to the input method as the list closes (a loaded machine): the input
    // method hands Esc back before it commits 나 again.
    QTest::newRow("Esc on its way") << true << 1;
}

void ComboBoxTest::aSyllableStillComposedAsTheListClosesIsGone() {
    QFETCH(bool, escapeOnItsWay);
    QFETCH(int, commits);
    Form form(new TComboBox);
    openOverGadongComposingNa(form);
    if (QTest::currentTestFailed())
        return;
    constexpr quint32 escape = 9; // its X key code
    if (escapeOnItsWay)
        Composition::keySent(escape, true);
    form.box->hidePopup();
    QTRY_VERIFY(!form.box->view()->isVisible());
    if (escapeOnItsWay)
        QTest::keyClick(form.box, Qt::Key_Escape);
    for (int commit = 0; commit < commits; ++commit) {
        QInputMethodEvent late;
        late.setCommitString("나");
        QCoreApplication::sendEvent(form.box, &late);
        QCOMPARE(form.box->currentText(), QString("가동"));
    }
}

// 나 still composed in the list opened over 가동 as Enter comes back from the input method, its
// commit of 나 behind it (ibus 1.5.32 answered Enter before it committed 나, beside busy
// processes): Enter picks 나동, as once 나 is committed, and the commit that comes late leaves
// it so.
void ComboBoxTest::enterWithASyllableStillComposedPicksWhatItBegins() {
    Form form(new TComboBox);
    openOverGadongComposingNa(form);
    if (QTest::currentTestFailed())
        return;
    constexpr quint32 enter = 36; // its X key code
    Composition::keySent(enter, true);
    press(form, KeysReach::FocusWindow, Qt::Key_Return);
    QTRY_VERIFY(!form.box->view()->isVisible());
    QCOMPARE(form.box->currentText(), QString("나동"));
    QCOMPARE(form.box->currentIndex(), 1);
    QInputMethodEvent late;
    late.setCommitString("나");
    QCoreApplication::sendEvent(form.box, &late);
    QCOMPARE(form.box->currentText(), QString("나동"));
}

// Opened while another field's drop-down is open (a screen reader's action), a drop-down closes
// that one first where popups nest only in the topmost one (Wayland, and offscreen here), and
// the keyboard goes back to the first field once it closes.
void ComboBoxTest::aDropDownOpenedOverAnotherClosesItFirst() {
    Form form(new TComboBox);
    auto* second = new TComboBox;
    second->addItems(Items);
    form.window.layout()->addWidget(second);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.box->setFocus();
    form.box->showPopup();
    QTRY_VERIFY(form.box->view()->isVisible());
    second->showPopup();
    QTRY_VERIFY(second->view()->isVisible());
    QVERIFY(!form.box->view()->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), second->view()->window());
    second->hidePopup();
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(QApplication::focusWidget(), form.box);
}

// With a screen reader running, Qt hands each key to the open list as a shortcut offer at once
// and as a press only once the reader has heard of it; a modifier's own press comes on its own.
// Down, Up and Alt+Down typed at once: the list closes on Alt+Down's offer, the presses that
// come after reach the closed box and must not open it again.
void ComboBoxTest::keysHeldBackByAScreenReaderEndInTheClosedDropDown() {
    Form form(new TComboBox);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.box->setFocus();
    form.box->showPopup();
    QTRY_VERIFY(form.box->view()->isVisible());
    const auto offer = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent offered(QEvent::ShortcutOverride, key, modifiers);
        QCoreApplication::sendEvent(form.box->view(), &offered);
    };
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        offer(key, Qt::NoModifier);
        offer(key, Qt::NoModifier); // once more as the reader hands it back
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(form.box->view(), &press);
    }
    offer(Qt::Key_Alt, Qt::AltModifier);
    offer(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(!form.box->view()->isVisible());
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(form.box, &alt);
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QCoreApplication::sendEvent(form.box, &altDown);
    QVERIFY(!form.box->view()->isVisible());
}

// A compositor that gives the open drop-down the keyboard (KWin 5.27) makes it Qt's focus window;
// the form takes that back, where the input method's context for the box is ready: the
// drop-down's own was made only later, and Hangul typed at once reached the list as letters.
void ComboBoxTest::theFormStaysTheFocusWindowWhileTheDropDownOpenedFromItsBoxIsOpen() {
    Form form(new TComboBox);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.box->setFocus();
    form.box->showPopup();
    QTRY_VERIFY(form.box->view()->isVisible());
    QWindow* dropDown = form.box->view()->window()->windowHandle();
    QVERIFY(dropDown);
    using Delivery = QWindowSystemInterface::SynchronousDelivery;
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QWindowSystemInterface::handleFocusWindowChanged<Delivery>(dropDown,
                                                               Qt::ActiveWindowFocusReason);
#else
    QWindowSystemInterface::handleWindowActivated<Delivery>(dropDown, Qt::ActiveWindowFocusReason);
#endif
    QTRY_COMPARE(QGuiApplication::focusWindow(), form.window.windowHandle());
    QCOMPARE(QApplication::focusWidget(), form.box->view());
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    ComboBoxTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "combo_box_test.moc"
