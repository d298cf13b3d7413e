// Failures inside event handlers: shown in one error box while the window goes on.

#include "form_driver.h"
#include "test_main.h"

#include <stdexcept>

using namespace driver;

class FailureTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form = showForm(); }
    void cleanup() { form.reset(); }

    void handlerFailureShowsOneBoxAndTheWindowGoesOn_data();
    void handlerFailureShowsOneBoxAndTheWindowGoesOn();
    void messageRule_data();
    void messageRule();
    void titleRule_data();
    void titleRule();

private:
    std::unique_ptr<TForm1> form;
};

using Thrower = std::function<void()>;
Q_DECLARE_METATYPE(Thrower)

void FailureTest::handlerFailureShowsOneBoxAndTheWindowGoesOn_data() {
    QTest::addColumn<Thrower>("fail");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("message");
    QTest::newRow("Exception") << Thrower([] { throw Exception("목록을 채울 수 없습니다"); }) << 1
                               << "목록을 채울 수 없습니다.";
    QTest::newRow("derived") << Thrower([] {
        struct EListError : Exception {
            using Exception::Exception;
        };
        throw EListError("List index out of bounds (3)");
    }) << 1 << "List index out of bounds (3)";
    QTest::newRow("EAbort is silent") << Thrower([] { throw EAbort("never shown"); }) << 0 << "";
    QTest::newRow("foreign") << Thrower([] { throw std::runtime_error("not ours"); }) << 1 << "";
}

void FailureTest::handlerFailureShowsOneBoxAndTheWindowGoesOn() {
    QFETCH(Thrower, fail);
    QFETCH(int, boxes);
    QFETCH(QString, message);
    // A second receiver of the click fails after the form's own handler has run.
    auto connection = connect(form->Button4, &QPushButton::clicked, form.get(), fail);
    {
        ModalWatcher watcher;
        click(form->Button4);
        QTRY_COMPARE(watcher.boxes.size(), boxes);
        QTest::qWait(100);
        QCOMPARE(watcher.boxes.size(), boxes);
        if (boxes) {
            QCOMPARE(watcher.boxes[0].text, message);
            QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(watcher.boxes[0].title, QString("failure_test"));
        }
    }
    disconnect(connection);
    QVERIFY(form->isVisible());
    click(form->Button4);
    QCOMPARE(form->ListBox1->count(), 2);
    QCOMPARE(form->ListBox2->count(), 2);
}

void FailureTest::messageRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Disk full"
                            << "Disk full.";
    QTest::newRow("digit") << "Error 7"
                           << "Error 7.";
    QTest::newRow("Korean") << "실패"
                            << "실패.";
    QTest::newRow("slash sorts after the period") << "a/"
                                                  << "a/.";
    QTest::newRow("period") << "Done."
                            << "Done.";
    QTest::newRow("exclamation") << "Stop!"
                                 << "Stop!";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("space") << "trailing "
                           << "trailing ";
    QTest::newRow("empty") << ""
                           << "";
}

void FailureTest::messageRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(messageForDisplay(message), shown);
}

void FailureTest::titleRule_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("program") << "/usr/bin/elec-worklist"
                             << "elec-worklist";
    QTest::newRow("extension") << "C:/Tools/Project1.exe"
                               << "Project1";
    QTest::newRow("first dot") << "MyTool.v2.bin"
                               << "Mytool";
    QTest::newRow("capitals") << "ELEC"
                              << "Elec";
}

void FailureTest::titleRule() {
    QFETCH(QString, file);
    QFETCH(QString, title);
    QCOMPARE(titleFromFileName(file), title);
}

WINDOW_TEST_MAIN(FailureTest)
#include "failure_test.moc"
