// The list boxes of the real window: an entry too long for its row is still whole for
// everything that reads it, type-ahead through the input method, and a selection that the
// user can move but not empty.

#include "form_driver.h"
#include "platform/list_row_delegate.h"
#include "test_main.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QToolTip>

using namespace driver;

namespace {

// One event from an input method: the syllable it shows as composing and the text it
// commits.
struct ImEvent {
    QString preedit;
    QString commit;
};
// The events one key press makes, whether a pause comes before it, and the entry selected
// after it (empty: none).
struct Key {
    QList<ImEvent> events;
    bool afterPause;
    QString selected;
};

// s k e h d, a pause, e k with the Hangul engine on (2-set layout): 나동, then 다.
// ibus commits a syllable left composing in an event of its own, after clearing it;
// fcitx5 commits it together with the next syllable.
const QList<Key> ibusKeys = {
    {{{"ㄴ", ""}}, false, ""},       {{{"나", ""}}, false, "나동 2"},
    {{{"낟", ""}}, false, "나동 2"}, {{{"", ""}, {"", "나"}, {"도", ""}}, false, "나동 2"},
    {{{"동", ""}}, false, "나동 2"}, {{{"", ""}, {"", "동"}, {"ㄷ", ""}}, true, "나동 2"},
    {{{"다", ""}}, false, "다동 3"},
};
const QList<Key> fcitxKeys = {
    {{{"ㄴ", ""}}, false, ""},       {{{"나", ""}}, false, "나동 2"},
    {{{"낟", ""}}, false, "나동 2"}, {{{"도", "나"}}, false, "나동 2"},
    {{{"동", ""}}, false, "나동 2"}, {{{"ㄷ", "동"}}, true, "나동 2"},
    {{{"다", ""}}, false, "다동 3"},
};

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
    void aCutRowShowsItsEntryAsATooltip();
    void typeAheadFollowsTheInputMethod_data();
    void typeAheadFollowsTheInputMethod();
    void inputMethodStaysOnInTheList();
    void aPauseEndsTheSyllableInTheList();
    void theSyllablesCommitKeepsTheUsersChoice();
    void leavingTheListEndsTheSyllableThere_data();
    void leavingTheListEndsTheSyllableThere();
    void selectionMovesButIsNeverEmptiedByTheUser_data();
    void selectionMovesButIsNeverEmptiedByTheUser();

private:
    void fileFreeText(const QString& text) {
        QApplication::clipboard()->setText(text);
        click(form->Edit1);
        QTest::keyClick(form->Edit1, Qt::Key_V, Qt::ControlModifier);
        click(form->Button3);
    }
    void fileEntries() {
        for (const QString& text : QStringList{"가동 1", "sk 라틴", "나동 2", "다동 3"})
            fileFreeText(text);
    }
    const int defaultInterval = QApplication::keyboardInputInterval();
    std::unique_ptr<TForm1> form;
};

namespace {

void sendInputMethod(const QString& preedit, const QString& commit) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
}

// The text committed into a control, and whether the control had the focus each time.
class CommitLog : public QObject {
public:
    explicit CommitLog(QWidget* control) : control_(control) { control->installEventFilter(this); }
    QStringList commits;
    bool allWhileFocused = true;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
            if (!text.isEmpty()) {
                commits << text;
                allWhileFocused = allWhileFocused && QApplication::focusWidget() == control_;
            }
        }
        return false;
    }

private:
    QWidget* control_;
};

} // namespace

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

// The pointer resting on a row cut short shows its entry, capped so that a megabyte entry
// shows its start at once; a row shown whole shows none.
void ListBoxTest::aCutRowShowsItsEntryAsATooltip() {
    const QString line = QString("가동   305 FL 32w 형광등    * 2 EA ").repeated(4) + "<끝>";
    const QString huge = QString(1'000'000, QChar(u'형'));
    for (const QString& text : {QString("나동 2"), line, huge})
        fileFreeText(text);
    QListWidget* list = form->ListBox1;
    const auto rest = [list](int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
    };
    rest(1);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), "<p style='white-space:pre-wrap'>" + line.toHtmlEscaped() + "</p>");
    rest(2);
    QTRY_COMPARE(QToolTip::text(), "<p style='white-space:pre-wrap'>" +
                                       QString(ListRowDelegate::TooltipLength, QChar(u'형')) +
                                       QChar(0x2026) + "</p>");
    rest(0);
    QTRY_VERIFY(!QToolTip::isVisible());
}

void ListBoxTest::typeAheadFollowsTheInputMethod_data() {
    QTest::addColumn<QList<Key>>("keys");
    QTest::newRow("ibus") << ibusKeys;
    QTest::newRow("fcitx5") << fcitxKeys;
}

void ListBoxTest::typeAheadFollowsTheInputMethod() {
    QFETCH(QList<Key>, keys);
    for (const QString& text : QStringList{"가동 1", "sk 라틴", "나동 2", "다동 3"})
        fileFreeText(text);
    clickBelowEntries(form->ListBox1);
    QCOMPARE(QApplication::focusWidget(), form->ListBox1);
    QCOMPARE(selectedText(form->ListBox1), QString());

    // Keys of one word come well within the interval, however slow the machine; a pause is
    // a short interval waited out.
    QApplication::setKeyboardInputInterval(60'000);
    QElapsedTimer sinceLastKey;
    for (const Key& key : keys) {
        if (key.afterPause) {
            QApplication::setKeyboardInputInterval(50);
            QTRY_VERIFY(sinceLastKey.hasExpired(50));
        }
        for (const ImEvent& sent : key.events) {
            QInputMethodEvent event(sent.preedit, {});
            event.setCommitString(sent.commit);
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
        }
        sinceLastKey.start();
        QApplication::setKeyboardInputInterval(60'000);
        QCOMPARE(selectedText(form->ListBox1), key.selected);
    }
    QCOMPARE(form->ListBox1->selectedItems().size(), 1);
    QCOMPARE(entries(form->ListBox1), (QStringList{"가동 1", "sk 라틴", "나동 2", "다동 3"}));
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

// A Hangul engine adds the first key after a pause to a syllable still composed (나 and e
// make 낟), so the next search would begin with the last one's syllable: the list ends it at
// the pause. No input method runs here, so the list commits it itself.
void ListBoxTest::aPauseEndsTheSyllableInTheList() {
    fileEntries();
    clickBelowEntries(form->ListBox1);
    CommitLog log(form->ListBox1);
    QApplication::setKeyboardInputInterval(50);
    sendInputMethod("ㄴ", "");
    sendInputMethod("나", "");
    QCOMPARE(selectedText(form->ListBox1), QString("나동 2"));
    QTRY_COMPARE(log.commits, QStringList{"나"});
    QVERIFY(log.allWhileFocused);
    QCOMPARE(selectedText(form->ListBox1), QString("나동 2"));
    // The next syllable starts the next search.
    sendInputMethod("ㄷ", "");
    sendInputMethod("다", "");
    QCOMPARE(selectedText(form->ListBox1), QString("다동 3"));
    QTRY_COMPARE(log.commits, (QStringList{"나", "다"}));
    QCOMPARE(form->Edit1->text(), QString("다동 3"));
}

// The syllable was searched for while composed; its late commit (an input method commits it
// before it hands on an arrow key) must not take back the entry chosen since.
void ListBoxTest::theSyllablesCommitKeepsTheUsersChoice() {
    fileEntries();
    clickBelowEntries(form->ListBox2);
    QApplication::setKeyboardInputInterval(60'000);
    sendInputMethod("ㄴ", "");
    sendInputMethod("나", "");
    QCOMPARE(selectedText(form->ListBox2), QString("나동 2"));
    QTest::keyClick(form->ListBox2, Qt::Key_Home);
    QCOMPARE(selectedText(form->ListBox2), QString("가동 1"));
    sendInputMethod("", "");
    sendInputMethod("", "나");
    QCOMPARE(selectedText(form->ListBox2), QString("가동 1"));
    QTest::keyClick(form->ListBox2, Qt::Key_Down);
    QCOMPARE(selectedText(form->ListBox2), QString("sk 라틴"));
    click(form->Button6);
    QCOMPARE(entries(form->ListBox3), QStringList{"sk 라틴"});
    QCOMPARE(entries(form->ListBox2), (QStringList{"가동 1", "나동 2", "다동 3"}));
}

// The syllable composed in the list is committed there while the list still has the focus,
// so that no input method carries it into the next control.
void ListBoxTest::leavingTheListEndsTheSyllableThere_data() {
    QTest::addColumn<QString>("next");
    QTest::newRow("a click on the free-text box") << "Edit1";
    QTest::newRow("a click on the room field") << "ComboBox5";
    QTest::newRow("a click on an entry") << "";
}

void ListBoxTest::leavingTheListEndsTheSyllableThere() {
    QFETCH(QString, next);
    fileEntries();
    clickBelowEntries(form->ListBox1);
    QApplication::setKeyboardInputInterval(60'000);
    CommitLog log(form->ListBox1);
    sendInputMethod("ㄴ", "");
    sendInputMethod("나", "");
    QCOMPARE(selectedText(form->ListBox1), QString("나동 2"));
    if (next.isEmpty()) {
        clickEntry(form->ListBox1, 0);
        QCOMPARE(selectedText(form->ListBox1), QString("가동 1"));
    } else {
        QWidget* control = form->findChild<QWidget*>(next);
        click(qobject_cast<QComboBox*>(control) ? qobject_cast<QComboBox*>(control)->lineEdit()
                                                : control);
        QCOMPARE(selectedText(form->ListBox1), QString("나동 2"));
    }
    QCOMPARE(log.commits, QStringList{"나"});
    QVERIFY(log.allWhileFocused);
    QCOMPARE(form->Edit1->text(), next == "Edit1" ? QString() : QString("다동 3"));
    QCOMPARE(form->ComboBox5->currentText(), QString());
    QCOMPARE(entries(form->ListBox1), (QStringList{"가동 1", "sk 라틴", "나동 2", "다동 3"}));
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
