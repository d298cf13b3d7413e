// Type-ahead in a list box with the interval the application sets: keys typed together form
// one search, and after half a second without a key the next one starts a new search.

#include "platform/application.h"
#include "platform/list_box.h"

#include <QElapsedTimer>
#include <QTest>

class TypeAheadTest : public QObject {
    Q_OBJECT

private slots:
    void theApplicationGroupsKeysHalfASecondApart();
    void aHalfSecondPauseStartsANewSearch();
};

namespace {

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

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    TypeAheadTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "type_ahead_test.moc"
