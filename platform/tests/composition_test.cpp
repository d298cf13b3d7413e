// The application's one record of the syllable an input method composes. For each input
// method event as ibus and fcitx5 send it: whether it reaches its control (a repeated commit
// does not), whether it commits the syllable composed there, which a list's search has
// followed already, or new text, and which control shows a syllable after it.

#include "platform/application.h"
#include "platform/composition.h"
#include "platform/edit.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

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
    // Before any X event: offscreen, the record sees none until the test hands it some.
    void withoutTheXServersKeysAClearedSyllableIsGone();
    void aSyllableTakenAwayWithoutAKeyIsKept_data();
    void aSyllableTakenAwayWithoutAKeyIsKept();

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
    QTest::newRow("ibus-hangul repeats Qt's commit in the next control") << QList<Step>{
        {"first", "동", "", true, false, "first"}, {"first", "", "동", true, true, ""},
        {"second", "", "", true, false, ""},       {"second", "", "동", false, false, ""},
        {"second", "", "동", true, false, ""},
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
    // Its repeat is dropped in the next control; typing there goes on as usual.
    QInputMethodEvent repeat;
    repeat.setCommitString("동");
    QCoreApplication::sendEvent(second, &repeat);
    QCOMPARE(second->text(), QString());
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

// Hands the record an X event of the given type, as the X connection would.
void xEvent(quint8 type) {
    std::array<quint8, 32> event{};
    event[0] = type;
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", event.data(),
                                                            &result);
}

constexpr quint8 xKeyPress = 2;
constexpr quint8 xMotion = 6;

void sendPreedit(QWidget* to, const QString& preedit) {
    QInputMethodEvent event(preedit, {});
    QCoreApplication::sendEvent(to, &event);
}

} // namespace

// An input method clears the syllable in a field, without committing it, when another
// program's window takes the keyboard; a user clears one with a key. Where the X server's
// keys are seen, a syllable cleared with no key pressed since it showed stays in its field.
void CompositionTest::aSyllableTakenAwayWithoutAKeyIsKept_data() {
    QTest::addColumn<bool>("keyPressed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("another window takes the keyboard") << false << "가동";
    QTest::newRow("Backspace") << true << "가";
}

void CompositionTest::aSyllableTakenAwayWithoutAKeyIsKept() {
    QFETCH(bool, keyPressed);
    QFETCH(QString, kept);
    xEvent(xMotion);
    first->setText("가");
    xEvent(xKeyPress); // a key before the syllable showed says nothing of its end
    sendPreedit(first, "도");
    sendPreedit(first, "동");
    if (keyPressed)
        xEvent(xKeyPress);
    sendPreedit(first, "");
    sendPreedit(first, ""); // ibus clears it more than once
    QCOMPARE(first->text(), kept);
    QVERIFY(!Composition::composing(first));
    // The next syllable is typed as usual, and its clearing after a key too.
    xEvent(xKeyPress);
    sendPreedit(first, "ㄴ");
    xEvent(xKeyPress);
    sendPreedit(first, "");
    QCOMPARE(first->text(), kept);
}

// Without the X server's events nothing tells a key from none (Wayland, or here offscreen):
// a cleared syllable is gone, as the input method meant it when the user pressed Backspace.
void CompositionTest::withoutTheXServersKeysAClearedSyllableIsGone() {
    first->setText("가");
    sendPreedit(first, "동");
    sendPreedit(first, "");
    QCOMPARE(first->text(), QString("가"));
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    CompositionTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "composition_test.moc"
