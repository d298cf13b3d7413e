// Korean typed through an input method: a syllable still being composed when the user
// clicks a button or another field is committed into its field before any handler reads
// it, and is filed exactly once.

#include "form_driver.h"
#include "test_main.h"

#include <QInputMethodEvent>
#include <QLineEdit>

using namespace driver;

class KoreanInputTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form = showForm(); }
    void cleanup() { form.reset(); }

    void composingFreeTextThenFiling();
    void composingInAChoiceFieldThenFiling();
    void composingThenClickingAnotherField();
    void anInputMethodThatCommitsItselfIsNotDoubled();

private:
    // What an input method sends: committed text and the syllable being composed.
    static void compose(const QString& committed, const QString& composing) {
        QInputMethodEvent event(composing, {});
        event.setCommitString(committed);
        QApplication::sendEvent(QApplication::focusObject(), &event);
    }
    std::unique_ptr<TForm1> form;
};

void KoreanInputTest::composingFreeTextThenFiling() {
    click(form->Edit1);
    compose("", "ㄱ");
    compose("", "교");
    compose("교", "체");
    QCOMPARE(form->Edit1->text(), QString("교"));
    click(form->Button3);
    QCOMPARE(entries(form->ListBox1), QStringList{"교체"});
    QCOMPARE(entries(form->ListBox2), QStringList{"교체"});
    QCOMPARE(form->Edit1->text(), QString("교체"));
}

void KoreanInputTest::composingInAChoiceFieldThenFiling() {
    typeInto(form->ComboBox1, "");
    QCOMPARE(QApplication::focusWidget(), form->ComboBox1);
    compose("본", "관");
    click(form->Button4);
    QCOMPARE(form->ComboBox1->currentText(), QString("본관"));
    QCOMPARE(entries(form->ListBox1), QStringList{"본관    FL 32w 형광등    * ComboBox3 EA "});
}

void KoreanInputTest::composingThenClickingAnotherField() {
    click(form->Edit1);
    compose("", "등");
    QTest::mouseClick(form->ComboBox3->lineEdit(), Qt::LeftButton);
    QCOMPARE(form->Edit1->text(), QString("등"));
    click(form->Button3);
    QCOMPARE(entries(form->ListBox1), QStringList{"등"});
}

void KoreanInputTest::anInputMethodThatCommitsItselfIsNotDoubled() {
    click(form->Edit1);
    compose("", "램");
    compose("램", ""); // the input method commits before the focus moves
    click(form->Button3);
    QCOMPARE(entries(form->ListBox1), QStringList{"램"});
    QCOMPARE(form->Edit1->text(), QString("램"));
}

WINDOW_TEST_MAIN(KoreanInputTest)
#include "korean_input_test.moc"
