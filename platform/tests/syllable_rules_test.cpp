// Each rule of what becomes of a syllable names the test that guards it: that test passes, and
// fails with the rule's work-around turned off (ELEC_PLAIN_INPUT), so a rule nothing checks, or
// a guard that names a test that is not there, shows here.

#include "platform/input_fixes.h"
#include "platform/syllable_rules.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

class SyllableRulesTest : public QObject {
    Q_OBJECT

private slots:
    void eachRuleIsGuarded_data();
    void eachRuleIsGuarded();
};

namespace {

// The guard's program (built beside this one) run on its one function; its exit code.
int runGuard(const QStringList& guard, const QByteArray& plainInput, QString* output) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ELEC_PLAIN_INPUT", QString::fromLatin1(plainInput));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationDirPath() + "/" + guard[0], {guard[1]});
    if (!program.waitForFinished(300'000))
        return -1;
    *output = QString::fromLocal8Bit(program.readAll());
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

} // namespace

void SyllableRulesTest::eachRuleIsGuarded_data() {
    QTest::addColumn<QString>("guard");
    QTest::addColumn<int>("fix");
    for (std::size_t i = 0; i < syllableRules.size(); ++i) {
        const SyllableRule& rule = syllableRules[i];
        QTest::addRow("row %zu: %s", i + 1, rule.guard)
            << QString::fromLatin1(rule.guard) << static_cast<int>(rule.fix);
    }
}

void SyllableRulesTest::eachRuleIsGuarded() {
    QFETCH(QString, guard);
    QFETCH(int, fix);
    const QStringList parts = guard.split(' ');
    QCOMPARE(parts.size(), 2);
    QString output;
    QVERIFY2(runGuard(parts, "", &output) == 0, qPrintable("fails as it is:\n" + output));
    if (fix == static_cast<int>(InputFix::Count))
        return; // a rule no switch turns off
    const char* name = inputFixName(static_cast<InputFix>(fix));
    QVERIFY2(runGuard(parts, name, &output) != 0,
             qPrintable(QString("passes with \"%1\" off").arg(name)));
}

QTEST_GUILESS_MAIN(SyllableRulesTest)
#include "syllable_rules_test.moc"
