// The application's one record of the syllable an input method composes. For each input
// method event as ibus and fcitx5 send it: whether it reaches its control (a repeated commit
// does not), whether it commits the syllable composed there, which a list's search has
// followed already, or new text, and which control shows a syllable after it.

#include "platform/application.h"
#include "platform/combo_box.h"
#include "platform/composition.h"
#include "platform/edit.h"
#include "platform/input_fixes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One input method event sent to a control ("first" or "second"), and what should follow.
struct Step {
    QString to;
    QString preedit;
    QString commit;
    bool delivered;
    bool endsSyllable;   // as the control sees it
    QString composingIn; // the control showing a syllable after it; empty: none
};

// Each input method event a control receives, with what the record said of it then.
class Deliveries : public QObject {
public:
    explicit Deliveries(QWidget* control) { control->installEventFilter(this); }
    QList<bool> endsSyllable;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::InputMethod)
            endsSyllable << Composition::endsSyllable();
        return false;
    }
};

} // namespace

class CompositionTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        first = new TEdit;
        second = new TEdit;
        layout->addWidget(first);
        layout->addWidget(second);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        first->setFocus();
    }
    void cleanup() { window.reset(); }

    void eachEventAsTheRecordSeesIt_data();
    void eachEventAsTheRecordSeesIt();
    void endCommitsOnlyWhereTheSyllableIsComposed();
    void aClickInTheFieldEndsTheSyllableWhereItIs_data();
    void aClickInTheFieldEndsTheSyllableWhereItIs();
    void withoutTheXServersFocusAClearedSyllableIsGone();
    void aSyllableClearedAsTheKeyboardLeavesIsKept_data();
    void aSyllableClearedAsTheKeyboardLeavesIsKept();
    void eventsTheDropDownHandsOnAreTheBoxs();
    void plainInputTurnsTheWorkAroundsOff_data();
    void plainInputTurnsTheWorkAroundsOff();

private:
    std::unique_ptr<QWidget> window;
    TEdit* first = nullptr;
    TEdit* second = nullptr;
};

void CompositionTest::eachEventAsTheRecordSeesIt_data() {
    QTest::addColumn<QList<Step>>("steps");
    QTest::newRow("ibus: 낟 re-split as 나 with 도 composing on") << QList<Step>{
        {"first", "ㄴ", "", true, false, "first"}, {"first", "나", "", true, false, "first"},
        {"first", "낟", "", true, false, "first"}, {"first", "", "", true, false, ""},
        {"first", "", "나", true, true, ""},       {"first", "도", "", true, false, "first"},
    };
    QTest::newRow("fcitx5: 낟 re-split as 나 with 도 composing on") << QList<Step>{
        {"first", "나", "", true, false, "first"},
        {"first", "낟", "", true, false, "first"},
        {"first", "도", "나", true, true, "first"},
        {"first", "도", "", true, false, "first"},
    };
    QTest::newRow("text committed with nothing composed") << QList<Step>{
        {"first", "", "a", true, false, ""},
        {"first", "", "a", true, false, ""},
    };
    // However often it comes (twice on GNOME 43 after a drop-down closed, ibus 1.5.27), until
    // the next syllable composes.
    QTest::newRow("ibus-hangul repeats Qt's commit in the next control") << QList<Step>{
        {"first", "동", "", true, false, "first"}, {"first", "", "동", true, true, ""},
        {"second", "", "", true, false, ""},       {"second", "", "동", false, false, ""},
        {"second", "", "동", false, false, ""},    {"second", "동", "", true, false, "second"},
        {"second", "", "동", true, true, ""},
    };
    QTest::newRow("ibus-hangul repeats Qt's commit in the same control") << QList<Step>{
        {"first", "동", "", true, false, "first"},
        {"first", "", "동", true, true, ""},
        {"first", "", "동", false, false, ""},
    };
    QTest::newRow("ibus commits its own syllable: no repeat follows") << QList<Step>{
        {"first", "동", "", true, false, "first"}, {"first", "", "", true, false, ""},
        {"first", "", "동", true, true, ""},       {"first", "", "동", true, false, ""},
        {"second", "", "동", true, false, ""},
    };
    QTest::newRow("fcitx5-hangul: the same syllable typed twice") << QList<Step>{
        {"first", "동", "", true, false, "first"}, {"first", "", "동", true, true, ""},
        {"first", "ㄷ", "", true, false, "first"}, {"first", "동", "", true, false, "first"},
        {"first", "", "동", true, true, ""},
    };
    QTest::newRow("composed in one control, committed in another") << QList<Step>{
        {"first", "동", "", true, false, "first"},
        {"second", "", "동", true, false, ""},
        {"second", "다", "", true, false, "second"},
        {"first", "", "다", true, false, ""},
    };
}

void CompositionTest::eachEventAsTheRecordSeesIt() {
    QFETCH(QList<Step>, steps);
    Deliveries toFirst(first);
    Deliveries toSecond(second);
    QList<bool> endsInFirst;
    QList<bool> endsInSecond;
    for (const Step& step : steps) {
        TEdit* to = step.to == "first" ? first : second;
        QInputMethodEvent event(step.preedit, {});
        event.setCommitString(step.commit);
        QCoreApplication::sendEvent(to, &event);
        if (step.delivered)
            (to == first ? endsInFirst : endsInSecond) << step.endsSyllable;
        QCOMPARE(toFirst.endsSyllable, endsInFirst);
        QCOMPARE(toSecond.endsSyllable, endsInSecond);
        QCOMPARE(Composition::composing(first), step.composingIn == "first");
        QCOMPARE(Composition::composing(second), step.composingIn == "second");
    }
}

// The syllable ends where it is composed, once; asked elsewhere, nothing is committed.
void CompositionTest::endCommitsOnlyWhereTheSyllableIsComposed() {
    first->setText("가");
    QInputMethodEvent composing("동", {});
    QCoreApplication::sendEvent(first, &composing);
    Composition::end(second);
    QCOMPARE(second->text(), QString());
    QVERIFY(Composition::composing(first));
    Composition::end(first);
    QCOMPARE(first->text(), QString("가동"));
    QVERIFY(!Composition::composing(first));
    Composition::end(first);
    QCOMPARE(first->text(), QString("가동"));
    // Its repeats are dropped in the next control; typing there goes on as usual.
    for (int repeats = 0; repeats < 2; ++repeats) {
        QInputMethodEvent repeat;
        repeat.setCommitString("동");
        QCoreApplication::sendEvent(second, &repeat);
        QCOMPARE(second->text(), QString());
    }
    QInputMethodEvent typing("동", {});
    QCoreApplication::sendEvent(second, &typing);
    QInputMethodEvent typed;
    typed.setCommitString("동");
    QCoreApplication::sendEvent(second, &typed);
    QCOMPARE(second->text(), QString("동"));
}

// A click in the field ends the syllable at the end of the text, where it was composed, before
// the click moves the cursor; a right click then opens the context menu on the whole text.
void CompositionTest::aClickInTheFieldEndsTheSyllableWhereItIs_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
}

void CompositionTest::aClickInTheFieldEndsTheSyllableWhereItIs() {
    QFETCH(Qt::MouseButton, button);
    first->setText("형광등");
    QInputMethodEvent composing("퍼", {});
    QCoreApplication::sendEvent(first, &composing);
    if (button == Qt::RightButton) // the menu would wait for the user
        QTimer::singleShot(0, [] {
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
        });
    QTest::mousePress(first, button, {}, QPoint(4, first->height() / 2));
    QCOMPARE(first->text(), QString("형광등퍼"));
    QVERIFY(!Composition::composing(first));
    QTest::mouseRelease(first, button, {}, QPoint(4, first->height() / 2));
    QCOMPARE(first->text(), QString("형광등퍼"));
}

namespace {

// How many times the keyboard left our windows, as the display server tells the record.
int leaves = 0;

void keyboardLeaves() {
    ++leaves;
    Composition::countKeyboardLeavesWith([](bool) { return leaves; });
}

void sendToInputMethod(QWidget* to, const QString& preedit, const QString& commit = {}) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QCoreApplication::sendEvent(to, &event);
}

// One step of a sequence: the keyboard leaving our windows or coming back, a key's release
// sent to the input method or come back from it, or an input method event to the first field.
struct Happening {
    enum { KeyboardAway, KeyboardBack, KeySent, ModifierPressed, KeyAnswered, Shows } what;
    QString preedit = {};
    QString commit = {};
};

} // namespace

// A syllable cleared without a commit is kept in its field only when the keyboard has left our
// windows since it showed (whether it is back or not) and no key other than a modifier is on
// its way to the input method, whatever order the keys and the input method's answers came in;
// cleared while the keyboard stayed, it is gone as in plain Qt.
void CompositionTest::aSyllableClearedAsTheKeyboardLeavesIsKept_data() {
    using H = Happening;
    QTest::addColumn<QList<Happening>>("happenings");
    QTest::addColumn<QString>("text");
    QTest::newRow("another program takes the keyboard (ibus, fcitx5)")
        << QList<H>{{H::Shows, "동"}, {H::KeyboardAway}, {H::Shows, ""}, {H::Shows, ""}} << "가동";
    QTest::newRow("Backspace on the last letter")
        << QList<H>{{H::Shows, "ㄷ"}, {H::Shows, ""}} << "가";
    QTest::newRow("keys overtaking answers: r k r k as ibus sends it")
        << QList<H>{{H::Shows, "ㄱ"}, {H::Shows, "가"},     {H::Shows, "각"},
                    {H::Shows, ""},   {H::Shows, "", "가"}, {H::Shows, "가"}}
        << "가가";
    QTest::newRow("r Backspace after a syllable typed") << QList<H>{{H::Shows, "동"},
                                                                    {H::Shows, ""},
                                                                    {H::Shows, "", "동"},
                                                                    {H::Shows, "ㄱ"},
                                                                    {H::Shows, ""}}
                                                        << "가동";
    QTest::newRow("a Hanja candidate chosen with the pointer")
        << QList<H>{{H::Shows, "한"}, {H::Shows, ""}, {H::Shows, "", "韓"}} << "가韓";
    QTest::newRow("the keyboard gone and back before the clear (a busy program)")
        << QList<H>{{H::Shows, "동"}, {H::KeyboardAway}, {H::KeyboardBack}, {H::Shows, ""}}
        << "가동";
    QTest::newRow("away: the next syllable cleared is kept too, nothing twice")
        << QList<H>{{H::Shows, "동"},  {H::KeyboardAway}, {H::Shows, ""},    {H::Shows, "", "동"},
                    {H::KeyboardBack}, {H::Shows, "ㄴ"},  {H::KeyboardAway}, {H::Shows, ""}}
        << "가동ㄴ";
    QTest::newRow("the clear of a re-split answering a key, the keyboard gone (ibus, busy)")
        << QList<H>{{H::Shows, "닫"},     {H::KeySent},     {H::KeyboardAway}, {H::Shows, ""},
                    {H::Shows, "", "다"}, {H::Shows, "다"}, {H::KeyAnswered}}
        << "가다";
    QTest::newRow("the Alt of Alt+Tab still on its way as the switch clears (GNOME, busy)")
        << QList<H>{{H::Shows, "동"}, {H::ModifierPressed}, {H::KeyboardAway}, {H::Shows, ""}}
        << "가동";
    QTest::newRow("Shift held, Backspace on its way as the keyboard leaves")
        << QList<H>{{H::Shows, "ㄷ"},
                    {H::ModifierPressed},
                    {H::KeySent},
                    {H::KeyboardAway},
                    {H::Shows, ""}}
        << "가";
    QTest::newRow("a letter's answer while its Shift is still out, then away")
        << QList<H>{{H::ModifierPressed},
                    {H::KeySent},
                    {H::Shows, "ㅃ"},
                    {H::KeyboardAway},
                    {H::Shows, ""}}
        << "가ㅃ";
}

void CompositionTest::aSyllableClearedAsTheKeyboardLeavesIsKept() {
    QFETCH(QList<Happening>, happenings);
    QFETCH(QString, text);
    first->setText("가");
    for (const Happening& happening : happenings) {
        switch (happening.what) {
        case Happening::KeyboardAway:
            keyboardLeaves();
            break;
        case Happening::KeyboardBack: // a leave stays counted
            break;
        case Happening::KeySent:
            Composition::keySent(0, true);
            Composition::keySent(0, false);
            break;
        case Happening::ModifierPressed: // held down: no release yet
            Composition::keySent(50, true, true);
            break;
        case Happening::KeyAnswered:
            // The release as Qt delivers it once the input method hands it back.
            QTest::keyRelease(window->windowHandle(), Qt::Key_K);
            break;
        case Happening::Shows:
            sendToInputMethod(first, happening.preedit, happening.commit);
            break;
        }
    }
    Composition::countKeyboardLeavesWith(nullptr);
    QCOMPARE(first->text(), text);
}

// Without an X server nothing tells where the keyboard is (Wayland, or here offscreen): a
// cleared syllable is gone, as the input method meant it.
void CompositionTest::withoutTheXServersFocusAClearedSyllableIsGone() {
    Composition::countKeyboardLeavesWith(nullptr);
    first->setText("가");
    sendToInputMethod(first, "동");
    sendToInputMethod(first, "");
    QCOMPARE(first->text(), QString("가"));
}

// An open drop-down's list hands its input method events to the box: the record sees each
// once, as the box's, so the box composes, keeps a syllable the keyboard took away and drops
// ibus-hangul's repeat.
void CompositionTest::eventsTheDropDownHandsOnAreTheBoxs() {
    auto* box = new TComboBox;
    box->addItems({"가동", "나동", "다동"});
    window->layout()->addWidget(box);
    box->setFocus();
    box->setEditText("");
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    sendToInputMethod(box->view(), "나");
    QVERIFY(Composition::composing(box));
    QCOMPARE(box->currentText(), QString());
    keyboardLeaves();
    sendToInputMethod(box->view(), "");
    Composition::countKeyboardLeavesWith(nullptr);
    QVERIFY(!Composition::composing(box));
    QCOMPARE(box->currentText(), QString("나동"));
    // Ended by the wheel's or a click's commit, its repeat through the list is dropped.
    box->setEditText("");
    sendToInputMethod(box->view(), "다");
    Composition::end(box);
    QCOMPARE(box->currentText(), QString("다동"));
    box->setEditText("");
    sendToInputMethod(box->view(), "", "다");
    QCOMPARE(box->currentText(), QString());
}

// ELEC_PLAIN_INPUT turns the named work-arounds off, or all of them, and no other.
void CompositionTest::plainInputTurnsTheWorkAroundsOff_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("away");     // a syllable cleared as the keyboard leaves
    QTest::addColumn<QString>("repeated"); // a syllable ended, then its repeat
    QTest::newRow("none off") << QByteArray() << "가동"
                              << "동";
    QTest::newRow("away off") << QByteArray("away") << "가"
                              << "동";
    QTest::newRow("repeat and press off") << QByteArray("press,repeat") << "가동"
                                          << "동동";
    QTest::newRow("all off") << QByteArray("all") << "가"
                             << "동동";
    QTest::newRow("misspelt names turn nothing off") << QByteArray("aways, repeats") << "가동"
                                                     << "동";
}

void CompositionTest::plainInputTurnsTheWorkAroundsOff() {
    QFETCH(QByteArray, plain);
    QFETCH(QString, away);
    QFETCH(QString, repeated);
    qputenv("ELEC_PLAIN_INPUT", plain);
    readPlainInput();
    first->setText("가");
    sendToInputMethod(first, "동");
    keyboardLeaves();
    sendToInputMethod(first, "");
    Composition::countKeyboardLeavesWith(nullptr);
    sendToInputMethod(second, "동");
    Composition::end(second);
    sendToInputMethod(second, "", "동");
    qunsetenv("ELEC_PLAIN_INPUT");
    readPlainInput();
    QCOMPARE(first->text(), away);
    QCOMPARE(second->text(), repeated);
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    CompositionTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "composition_test.moc"
