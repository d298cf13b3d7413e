// Type-ahead in a list box: with the interval the application sets, keys typed together form
// one search and after half a second without a key the next one starts a new search; the
// search follows the syllable an input method is composing, as ibus and fcitx5 send it.

#include "platform/application.h"
#include "platform/list_box.h"

#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QTest>

class TypeAheadTest : public QObject {
    Q_OBJECT

private slots:
    // Tests that wait for a pause shorten the interval; each starts with the application's.
    void cleanup() { QApplication::setKeyboardInputInterval(applicationInterval); }
    void theApplicationGroupsKeysHalfASecondApart();
    void aHalfSecondPauseStartsANewSearch();
    void typeAheadFollowsTheInputMethod_data();
    void typeAheadFollowsTheInputMethod();

private:
    const int applicationInterval = QApplication::keyboardInputInterval();
};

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

QString selected(const QListWidget& list) {
    const QList<QListWidgetItem*> items = list.selectedItems();
    return items.size() == 1 ? items.front()->text() : QString();
}

} // namespace

void TypeAheadTest::theApplicationGroupsKeysHalfASecondApart() {
    // Qt's own default is 400 ms; the list boxes and Qt's item views read this one value.
    QCOMPARE(QApplication::keyboardInputInterval(), 500);
}

void TypeAheadTest::aHalfSecondPauseStartsANewSearch() {
    TListBox list;
    list.addItems({"apple", "apricot", "banana", "avocado"});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    QElapsedTimer sinceLastKey;

    // Keys sent one after the other come far less than half a second apart.
    QTest::keyClicks(&list, "apr");
    sinceLastKey.start();
    QCOMPARE(selected(list), QString("apricot"));
    // Half a second after the list took the last key (this clock starts after it did), the
    // next key begins a new search: with a longer interval "aprb" would find nothing.
    QTRY_VERIFY(sinceLastKey.hasExpired(500));
    QTest::keyClick(&list, Qt::Key_B);
    sinceLastKey.start();
    QCOMPARE(selected(list), QString("banana"));
    // And again, in the same list.
    QTRY_VERIFY(sinceLastKey.hasExpired(500));
    QTest::keyClicks(&list, "av");
    QCOMPARE(selected(list), QString("avocado"));
}

void TypeAheadTest::typeAheadFollowsTheInputMethod_data() {
    QTest::addColumn<QList<Key>>("keys");
    QTest::newRow("ibus") << ibusKeys;
    QTest::newRow("fcitx5") << fcitxKeys;
}

void TypeAheadTest::typeAheadFollowsTheInputMethod() {
    QFETCH(QList<Key>, keys);
    const QStringList entries = {"가동 1", "sk 라틴", "나동 2", "다동 3"};
    TListBox list;
    list.addItems(entries);
    list.show();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.setFocus();
    QCOMPARE(QApplication::focusWidget(), &list);
    QCOMPARE(selected(list), QString());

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
            QCoreApplication::sendEvent(&list, &event);
        }
        sinceLastKey.start();
        QApplication::setKeyboardInputInterval(60'000);
        QCOMPARE(selected(list), key.selected);
    }
    QCOMPARE(list.selectedItems().size(), 1);
    QStringList after;
    for (int row = 0; row < list.count(); ++row)
        after << list.item(row)->text();
    QCOMPARE(after, entries);
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    TypeAheadTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "type_ahead_test.moc"
