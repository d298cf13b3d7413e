// What a screen reader announces: each field and list by a Korean name of what it is,
// each button by its caption with a description of what it does.

#include "form_driver.h"
#include "test_main.h"

#include <QAccessible>

using namespace driver;

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { form = showForm(); }
    void cleanupTestCase() { form.reset(); }

    void fieldsAndListsAreNamed_data();
    void fieldsAndListsAreNamed();
    void buttonsAreNamedAndDescribed_data();
    void buttonsAreNamedAndDescribed();
    void aChoiceFieldStillReadsItsText();

private:
    QAccessibleInterface* announced(const QString& name) {
        auto* control = form->findChild<QWidget*>(name);
        return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    }
    std::unique_ptr<TForm1> form;
};

void AccessibilityTest::fieldsAndListsAreNamed_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::newRow("building") << "ComboBox1"
                              << "건물" << QAccessible::ComboBox;
    QTest::newRow("floor") << "ComboBox4"
                           << "층" << QAccessible::ComboBox;
    QTest::newRow("room") << "ComboBox5"
                          << "호실" << QAccessible::ComboBox;
    QTest::newRow("item") << "ComboBox2"
                          << "민원사항" << QAccessible::ComboBox;
    QTest::newRow("count") << "ComboBox3"
                           << "갯수" << QAccessible::ComboBox;
    QTest::newRow("free text") << "Edit1"
                               << "별도 입력" << QAccessible::EditableText;
    QTest::newRow("record") << "ListBox1"
                            << "민원내역" << QAccessible::List;
    QTest::newRow("pool") << "ListBox2"
                          << "작업 대상" << QAccessible::List;
    QTest::newRow("selection") << "ListBox3"
                               << "작업 선택" << QAccessible::List;
}

void AccessibilityTest::fieldsAndListsAreNamed() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QAccessibleInterface* face = announced(control);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), name);
    QCOMPARE(face->role(), role);
}

void AccessibilityTest::buttonsAreNamedAndDescribed_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("file") << "Button4"
                          << "확 인"
                          << "고른 건물, 층, 호실, 민원사항, 갯수로 민원 한 줄을 만들어 민원내역과 "
                             "작업 대상에 넣습니다";
    QTest::newRow("free text") << "Button3"
                               << "확 인"
                               << "별도 입력의 내용을 민원내역과 작업 대상에 넣습니다";
    QTest::newRow("reset") << "Button5"
                           << "민원 리셋"
                           << "민원내역, 작업 대상, 작업 선택과 모든 입력 칸을 비웁니다";
    QTest::newRow("print") << "Button2"
                           << "인쇄"
                           << "인쇄 대화 상자를 엽니다";
    QTest::newRow(">") << "Button6"
                       << ">"
                       << "작업 대상에서 고른 항목을 작업 선택 끝으로 옮깁니다";
    QTest::newRow("<") << "Button8"
                       << "<"
                       << "작업 선택에서 고른 항목을 작업 대상 끝으로 되돌립니다";
}

void AccessibilityTest::buttonsAreNamedAndDescribed() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QAccessibleInterface* face = announced(control);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Button);
    QCOMPARE(face->text(QAccessible::Name), name);
    QCOMPARE(face->text(QAccessible::Description), description);
}

void AccessibilityTest::aChoiceFieldStillReadsItsText() {
    QCOMPARE(announced("ComboBox2")->text(QAccessible::Value), QString("FL 32w 형광등"));
    QCOMPARE(announced("ComboBox3")->text(QAccessible::Value), QString("ComboBox3"));
}

WINDOW_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
