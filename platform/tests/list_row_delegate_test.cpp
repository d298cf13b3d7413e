// A list row shows its entry as Qt would draw the whole text, whatever the entry's length,
// while drawing and sizing only a head of it.

#include "platform/application.h"
#include "platform/list_box.h"

#include <QScrollBar>
#include <QTest>

class ListRowsTest : public QObject {
    Q_OBJECT

private slots:
    void rowLooksAsQtDrawsTheWholeEntry_data();
    void rowLooksAsQtDrawsTheWholeEntry();
    void aHeadOfNoWidthIsCutAfterTheMostARowShows();
    void aLongFirstEntryWidensNothing();
    void anEntryWithLineBreaksIsOneLine_data();
    void anEntryWithLineBreaksIsOneLine();
};

namespace {

QString repeated(const QString& piece, int size) {
    QString text;
    while (text.size() < size)
        text += piece;
    return text;
}

QImage rows(QListWidget& list, const QString& text, bool selected) {
    // Neither list has the focus, so both draw their rows alike.
    list.setFocusPolicy(Qt::NoFocus);
    list.resize(353, 193);
    list.setUniformItemSizes(true);
    list.addItem("가동   305 FL 32w 형광등    * 2 EA ");
    list.addItem(text);
    list.addItem("다음");
    if (selected)
        list.setCurrentRow(1);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list))
        return {};
    return list.viewport()->grab().toImage();
}

} // namespace

void ListRowsTest::rowLooksAsQtDrawsTheWholeEntry_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");
    // Long enough to be cut, short enough for Qt to draw whole in reasonable time. The
    // pieces are laid so that the cuts fall inside a character: a surrogate pair, a letter
    // with its marks, a syllable of conjoining jamo.
    constexpr int size = 20000;
    const QList<std::pair<const char*, QString>> texts = {
        {"korean", repeated("형광등 ", size)},
        {"narrow latin", repeated("il.", size)},
        {"right to left", repeated("גדול מאוד ", size)},
        {"right to left first, then korean", "אבג " + repeated("가동 ", size)},
        {"surrogate pairs", "x" + repeated("\U0001F4A1", size)},
        {"combining marks", repeated("e\u0301\u0302", size)},
        {"conjoining jamo", repeated("\u1100\u1161\u11A8", size)},
        {"mixed", repeated("가 a \u05D0 \U0001F468\u200D\U0001F527 ", size)},
        {"short", "가동 1"},
    };
    for (const auto& [name, text] : texts) {
        QTest::addRow("%s", name) << text << false;
        QTest::addRow("%s, selected", name) << text << true;
    }
}

void ListRowsTest::rowLooksAsQtDrawsTheWholeEntry() {
    QFETCH(QString, text);
    QFETCH(bool, selected);
    TListBox ours;
    QListWidget qts;
    const QImage shown = rows(ours, text, selected);
    const QImage expected = rows(qts, text, selected);
    QVERIFY(!expected.isNull());
    QCOMPARE(shown, expected);
    QCOMPARE(ours.item(1)->text(), text);
}

// Text of characters without width never fills a row: the row shows the head of it that a
// row ever shows, and an ellipsis.
void ListRowsTest::aHeadOfNoWidthIsCutAfterTheMostARowShows() {
    const QString invisible(4999, QChar(0x200B));
    TListBox ours;
    QListWidget qts;
    const QImage shown = rows(ours, "a" + invisible + "b", false);
    const QImage expected = rows(qts, "a" + invisible.left(2047) + QChar(0x2026), false);
    QVERIFY(!expected.isNull());
    QCOMPARE(shown, expected);
}

void ListRowsTest::aLongFirstEntryWidensNothing() {
    TListBox list;
    list.resize(353, 193);
    const QString text(1'000'000, QChar(u'형'));
    list.addItem(text);
    list.addItem("가동 1");
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_COMPARE(list.visualItemRect(list.item(0)).width(), list.viewport()->width());
    QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(list.visualItemRect(list.item(1)).top(),
             list.visualItemRect(list.item(0)).bottom() + 1);
    QCOMPARE(list.item(0)->text(), text);
}

void ListRowsTest::anEntryWithLineBreaksIsOneLine_data() {
    QTest::addColumn<QString>("lineBreak");
    // Unicode's mandatory line breaks.
    for (const auto& [name, lineBreak] : QList<std::pair<const char*, QString>>{
             {"LF", "\n"},
             {"CR LF", "\r\n"},
             {"CR", "\r"},
             {"VT", "\v"},
             {"FF", "\f"},
             {"NEL", "\u0085"},
             {"line separator", "\u2028"},
             {"paragraph separator", "\u2029"},
         })
        QTest::addRow("%s", name) << lineBreak;
}

// Filed last, an entry with line breaks still leaves every row one line high (Qt measures
// uniform rows on the last one), and its row shows each break as a mark in its one line.
void ListRowsTest::anEntryWithLineBreaksIsOneLine() {
    QFETCH(QString, lineBreak);
    const QStringList lines{"가동   305 FL 32w 형광등", "둘째 줄", "", "끝"};
    const QString text = lines.join(lineBreak);
    TListBox list;
    list.resize(353, 193);
    list.addItems({"가동 1", "나동 2"});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const int oneLine = list.visualItemRect(list.item(0)).height();
    list.addItem(text);
    for (int row = 0; row < list.count(); ++row)
        QTRY_COMPARE(list.visualItemRect(list.item(row)).height(), oneLine);
    QCOMPARE(list.item(2)->text(), text);

    TListBox ours;
    QListWidget qts;
    const QImage shown = rows(ours, text, true);
    const QImage expected = rows(qts, lines.join(QChar(0x21B2)), true);
    QVERIFY(!expected.isNull());
    QCOMPARE(shown, expected);
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    ListRowsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "list_row_delegate_test.moc"
