// The window as it comes up: places, sizes, texts, fonts, choice lists, tab order.

#include "form_driver.h"
#include "test_main.h"
#include "window_roles.h"

#include <QPainter>
#include <QStatusBar>

using namespace driver;

// Compares a newly shown window with values written out here and reports differences through Qt
// Test. controlTable is the shared reference: controls_data() turns it into one test row per
// control, controls() checks each row, and resizingMovesOnlyTheStatusBar() walks the table again
// after a resize. The drop-down entries are checked by role instead, with window_roles.h giving
// both the object name and the expected choices. init() and cleanup() run around each test
// function and each data row, so focus, size or text changed by one check does not reach the next.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form = showForm(); }
    // A failed QCOMPARE or QVERIFY only returns from the test function; Qt Test still calls this,
    // so the window is destroyed before the next init() shows another.
    void cleanup() { form.reset(); }

    void window();
    void controls_data();
    void controls();
    void initialState();
    void choiceLists_data();
    void choiceLists();
    void tabOrder();
    void resizingMovesOnlyTheStatusBar();
    void scaledAlike();

private:
    std::unique_ptr<TForm1> form;
};

void LayoutTest::window() {
    QCOMPARE(form->windowTitle(), QString("Form1"));
    // pos() includes the window frame, while size() is the client area alone. The status bar's
    // place in controlTable relies on that height: 550 + 19 = 569.
    QCOMPARE(form->pos(), QPoint(253, 114));
    QCOMPARE(form->size(), QSize(1030, 569));
    QCOMPARE(form->font().pixelSize(), 11);
    QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QImage icon = form->windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    // Distinct ARGB values, so a transparent background counts as one colour of its own.
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            colours.insert(icon.pixel(x, y));
    // More than two colours rules out a blank or plain two-tone picture; the upper limit fails
    // once a 17th value turns up, as smoothing or rescaling could cause.
    QVERIFY2(colours.size() > 2 && colours.size() <= 16, "a 16-colour picture");
}

namespace {

// Every control of the window: its name, its parent, its place, the text it shows and its
// font's pixel size.
struct ControlRow {
    const char* name;
    const char* parent;
    // Relative to the parent, not to the window: ComboBox4 at (8, 56) inside GroupBox1 at (80, 80)
    // lies at (88, 136) in the window.
    QRect place;
    const char* text;
    int fontPixels;
};
// The spaces around the label texts are part of the expected value, since controls() compares the
// text untrimmed. The names serve as test row names and as findChild() keys, so each must be
// unique and equal the control's object name.
const ControlRow controlTable[] = {
    {"Label1", "Form1", {144, 32, 400, 32}, "  전기실 작업 목록  프로그램             ", 27},
    {"Label4", "Form1", {120, 208, 78, 16}, "  별도 입력       ", 13},
    {"Label5", "Form1", {272, 96, 81, 16}, "   민원사항        ", 13},
    {"Label6", "Form1", {432, 96, 48, 16}, "  갯 수     ", 13},
    {"Label7", "Form1", {424, 120, 7, 24}, "*", 20},
    {"Label8", "Form1", {496, 128, 30, 16}, "  EA  ", 13},
    {"Label9", "Form1", {552, 48, 78, 16}, "  민원내역        ", 13},
    {"Label2", "Form1", {128, 296, 248, 20}, "   작업 할 Item을 선택하세요            ", 16},
    {"GroupBox1", "Form1", {80, 80, 169, 97}, "GroupBox1", 11},
    {"Label3", "GroupBox1", {8, 80, 24, 13}, "  층  ", 11},
    {"Label10", "GroupBox1", {72, 80, 42, 13}, "  호  실  ", 11},
    {"ComboBox4", "GroupBox1", {8, 56, 41, 21}, "", 11},
    {"ComboBox5", "GroupBox1", {56, 56, 97, 21}, "", 11},
    {"Edit1", "Form1", {88, 232, 337, 33}, "Edit1", 11},
    {"Button2", "Form1", {912, 488, 89, 25}, "인쇄", 11},
    {"ComboBox1", "Form1", {88, 104, 145, 21}, "가동", 11},
    {"Button3", "Form1", {432, 240, 75, 25}, "확 인", 11},
    {"ComboBox2", "Form1", {264, 120, 145, 21}, "FL 32w 형광등", 11},
    {"StatusBar1", "Form1", {0, 550, 1030, 19}, "", 11},
    {"Button4", "Form1", {432, 160, 75, 25}, "확 인", 11},
    {"ListBox1", "Form1", {544, 72, 353, 193}, "", 11},
    {"ComboBox3", "Form1", {440, 120, 49, 21}, "ComboBox3", 11},
    {"Button5", "Form1", {912, 440, 89, 25}, "민원 리셋", 11},
    {"ListBox3", "Form1", {544, 328, 353, 193}, "", 11},
    {"ListBox2", "Form1", {72, 328, 353, 193}, "", 11},
    {"Button6", "Form1", {448, 376, 75, 25}, ">", 11},
    {"Button8", "Form1", {448, 424, 75, 25}, "<", 11},
};

} // namespace

// The column names and types here must match the QFETCH calls in controls(), which look them up at
// run time.
void LayoutTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontPixels");
    for (const ControlRow& c : controlTable) {
        QTest::newRow(c.name) << QString(c.name) << QString(c.parent) << c.place << QString(c.text)
                              << c.fontPixels;
    }
}

// Reduces each kind of control to one string for comparison with the table. A list gives its
// entries joined by line breaks, so an empty list matches the table's "".
QString shownText(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->currentText();
    if (auto* list = qobject_cast<QListWidget*>(w))
        return entries(list).join('\n');
    if (auto* bar = qobject_cast<QStatusBar*>(w))
        return bar->currentMessage();
    // No table row expects "?", so a control of a kind not handled above fails the comparison.
    return "?";
}

void LayoutTest::controls() {
    QFETCH(QString, name);
    // The search is recursive, so it also finds the controls inside GroupBox1; the parent's name
    // is checked separately below.
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(int, fontPixels);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    if (qobject_cast<QLabel*>(control)) {
        // A label keeps its place and grows only where the stand-in face needs more room.
        QCOMPARE(control->pos(), place.topLeft());
        QVERIFY(control->width() >= place.width() && control->height() >= place.height());
        // Only the visible words have to fit; the padding spaces may run past the label's edge.
        const QString ink = static_cast<QLabel*>(control)->text().trimmed();
        QVERIFY(control->fontMetrics().horizontalAdvance(ink) <= control->width());
    } else {
        QCOMPARE(control->geometry(), place);
    }
    QCOMPARE(shownText(control), text);
    QCOMPARE(control->font().pixelSize(), fontPixels);
    QVERIFY(control->isVisible());
}

void LayoutTest::initialState() {
    // The first control in the tab order has the focus, and taking it did not clear it.
    QCOMPARE(QApplication::focusWidget(), form->Edit1);
    QCOMPARE(form->Edit1->text(), QString("Edit1"));
    // No entry is current in these two, yet controlTable expects ComboBox3 to show its own name:
    // the shown text need not come from the list.
    QCOMPARE(form->ComboBox5->currentIndex(), -1);
    QCOMPARE(form->ComboBox3->currentIndex(), -1);
    // Row 0 is current here although the table expects an empty text, unlike ComboBox5, which is
    // empty with no current row.
    QCOMPARE(form->ComboBox4->currentIndex(), 0);
    QCOMPARE(form->ComboBox1->currentIndex(), 0);
    QCOMPARE(form->ComboBox2->currentIndex(), 0);
    for (QListWidget* list : {form->ListBox1, form->ListBox2, form->ListBox3}) {
        QCOMPARE(list->count(), 0);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    }
    QVERIFY(form->StatusBar1->isSizeGripEnabled());
    QVERIFY(form->StatusBar1->currentMessage().isEmpty());
    QVERIFY(!form->PrintDialog1->isVisible());
    QVERIFY(form->PrintDialog1->Collate());
    QVERIFY(form->PrintDialog1->PrintToFile());
    // In a dialog, a default or auto-default button can be pressed by Enter typed in another
    // control.
    for (QPushButton* b : form->findChildren<QPushButton*>()) {
        QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
    }
    for (QLabel* label : form->findChildren<QLabel*>()) {
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
}

void LayoutTest::choiceLists_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    for (const char* role :
         {"building field", "floor field", "room field", "item field", "count field"}) {
        // The test row is named after the role, while the "name" column carries the object name
        // that findChild() needs.
        QTest::newRow(role) << windowRole(role).objectName << choices(role);
    }
}

void LayoutTest::choiceLists() {
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    auto* box = form->findChild<QComboBox*>(name);
    QVERIFY(box);
    QCOMPARE(items(box), expected);
    QVERIFY(box->isEditable());
    // With NoInsert, text typed into the box and confirmed with Enter is not added to its entries,
    // so the choices stay as listed.
    QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
}

void LayoutTest::tabOrder() {
    // Gives the walk a known start.
    click(form->Edit1);
    QCOMPARE(QApplication::focusWidget(), form->Edit1);
    QStringList visited;
    // Fifteen presses for fifteen stops: the last one must come back to Edit1, which proves that
    // the order is a closed ring. Labels, the group box and the status bar are not among the
    // stops.
    for (int i = 0; i < 15; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // A drop-down box's edit part has the focus on behalf of its box.
        if (focus && qobject_cast<QComboBox*>(focus->parentWidget()))
            focus = focus->parentWidget();
        visited << (focus ? focus->objectName() : "none");
    }
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE(visited, (QStringList{"Button2", "ComboBox1", "Button3", "ComboBox2", "Button4",
                                   "ListBox1", "ComboBox3", "ComboBox4", "ComboBox5", "Button5",
                                   "ListBox3", "ListBox2", "Button6", "Button8", "Edit1"}));
}

void LayoutTest::resizingMovesOnlyTheStatusBar() {
    // Taken before the resize, because a label may be larger than its table entry; controls that
    // are not labels get no entry here and are held to the table's full rectangle.
    QHash<QString, QSize> labelSizes;
    for (const ControlRow& c : controlTable) {
        if (auto* label = form->findChild<QLabel*>(c.name))
            labelSizes[c.name] = label->size();
    }
    form->resize(1200, 700);
    // Retries because the bar may be laid out only once events are processed. At height 700 its
    // top is 700 - 19 = 681.
    QTRY_COMPARE(form->StatusBar1->geometry(), QRect(0, 700 - 19, 1200, 19));
    for (const ControlRow& c : controlTable) {
        if (QString(c.name) == "StatusBar1")
            continue;
        QWidget* control = form->findChild<QWidget*>(c.name);
        // A label stays at its place with the size the stand-in face gave it.
        const QRect expected =
            labelSizes.contains(c.name) ? QRect(c.place.topLeft(), labelSizes[c.name]) : c.place;
        QVERIFY2(control->geometry() == expected, c.name);
    }
}

// Rows of the picture that hold any dark pixel: the height of the drawn text.
int inkHeight(const QImage& picture) {
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Grey runs from 0 (black) to 255 (white), so faint smoothed edges above the middle do
            // not count as ink.
            if (qGray(picture.pixel(x, y)) < 128) {
                ++rows;
                // One dark pixel is enough; leaving the row here counts it once, however many more
                // it holds.
                break;
            }
        }
    }
    return rows;
}

// Run a second time with QT_SCALE_FACTOR=2: the layout keeps its places and sizes in
// logical pixels (the table above), and everything is drawn twice as large, text included.
void LayoutTest::scaledAlike() {
    // Without the variable the expected ratio is 1. A value that is not a number becomes 0 and
    // fails the next comparison.
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    QCOMPARE(form->devicePixelRatioF(), scale);
    // grab() returns a pixmap measured in device pixels: at scale 2 it is 2060 x 1138.
    QCOMPARE(form->grab().size(), QSize(1030, 569) * scale);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* control :
         {static_cast<QWidget*>(form->ListBox1), static_cast<QWidget*>(form->ComboBox2),
          static_cast<QWidget*>(form->Button4), static_cast<QWidget*>(form->Edit1)}) {
        QCOMPARE(control->grab().size(), control->size() * scale);
    }
    TLabel* title = form->Label1;
    // A plain QImage has a device pixel ratio of 1 whatever the screen's, so the same text drawn
    // here gives the reference height.
    QImage unscaled(title->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, which inkHeight() could count as ink.
    unscaled.fill(Qt::white);
    {
        QPainter painter(&unscaled);
        painter.setFont(title->font());
        painter.drawText(unscaled.rect(), int(title->alignment()), title->text());
    }
    const int drawn = inkHeight(title->grab().toImage());
    // The tolerance allows for edge rows that rounding and smoothing push across the grey limit.
    // At scale 2, a reference of 20 rows accepts 37 to 43.
    QVERIFY2(qAbs(drawn - scale * inkHeight(unscaled)) <= scale + 1,
             qPrintable(QString("title ink %1 rows at scale %2, %3 unscaled")
                            .arg(drawn)
                            .arg(scale)
                            .arg(inkHeight(unscaled))));
}

// The class has Q_OBJECT inside a .cpp file, so the moc output included below must follow its
// definition.
WINDOW_TEST_MAIN(LayoutTest)
#include "layout_test.moc"
