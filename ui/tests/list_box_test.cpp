// The list boxes of the real window: an entry too long for its row is still whole for
// everything that reads it, the input method staying on in a list, and a selection that the
// user can move but not empty. (Type-ahead through the input method: platform/tests.)

#include "form_driver.h"
#include "test_main.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>

using namespace driver;

namespace {

QString selectedText(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.size() == 1 ? selected.front()->text() : QString();
}

// What an input method asks of the focused control before it sends any text there.
bool inputMethodOnInFocus() {
    QObject* focused = QGuiApplication::focusObject();
    if (!focused)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focused, &query);
    return query.value(Qt::ImEnabled).toBool();
}

} // namespace

class ListBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        form = showForm();
        QApplication::setKeyboardInputInterval(defaultInterval);
    }
    void cleanup() {
        QApplication::setKeyboardInputInterval(defaultInterval);
        form.reset();
    }

    void cutRowStillCarriesTheWholeEntry();
    void inputMethodStaysOnInTheList();
    void selectionMovesButIsNeverEmptiedByTheUser_data();
    void selectionMovesButIsNeverEmptiedByTheUser();

private:
    void fileFreeText(const QString& text) {
        QApplication::clipboard()->setText(text);
        click(form->Edit1);
        QTest::keyClick(form->Edit1, Qt::Key_V, Qt::ControlModifier);
        click(form->Button3);
    }
    const int defaultInterval = QApplication::keyboardInputInterval();
    std::unique_ptr<TForm1> form;
};

void ListBoxTest::cutRowStillCarriesTheWholeEntry() {
    // Far longer than a row: drawn cut, with an ellipsis.
    const QString text = QString(1'000'000, QChar(u'형')) + "끝";
    fileFreeText(text);
    QCOMPARE(entries(form->ListBox1), QStringList{text});
    QCOMPARE(entries(form->ListBox2), QStringList{text});

    clickEntry(form->ListBox2, 0);
    click(form->Button6);
    QCOMPARE(entries(form->ListBox3), QStringList{text});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->ListBox3);
    QVERIFY(list && list->childCount() == 1);
    QCOMPARE(list->child(0)->text(QAccessible::Name), text);

    clickEntry(form->ListBox3, 0);
    click(form->Button8);
    QCOMPARE(entries(form->ListBox2), QStringList{text});
    QCOMPARE(entries(form->ListBox3), QStringList{});
    QCOMPARE(
        QAccessible::queryAccessibleInterface(form->ListBox2)->child(0)->text(QAccessible::Name),
        text);
    // Type-ahead reads the entries themselves: 형형… begins the long one, 형광 only the next.
    fileFreeText("형광등");
    QApplication::setKeyboardInputInterval(60'000);
    form->ListBox1->setFocus();
    typeText(form->ListBox1, "형형");
    QCOMPARE(form->ListBox1->selectedItems(), QList<QListWidgetItem*>{form->ListBox1->item(0)});
    // A pause: a short interval, waited out; the next search starts afresh.
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    QApplication::setKeyboardInputInterval(20);
    QTRY_VERIFY(sinceLastKey.hasExpired(20));
    typeText(form->ListBox1, "형");
    QApplication::setKeyboardInputInterval(60'000);
    typeText(form->ListBox1, "광");
    QCOMPARE(form->ListBox1->selectedItems(), QList<QListWidgetItem*>{form->ListBox1->item(1)});
}

void ListBoxTest::inputMethodStaysOnInTheList() {
    for (const QString& text : QStringList{"가동 1", "나동 2"})
        fileFreeText(text);
    click(form->Edit1);
    QVERIFY(inputMethodOnInFocus());
    clickBelowEntries(form->ListBox2);
    QCOMPARE(QApplication::focusWidget(), form->ListBox2);
    QVERIFY(inputMethodOnInFocus());
    // Qt turns the input method off in a view when its current entry changes.
    clickEntry(form->ListBox2, 1);
    QVERIFY(inputMethodOnInFocus());
    QTest::keyClick(form->ListBox2, Qt::Key_Up);
    QCOMPARE(selectedText(form->ListBox2), QString("가동 1"));
    QVERIFY(inputMethodOnInFocus());
}

void ListBoxTest::selectionMovesButIsNeverEmptiedByTheUser_data() {
    using Action = std::function<void(QListWidget*)>;
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("selected");
    const auto ctrlClickEntry = [](int row) {
        return [row](QListWidget* list) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(list->item(row)).center());
        };
    };
    QTest::newRow("ctrl+click on the selected entry") << Action(ctrlClickEntry(1)) << "나동 2";
    QTest::newRow("ctrl+space on the selected entry") << Action([](QListWidget* list) {
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    }) << "나동 2";
    QTest::newRow("click below the entries") << Action(clickBelowEntries) << "나동 2";
    QTest::newRow("ctrl+click below the entries") << Action([](QListWidget* list) {
        const QRect area = list->viewport()->rect();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          {area.center().x(), area.bottom() - 2});
    }) << "나동 2";
    QTest::newRow("ctrl+click on another entry") << Action(ctrlClickEntry(0)) << "가동 1";
    QTest::newRow("ctrl+up, then ctrl+space") << Action([](QListWidget* list) {
        QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    }) << "가동 1";
    QTest::newRow("click on another entry")
        << Action([](QListWidget* list) { clickEntry(list, 2); }) << "다동 3";
}

void ListBoxTest::selectionMovesButIsNeverEmptiedByTheUser() {
    using Action = std::function<void(QListWidget*)>;
    QFETCH(Action, action);
    QFETCH(QString, selected);
    for (const QString& text : QStringList{"가동 1", "나동 2", "다동 3"})
        fileFreeText(text);
    clickEntry(form->ListBox2, 1);
    QCOMPARE(selectedText(form->ListBox2), QString("나동 2"));

    action(form->ListBox2);
    QCOMPARE(selectedText(form->ListBox2), selected);
    // The move takes the selected entry; the program then leaves the pool without one.
    click(form->Button6);
    QCOMPARE(entries(form->ListBox3), QStringList{selected});
    QCOMPARE(form->ListBox2->selectedItems().size(), 0);
}

WINDOW_TEST_MAIN(ListBoxTest)
#include "list_box_test.moc"
