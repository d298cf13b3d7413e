// A button acts on what the fields show, however Qt presses it: a syllable still being
// composed is ended where it is before the button's handler reads the fields. No input method
// runs on the offscreen platform, so the test sends what one sends; the ways in through real
// input methods and AT-SPI are tested from outside (outside/test_actions_while_composing.py).

#include "form_driver.h"
#include "test_main.h"
#include "window_roles.h"

#include <QAccessible>
#include <QInputMethodEvent>

using namespace driver;

class ButtonPressTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form = showForm(); }
    void cleanup() { form.reset(); }

    void aButtonActsOnTheSyllableBeingComposed_data();
    void aButtonActsOnTheSyllableBeingComposed();

private:
    std::unique_ptr<TForm1> form;
};

using Press = std::function<void(QAbstractButton*)>;
Q_DECLARE_METATYPE(Press)

namespace {

// What an input method sends: committed text and the syllable being composed.
void compose(QObject* to, const QString& committed, const QString& composing) {
    QInputMethodEvent event(composing, {});
    event.setCommitString(committed);
    QApplication::sendEvent(to, &event);
}

} // namespace

// The ways in that leave the focus in the field: Qt's own calls, and the accessible Press
// action (a screen reader's, voice control's), which calls animateClick().
void ButtonPressTest::aButtonActsOnTheSyllableBeingComposed_data() {
    QTest::addColumn<Press>("press");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("filed");
    QTest::addColumn<QString>("left");
    const Press click = [](QAbstractButton* button) { button->click(); };
    const Press animateClick = [](QAbstractButton* button) { button->animateClick(); };
    const Press accessible = [](QAbstractButton* button) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
        QVERIFY(access && access->actionInterface());
        access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    const QString line = complaintLine("본관", "", "", "FL 32w 형광등", "ComboBox3");
    for (const auto& [way, press] :
         {std::pair{"click()", click}, std::pair{"animateClick()", animateClick},
          std::pair{"accessible Press", accessible}}) {
        QTest::addRow("%s: filing from a choice field", way)
            << press << "building field"
            << "file button" << QStringList{line} << "본관";
        QTest::addRow("%s: filing free text", way)
            << press << "free-text box"
            << "free-text file button" << QStringList{"본관"} << "본관";
        QTest::addRow("%s: reset", way) << press << "building field"
                                        << "reset button" << QStringList{} << "";
    }
}

void ButtonPressTest::aButtonActsOnTheSyllableBeingComposed() {
    QFETCH(Press, press);
    QFETCH(QString, field);
    QFETCH(QString, button);
    QFETCH(QStringList, filed);
    QFETCH(QString, left);
    auto* record = control<TListBox>(*form, "complaint record");
    QWidget* typedInto = control(*form, field);
    auto* box = qobject_cast<QComboBox*>(typedInto);
    if (box)
        typeInto(box, "");
    else
        click(typedInto);
    const auto text = [&] {
        return box ? box->currentText() : control<TEdit>(*form, "free-text box")->text();
    };
    QCOMPARE(QApplication::focusWidget(), typedInto);
    compose(typedInto, "", "본");
    compose(typedInto, "본", "관");
    QCOMPARE(text(), QString("본"));
    press(control<TButton>(*form, button));
    QTRY_COMPARE(entries(record), filed);
    QCOMPARE(entries(control<TListBox>(*form, "work pool")), filed);
    QTRY_COMPARE(text(), left);
    // ibus-hangul commits the syllable again after Qt's commit: it stays out of the field.
    compose(QApplication::focusObject(), "관", "");
    QCOMPARE(text(), left);
    QCOMPARE(QApplication::focusWidget(), typedInto);
}

WINDOW_TEST_MAIN(ButtonPressTest)
#include "button_press_test.moc"
