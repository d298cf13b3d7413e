// The program's entry. Each case runs in a process of its own (see CMakeLists.txt), since
// the first form an application creates stays its main form.

#include "entry.h"
#include "form_driver.h"
#include "test_main.h"

#include <QTimer>
#include <stdexcept>

using namespace driver;

struct FailingForm : TForm {
    FailingForm() { throw Exception("창을 만들 수 없습니다"); }
};
struct ForeignFailingForm : TForm {
    ForeignFailingForm() { throw std::runtime_error("not ours"); }
};

class EntryTest : public QObject {
    Q_OBJECT

private slots:
    void closingTheWindowEndsTheProgramWithZero();
    void failureWhileCreatingTheFormIsShownOnce();
    void foreignFailureIsShownWithAnEmptyMessage();
};

void EntryTest::closingTheWindowEndsTheProgramWithZero() {
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (!Form1 || !Form1->isVisible())
            return;
        click(Form1->Button4); // the lists hold something when the window closes
        Form1->close();
    });
    closer.start(50);
    ModalWatcher watcher;
    // The entry returns 0 whatever happens; that the built program, its window closed by the
    // window manager, ends by itself with 0 is checked from outside (outside/test_closing.py).
    QCOMPARE(RunApplication(Form1), 0);
    QVERIFY(Form1);
    QCOMPARE(Application->MainForm.data(), static_cast<QWidget*>(Form1));
    QCOMPARE(Form1->ListBox1->count(), 1);
    QVERIFY(watcher.boxes.isEmpty());
}

void EntryTest::failureWhileCreatingTheFormIsShownOnce() {
    ModalWatcher watcher;
    FailingForm* form = nullptr;
    QCOMPARE(RunApplication(form), 0);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].text, QString("창을 만들 수 없습니다."));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes[0].title, QString("entry_test"));
    QVERIFY(!form);
}

void EntryTest::foreignFailureIsShownWithAnEmptyMessage() {
    ModalWatcher watcher;
    ForeignFailingForm* form = nullptr;
    QCOMPARE(RunApplication(form), 0);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].text, QString());
}

WINDOW_TEST_MAIN(EntryTest)
#include "entry_test.moc"
