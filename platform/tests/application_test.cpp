// The application object's rules for its error box: the message as shown and the title
// taken from the executable's file name.

#include "platform/application.h"

#include <QTest>

// Qt Test runs messageRule and titleRule once for each row their _data slots add; a failed
// comparison ends that row alone.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void messageRule_data();
    void messageRule();
    void titleRule_data();
    void titleRule();
    void theProgramsOwnTitle();
};

void ApplicationTest::messageRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Disk full"
                            << "Disk full.";
    QTest::newRow("digit") << "Error 7"
                           << "Error 7.";
    QTest::newRow("Korean") << "실패"
                            << "실패.";
    // The slash (U+002F) directly follows the period (U+002E), so this row holds the lower edge of
    // the endings that gain a period.
    QTest::newRow("slash sorts after the period") << "a/"
                                                  << "a/.";
    QTest::newRow("period") << "Done."
                            << "Done.";
    QTest::newRow("exclamation") << "Stop!"
                                 << "Stop!";
    // The hyphen (U+002D) directly precedes the period and gains none; with the slash row it pins
    // the edge from both sides.
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("space") << "trailing "
                           << "trailing ";
    // With no last character to judge, the message stays empty instead of becoming a lone period.
    QTest::newRow("empty") << ""
                           << "";
}

void ApplicationTest::messageRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(messageForDisplay(message), shown);
}

void ApplicationTest::titleRule_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    // The folders go, and a small first letter is not raised.
    QTest::newRow("program") << "/usr/bin/elec-worklist"
                             << "elec-worklist";
    QTest::newRow("extension") << "C:/Tools/Project1.exe"
                               << "Project1";
    // The name is cut at its first dot, leaving MyTool, and letters after the first turn small:
    // Mytool.
    QTest::newRow("first dot") << "MyTool.v2.bin"
                               << "Mytool";
    QTest::newRow("capitals") << "ELEC"
                              << "Elec";
}

void ApplicationTest::titleRule() {
    QFETCH(QString, file);
    QFETCH(QString, title);
    QCOMPARE(titleFromFileName(file), title);
}

void ApplicationTest::theProgramsOwnTitle() {
    // This expects the test's executable to be named application_test; renaming the build target
    // breaks it.
    QCOMPARE(Application->Title(), QString("application_test"));
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "application_test.moc"
