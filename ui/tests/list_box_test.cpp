// The list boxes of the real window: an entry too long for its row is still whole for
// everything that reads it, the input method staying on in a list, and a selection that the
// user can move but not empty. (Type-ahead through the input method: platform/tests.)

#include "form_driver.h"
#include "platform/list_row_delegate.h"
#include "test_main.h"
#include "window_roles.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QToolTip>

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
    void aCutRowShowsItsEntryAsATooltip();
    void inputMethodStaysOnInTheList();
    void aPauseEndsTheSyllableInTheList();
    void theSyllablesCommitKeepsTheUsersChoice();
    void leavingTheListEndsTheSyllableThere_data();
    void leavingTheListEndsTheSyllableThere();
    void selectionMovesButIsNeverEmptiedByTheUser_data();
    void selectionMovesButIsNeverEmptiedByTheUser();
    void anEntryWithLineBreaksLeavesEveryRowOneLine();
    void caretKeysSelectAfterAMove_data();
    void caretKeysSelectAfterAMove();

private:
    void fileFreeText(const QString& text) {
        QApplication::clipboard()->setText(text);
        click(control<TEdit>(*form, "free-text box"));
        QTest::keyClick(control<TEdit>(*form, "free-text box"), Qt::Key_V, Qt::ControlModifier);
        click(control<TButton>(*form, "free-text file button"));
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
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")), QStringList{text});
    QCOMPARE(entries(control<TListBox>(*form, "work pool")), QStringList{text});

    clickEntry(control<TListBox>(*form, "work pool"), 0);
    click(control<TButton>(*form, "move button"));
    QCOMPARE(entries(control<TListBox>(*form, "work selection")), QStringList{text});
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(control<TListBox>(*form, "work selection"));
    QVERIFY(list && list->childCount() == 1);
    QCOMPARE(list->child(0)->text(QAccessible::Name), text);

    clickEntry(control<TListBox>(*form, "work selection"), 0);
    click(control<TButton>(*form, "back button"));
    QCOMPARE(entries(control<TListBox>(*form, "work pool")), QStringList{text});
    QCOMPARE(entries(control<TListBox>(*form, "work selection")), QStringList{});
    QCOMPARE(QAccessible::queryAccessibleInterface(control<TListBox>(*form, "work pool"))
                 ->child(0)
                 ->text(QAccessible::Name),
             text);
    // Type-ahead reads the entries themselves: 형형… begins the long one, 형광 only the next.
    fileFreeText("형광등");
    QApplication::setKeyboardInputInterval(60'000);
    control<TListBox>(*form, "complaint record")->setFocus();
    typeText(control<TListBox>(*form, "complaint record"), "형형");
    QCOMPARE(control<TListBox>(*form, "complaint record")->selectedItems(),
             QList<QListWidgetItem*>{control<TListBox>(*form, "complaint record")->item(0)});
    // A pause: a short interval, waited out; the next search starts afresh.
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    QApplication::setKeyboardInputInterval(20);
    QTRY_VERIFY(sinceLastKey.hasExpired(20));
    typeText(control<TListBox>(*form, "complaint record"), "형");
    QApplication::setKeyboardInputInterval(60'000);
    typeText(control<TListBox>(*form, "complaint record"), "광");
    QCOMPARE(control<TListBox>(*form, "complaint record")->selectedItems(),
             QList<QListWidgetItem*>{control<TListBox>(*form, "complaint record")->item(1)});
}

// The pointer resting on a row cut short shows its entry, capped so that a megabyte entry
// shows its start at once; a row shown whole shows none.
void ListBoxTest::aCutRowShowsItsEntryAsATooltip() {
    const QString line = QString("가동   305 FL 32w 형광등    * 2 EA ").repeated(4) + "<끝>";
    const QString huge = QString(1'000'000, QChar(u'형'));
    for (const QString& text : {QString("나동 2"), line, huge})
        fileFreeText(text);
    QListWidget* list = control<TListBox>(*form, "complaint record");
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

void ListBoxTest::inputMethodStaysOnInTheList() {
    for (const QString& text : QStringList{"가동 1", "나동 2"})
        fileFreeText(text);
    click(control<TEdit>(*form, "free-text box"));
    QVERIFY(inputMethodOnInFocus());
    clickBelowEntries(control<TListBox>(*form, "work pool"));
    QCOMPARE(QApplication::focusWidget(), control<TListBox>(*form, "work pool"));
    QVERIFY(inputMethodOnInFocus());
    // Qt turns the input method off in a view when its current entry changes.
    clickEntry(control<TListBox>(*form, "work pool"), 1);
    QVERIFY(inputMethodOnInFocus());
    QTest::keyClick(control<TListBox>(*form, "work pool"), Qt::Key_Up);
    QCOMPARE(selectedText(control<TListBox>(*form, "work pool")), QString("가동 1"));
    QVERIFY(inputMethodOnInFocus());
}

// A Hangul engine adds the first key after a pause to a syllable still composed (나 and e
// make 낟), so the next search would begin with the last one's syllable: the list ends it at
// the pause. No input method runs here, so the list commits it itself.
void ListBoxTest::aPauseEndsTheSyllableInTheList() {
    fileEntries();
    clickBelowEntries(control<TListBox>(*form, "complaint record"));
    CommitLog log(control<TListBox>(*form, "complaint record"));
    QApplication::setKeyboardInputInterval(50);
    sendInputMethod("ㄴ", "");
    sendInputMethod("나", "");
    QCOMPARE(selectedText(control<TListBox>(*form, "complaint record")), QString("나동 2"));
    QTRY_COMPARE(log.commits, QStringList{"나"});
    QVERIFY(log.allWhileFocused);
    QCOMPARE(selectedText(control<TListBox>(*form, "complaint record")), QString("나동 2"));
    // The next syllable starts the next search.
    sendInputMethod("ㄷ", "");
    sendInputMethod("다", "");
    QCOMPARE(selectedText(control<TListBox>(*form, "complaint record")), QString("다동 3"));
    QTRY_COMPARE(log.commits, (QStringList{"나", "다"}));
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(), QString("다동 3"));
}

// The syllable was searched for while composed; its late commit (an input method commits it
// before it hands on an arrow key) must not take back the entry chosen since.
void ListBoxTest::theSyllablesCommitKeepsTheUsersChoice() {
    fileEntries();
    clickBelowEntries(control<TListBox>(*form, "work pool"));
    QApplication::setKeyboardInputInterval(60'000);
    sendInputMethod("ㄴ", "");
    sendInputMethod("나", "");
    QCOMPARE(selectedText(control<TListBox>(*form, "work pool")), QString("나동 2"));
    QTest::keyClick(control<TListBox>(*form, "work pool"), Qt::Key_Home);
    QCOMPARE(selectedText(control<TListBox>(*form, "work pool")), QString("가동 1"));
    sendInputMethod("", "");
    sendInputMethod("", "나");
    QCOMPARE(selectedText(control<TListBox>(*form, "work pool")), QString("가동 1"));
    QTest::keyClick(control<TListBox>(*form, "work pool"), Qt::Key_Down);
    QCOMPARE(selectedText(control<TListBox>(*form, "work pool")), QString("sk 라틴"));
    click(control<TButton>(*form, "move button"));
    QCOMPARE(entries(control<TListBox>(*form, "work selection")), QStringList{"sk 라틴"});
    QCOMPARE(entries(control<TListBox>(*form, "work pool")),
             (QStringList{"가동 1", "나동 2", "다동 3"}));
}

// The syllable composed in the list is committed there while the list still has the focus,
// so that no input method carries it into the next control.
void ListBoxTest::leavingTheListEndsTheSyllableThere_data() {
    QTest::addColumn<QString>("next");
    QTest::newRow("a click on the free-text box") << "free-text box";
    QTest::newRow("a click on the room field") << "room field";
    QTest::newRow("a click on an entry") << "";
}

void ListBoxTest::leavingTheListEndsTheSyllableThere() {
    QFETCH(QString, next);
    fileEntries();
    clickBelowEntries(control<TListBox>(*form, "complaint record"));
    QApplication::setKeyboardInputInterval(60'000);
    CommitLog log(control<TListBox>(*form, "complaint record"));
    sendInputMethod("ㄴ", "");
    sendInputMethod("나", "");
    QCOMPARE(selectedText(control<TListBox>(*form, "complaint record")), QString("나동 2"));
    if (next.isEmpty()) {
        clickEntry(control<TListBox>(*form, "complaint record"), 0);
        QCOMPARE(selectedText(control<TListBox>(*form, "complaint record")), QString("가동 1"));
    } else {
        QWidget* target = control(*form, next);
        click(qobject_cast<QComboBox*>(target) ? qobject_cast<QComboBox*>(target)->lineEdit()
                                               : target);
        QCOMPARE(selectedText(control<TListBox>(*form, "complaint record")), QString("나동 2"));
    }
    QCOMPARE(log.commits, QStringList{"나"});
    QVERIFY(log.allWhileFocused);
    QCOMPARE(control<TEdit>(*form, "free-text box")->text(),
             next == "free-text box" ? QString() : QString("다동 3"));
    QCOMPARE(control<TComboBox>(*form, "room field")->currentText(), QString());
    QCOMPARE(entries(control<TListBox>(*form, "complaint record")),
             (QStringList{"가동 1", "sk 라틴", "나동 2", "다동 3"}));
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
    clickEntry(control<TListBox>(*form, "work pool"), 1);
    QCOMPARE(selectedText(control<TListBox>(*form, "work pool")), QString("나동 2"));

    action(control<TListBox>(*form, "work pool"));
    QCOMPARE(selectedText(control<TListBox>(*form, "work pool")), selected);
    // The move takes the selected entry; the program then leaves the pool without one.
    click(control<TButton>(*form, "move button"));
    QCOMPARE(entries(control<TListBox>(*form, "work selection")), QStringList{selected});
    QCOMPARE(control<TListBox>(*form, "work pool")->selectedItems().size(), 0);
}

// Text with line breaks pasted into the free-text box and filed last: both lists keep every
// row one line high, and the entry stays whole.
void ListBoxTest::anEntryWithLineBreaksLeavesEveryRowOneLine() {
    fileFreeText("가동 1");
    QListWidget* record = control<TListBox>(*form, "complaint record");
    QListWidget* pool = control<TListBox>(*form, "work pool");
    const int oneLine = record->visualItemRect(record->item(0)).height();
    QVERIFY(oneLine > 0);
    const QString text = "첫 줄\n둘째 줄\r\n셋째 줄";
    fileFreeText(text);
    for (QListWidget* list : {record, pool}) {
        QCOMPARE(entries(list), (QStringList{"가동 1", text}));
        for (int row = 0; row < list->count(); ++row)
            QTRY_COMPARE(list->visualItemRect(list->item(row)).height(), oneLine);
    }
}

// After > or <, the caret rests on the next entry unselected; a key that moves the caret
// selects where it rests, also where it cannot move, so the next > or < moves that entry.
void ListBoxTest::caretKeysSelectAfterAMove_data() {
    QTest::addColumn<QString>("from"); // the list the entry is moved from
    QTest::addColumn<int>("moved");    // the row of the entry moved first
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("selected");
    const QList<std::tuple<const char*, int, Qt::Key, const char*>> cases = {
        {"first, Home", 0, Qt::Key_Home, "나동 2"},
        {"first, PageUp", 0, Qt::Key_PageUp, "나동 2"},
        {"first, Up", 0, Qt::Key_Up, "나동 2"},
        {"first, Down", 0, Qt::Key_Down, "다동 3"},
        {"first, End", 0, Qt::Key_End, "다동 3"},
        {"last, End", 2, Qt::Key_End, "나동 2"},
        {"last, PageDown", 2, Qt::Key_PageDown, "나동 2"},
        {"last, Down", 2, Qt::Key_Down, "나동 2"},
        {"last, Home", 2, Qt::Key_Home, "가동 1"},
        {"middle, Down", 1, Qt::Key_Down, "다동 3"},
        {"middle, Left", 1, Qt::Key_Left, "다동 3"},
        {"middle, Up", 1, Qt::Key_Up, "가동 1"},
    };
    for (const char* from : {"work pool", "work selection"}) {
        for (const auto& [name, moved, key, selected] : cases)
            QTest::addRow("%s, %s", from, name) << from << moved << int(key) << selected;
    }
}

void ListBoxTest::caretKeysSelectAfterAMove() {
    QFETCH(QString, from);
    QFETCH(int, moved);
    QFETCH(int, key);
    QFETCH(QString, selected);
    const QStringList texts{"가동 1", "나동 2", "다동 3"};
    for (const QString& text : texts)
        fileFreeText(text);
    TListBox* pool = control<TListBox>(*form, "work pool");
    TListBox* chosen = control<TListBox>(*form, "work selection");
    TButton* move = control<TButton>(*form, "move button");
    TButton* back = control<TButton>(*form, "back button");
    const bool fromPool = from == "work pool";
    if (!fromPool) { // the three entries moved to the work selection first, in order
        for (int row = 0; row < texts.size(); ++row) {
            clickEntry(pool, 0);
            click(move);
        }
        QCOMPARE(entries(chosen), texts);
    }
    TListBox* source = fromPool ? pool : chosen;
    TListBox* target = fromPool ? chosen : pool;
    TButton* button = fromPool ? move : back;

    clickEntry(source, moved);
    click(button);
    QCOMPARE(entries(target), QStringList{texts[moved]});
    QCOMPARE(source->selectedItems().size(), 0);
    source->setFocus();
    QTRY_VERIFY(source->hasFocus());
    QTest::keyClick(source, Qt::Key(key));
    QCOMPARE(selectedText(source), selected);
    click(button);
    QCOMPARE(entries(target), (QStringList{texts[moved], selected}));
}

WINDOW_TEST_MAIN(ListBoxTest)
#include "list_box_test.moc"
