// Failures inside event handlers: shown in one error box while the window goes on.

#include "form_driver.h"
#include "test_main.h"
#include "window_roles.h"

#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <utility>

using namespace driver;

class FailureTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form = showForm(); }
    void cleanup() {
        form.reset();
        // Only the test that throws past every handler's guard reaches the last net.
        QCOMPARE(Application->EscapedFailures(), escapedOnPurpose);
    }

    void handlerFailureShowsOneBoxAndTheWindowGoesOn_data();
    void handlerFailureShowsOneBoxAndTheWindowGoesOn();
    void failureOutsideAnyHandlerIsShownByTheLastNet_data();
    void failureOutsideAnyHandlerIsShownByTheLastNet();
    void aFailureOnEveryTickShowsOneBoxAtATime_data();
    void aFailureOnEveryTickShowsOneBoxAtATime();

private:
    std::unique_ptr<TForm1> form;
    int escapedOnPurpose = 0;
};

using Thrower = std::function<void()>;
Q_DECLARE_METATYPE(Thrower)

// A handler that fails, bound to a control's event the way the layout binds the form's own
// handlers (by signal and slot name) and run under the same guard.
class FailingHandler : public QObject {
    Q_OBJECT

public:
    explicit FailingHandler(Thrower fail) : fail_(std::move(fail)) {}

public slots:
    void Click() { RunHandler(fail_); }

private:
    Thrower fail_;
};

void FailureTest::handlerFailureShowsOneBoxAndTheWindowGoesOn_data() {
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<Thrower>("fail");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("message");
    const Thrower exception = [] { throw Exception("목록을 채울 수 없습니다"); };
    const Thrower derived = [] {
        struct EListError : Exception {
            using Exception::Exception;
        };
        throw EListError("List index out of bounds (3)");
    };
    const Thrower abort = [] { throw EAbort("never shown"); };
    const Thrower standard = [] { throw std::runtime_error("not ours"); };
    const Thrower plain = [] { throw 42; };
    for (const auto& [sender, signal] : {std::pair{"file button", SIGNAL(clicked())},
                                         std::pair{"free-text box", SIGNAL(Click())}}) {
        QTest::addRow("%s: Exception", sender)
            << sender << signal << exception << 1 << "목록을 채울 수 없습니다.";
        QTest::addRow("%s: derived", sender)
            << sender << signal << derived << 1 << "List index out of bounds (3)";
        QTest::addRow("%s: EAbort is silent", sender) << sender << signal << abort << 0 << "";
        QTest::addRow("%s: standard library", sender) << sender << signal << standard << 1 << "";
        QTest::addRow("%s: not a class", sender) << sender << signal << plain << 1 << "";
    }
}

void FailureTest::handlerFailureShowsOneBoxAndTheWindowGoesOn() {
    QFETCH(QString, sender);
    QFETCH(QString, signal);
    QFETCH(Thrower, fail);
    QFETCH(int, boxes);
    QFETCH(QString, message);
    QWidget* target = control(*form, sender);
    QVERIFY(target);
    // A second handler of the event fails after the form's own one has run.
    FailingHandler handler(fail);
    QVERIFY(connect(target, signal.toLatin1().constData(), &handler, SLOT(Click())));
    const int escapedBefore = Application->EscapedFailures();
    {
        ModalWatcher watcher;
        click(target);
        // The box is modal: the click returns once it has been shown and closed.
        QCOMPARE(watcher.boxes.size(), boxes);
        if (boxes) {
            QCOMPARE(watcher.boxes[0].text, message);
            QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(watcher.boxes[0].title, QString("failure_test"));
        }
    }
    // Caught where it arose: nothing reached the message loop's last net.
    QCOMPARE(Application->EscapedFailures(), escapedBefore);
    target->disconnect(&handler);
    QVERIFY(form->isVisible());
    click(control<TButton>(*form, "file button"));
    QCOMPARE(control<TListBox>(*form, "complaint record")->count(),
             sender == "file button" ? 2 : 1);
    QCOMPARE(control<TListBox>(*form, "work pool")->count(),
             control<TListBox>(*form, "complaint record")->count());
}

// An object whose event handling throws with no guard of its own, as code that overrides
// event() without RunHandler would: the failure unwinds into the message loop.
class UnguardedReceiver : public QObject {
public:
    explicit UnguardedReceiver(Thrower fail) : fail_(std::move(fail)) {}
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            fail_();
            return true;
        }
        return QObject::event(event);
    }

private:
    Thrower fail_;
};

void FailureTest::failureOutsideAnyHandlerIsShownByTheLastNet_data() {
    QTest::addColumn<Thrower>("fail");
    QTest::addColumn<QString>("message");
    QTest::newRow("Exception") << Thrower([] { throw Exception("목록을 채울 수 없습니다"); })
                               << "목록을 채울 수 없습니다.";
    QTest::newRow("standard library")
        << Thrower([] { throw std::runtime_error("not ours"); }) << "";
}

void FailureTest::failureOutsideAnyHandlerIsShownByTheLastNet() {
    QFETCH(Thrower, fail);
    QFETCH(QString, message);
    UnguardedReceiver receiver(fail);
    const int escapedBefore = Application->EscapedFailures();
    {
        ModalWatcher watcher;
        // Posted, so that the message loop, not this test, delivers it.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QTRY_COMPARE(Application->EscapedFailures(), escapedBefore + 1);
        QTRY_COMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes[0].text, message);
        QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    }
    ++escapedOnPurpose;
    // The loop went on: the window still files.
    QVERIFY(form->isVisible());
    click(control<TButton>(*form, "file button"));
    QCOMPARE(control<TListBox>(*form, "complaint record")->count(), 1);
}

// Fails on every tick of a timer, its handler run under RunHandler or, like code with no guard
// of its own, not. Each tick is an event posted to it: Qt fires no timer again while its own
// handler still runs (as it does while that handler's box is open), but delivers other events,
// posted ones and other timers, in the box's event loop (Qt 6.4.2).
class FailingTicker : public QObject {
public:
    explicit FailingTicker(bool guarded) : guarded_(guarded) {
        connect(&timer_, &QTimer::timeout, this,
                [this] { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); });
        timer_.start(10);
    }
    void stop() {
        timer_.stop();
        QCoreApplication::removePostedEvents(this, QEvent::User);
    }
    int ticks = 0;

    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++ticks;
        const auto fail = [] { throw Exception("기록할 수 없습니다"); };
        if (guarded_)
            RunHandler(fail);
        else
            fail();
        return true;
    }

private:
    QTimer timer_;
    bool guarded_;
};

QList<QMessageBox*> openBoxes() {
    QList<QMessageBox*> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            open.append(box);
    }
    return open;
}

void FailureTest::aFailureOnEveryTickShowsOneBoxAtATime_data() {
    QTest::addColumn<bool>("guarded");
    QTest::newRow("handler under RunHandler") << true;
    QTest::newRow("no guard: the last net") << false;
}

// The box runs an event loop of its own, in which the ticks go on; this test's own checks run
// there too, on a timer, as the test function waits outside every box.
void FailureTest::aFailureOnEveryTickShowsOneBoxAtATime() {
    QFETCH(bool, guarded);
    constexpr int failuresWhileOpen = 5;
    const int escapedBefore = Application->EscapedFailures();
    const int unshownBefore = Application->UnshownFailures();
    enum Stage { FirstBox, WhileOpen, NextBox, Done } stage = FirstBox;
    int ticksAtOpen = 0;
    int mostOpen = 0;
    int boxesShown = 0;
    QStringList texts;
    bool modalIsTheBox = true;
    FailingTicker ticker(guarded);
    const auto closeAll = [] {
        for (QMessageBox* box : openBoxes())
            box->done(QMessageBox::Ok);
    };
    QTimer checker;
    connect(&checker, &QTimer::timeout, [&] {
        const QList<QMessageBox*> open = openBoxes();
        mostOpen = std::max(mostOpen, int(open.size()));
        if (open.size() == 1) {
            modalIsTheBox = modalIsTheBox && QApplication::activeModalWidget() == open.first();
            texts.append(open.first()->text());
        }
        if (stage == FirstBox && !open.isEmpty()) {
            ++boxesShown;
            ticksAtOpen = ticker.ticks;
            stage = WhileOpen;
        } else if (stage == WhileOpen &&
                   (ticker.ticks >= ticksAtOpen + failuresWhileOpen || open.size() > 1)) {
            // Closing the box lets the next failure show one again.
            closeAll();
            stage = NextBox;
        } else if (stage == NextBox && !open.isEmpty()) {
            ++boxesShown;
            ticker.stop();
            closeAll();
            stage = Done;
        }
    });
    checker.start(20);
    QTRY_COMPARE_WITH_TIMEOUT(stage, Done, 20000);
    QTRY_VERIFY(openBoxes().isEmpty());
    checker.stop();
    escapedOnPurpose += Application->EscapedFailures() - escapedBefore;
    QCOMPARE(mostOpen, 1);
    QVERIFY(modalIsTheBox);
    QCOMPARE(boxesShown, 2);
    texts.removeDuplicates();
    QCOMPARE(texts, QStringList{"기록할 수 없습니다."});
    QVERIFY(ticker.ticks >= boxesShown + failuresWhileOpen);
    // Nothing lost: every failure was shown or counted.
    QCOMPARE(Application->UnshownFailures() - unshownBefore, ticker.ticks - boxesShown);
    QCOMPARE(Application->EscapedFailures() - escapedBefore, guarded ? 0 : ticker.ticks);
}

WINDOW_TEST_MAIN(FailureTest)
#include "failure_test.moc"
