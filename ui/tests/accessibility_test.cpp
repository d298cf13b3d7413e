// What a screen reader announces: each field and list by a Korean name of what it is,
// each button by its caption with a description of what it does.

#include "form_driver.h"
#include "test_main.h"
#include "window_roles.h"

#include <QAccessible>

using namespace driver;

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so all tests share one window and see what earlier ones
    // left in it.
    void initTestCase() { form = showForm(); }
    void cleanupTestCase() { form.reset(); }

    void everyControlIsNamedAndDescribed_data();
    void everyControlIsNamedAndDescribed();
    void aChoiceFieldStillReadsItsText();

private:
    // Null when the form has no such child or Qt offers no interface for it. Qt owns the
    // interface, so callers must not delete it.
    QAccessibleInterface* announced(const QString& name) {
        auto* control = form->findChild<QWidget*>(name);
        return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    }
    std::unique_ptr<TForm1> form;
};

// The accessible role each kind of control is announced with.
QAccessible::Role announcedRole(const QString& role) {
    // The role's last word decides, and the leading space makes it a whole word: a role ending in
    // "textbox" would not match " box".
    if (role.endsWith(" field"))
        return QAccessible::ComboBox;
    if (role.endsWith(" box"))
        return QAccessible::EditableText;
    if (role.endsWith(" button"))
        return QAccessible::Button;
    // Whatever matched no ending is expected to be a list, so a new kind of control needs its own
    // branch above.
    return QAccessible::List;
}

void AccessibilityTest::everyControlIsNamedAndDescribed_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QAccessible::Role>("role");
    for (const WindowRole& known : windowRoles()) {
        // The role names the row, so a failure tells which control it concerns. Values are
        // streamed in the order the columns were added.
        QTest::newRow(qPrintable(known.role))
            << known.objectName << known.name << known.description << announcedRole(known.role);
    }
}

void AccessibilityTest::everyControlIsNamedAndDescribed() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QAccessible::Role, role);
    QAccessibleInterface* face = announced(control);
    // Ends this row on null, before the lines below dereference it.
    QVERIFY(face);
    QCOMPARE(face->role(), role);
    QCOMPARE(face->text(QAccessible::Name), name);
    QCOMPARE(face->text(QAccessible::Description), description);
}

void AccessibilityTest::aChoiceFieldStillReadsItsText() {
    // An accessible name must not hide the field's content. These are the texts the window holds
    // as the test runs.
    QCOMPARE(announced("ComboBox2")->text(QAccessible::Value), QString("FL 32w 형광등"));
    QCOMPARE(announced("ComboBox3")->text(QAccessible::Value), QString("ComboBox3"));
}

WINDOW_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
