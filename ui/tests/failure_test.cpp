// Failures inside event handlers: shown in one error box while the window goes on.

#include "form_driver.h"
#include "test_main.h"
#include "window_roles.h"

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

WINDOW_TEST_MAIN(FailureTest)
#include "failure_test.moc"
