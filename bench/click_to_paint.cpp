// What the user waits for: the time from a click on the real window to the window painted
// again, with many short entries in the lists and with one long entry among short ones.
// Also filing a long text from the free-text box. Prints Markdown tables for bench/README.md.
// REPEAT sets the clicks measured per figure (median); QT_ROWS=1 adds the long-entry figures with
// Qt's own row drawing, for comparison.

#include "Unit1.h"

#include "platform/application.h"
#include "worklist/complaint_entry.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double FrameMs = 1000.0 / 60;

// Counts what must still happen before the window shows a click's result: layouts, the
// lists' delayed layouts, repaints.
class Pending : public QObject {
public:
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::UpdateRequest:
        case QEvent::Paint:
        case QEvent::LayoutRequest:
            ++seen;
            break;
        case QEvent::Timer:
            if (qobject_cast<QAbstractItemView*>(watched))
                ++seen;
            break;
        default:
            break;
        }
        return false;
    }
};

Pending* pending = nullptr;

void untilPainted() {
    do {
        pending->seen = 0;
        QCoreApplication::processEvents();
    } while (pending->seen > 0);
}

// One click and everything it makes the window do, in milliseconds.
double click(QWidget* target, QPoint at) {
    untilPainted();
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    untilPainted();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
double click(QWidget* button) {
    return click(button, button->rect().center());
}
double clickEntry(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    untilPainted();
    return click(list->viewport(), list->visualItemRect(list->item(row)).center());
}

// What the lists hold before each click: record and pool alike, the work selection empty.
struct Lists {
    QString name;
    QStringList entries;
    int moved; // the pool entry a move takes there and back
    QString freeText = "3층 복도 등 교체";
};

QString shortEntry(int i) {
    return QString::fromStdU16String(worklist::complaintLine(
        u"가동", QString::number(i).toStdU16String(), u"", u"FL 32w 형광등", u"2"));
}

Lists shortEntries(int count) {
    Lists lists{QString("%L1 short entries").arg(count), {}, 0};
    for (int i = 0; i < std::max(count, 1); ++i)
        lists.entries << shortEntry(i);
    lists.moved = lists.entries.size() / 2;
    if (count == 0)
        lists.name += " (the move: 1)";
    return lists;
}

// Nine short entries and, last, one of `length` characters (0: a short one too).
Lists oneLongEntry(int length) {
    Lists lists{length ? QString("9 short + one of %L1 characters").arg(length)
                       : QString("10 short entries"),
                {},
                9};
    for (int i = 0; i < 9; ++i)
        lists.entries << shortEntry(i);
    lists.entries << (length ? QString(length, QChar(u'형')) : shortEntry(9));
    // The long entry is also the record's first, the row Qt sizes every row by.
    lists.entries.move(9, 0);
    lists.moved = 0;
    return lists;
}

void fill(TForm1& form, const Lists& lists) {
    for (QListWidget* list : {form.ListBox1, form.ListBox2, form.ListBox3})
        list->clear();
    form.ListBox1->addItems(lists.entries);
    form.ListBox2->addItems(lists.entries);
    untilPainted();
}

struct Action {
    const char* name;
    // Runs the clicks once on a filled window; returns their milliseconds.
    std::function<double(TForm1&, const Lists&)> clicks;
    bool refill; // whether the lists must be filled again before each run
};

const std::vector<Action> actions = {
    {"Filing free text (lower 확 인)", [](TForm1& f, const Lists&) { return click(f.Button3); },
     false},
    {"Filing a composed line (upper 확 인)",
     [](TForm1& f, const Lists&) { return click(f.Button4); }, false},
    {"A move there and back (four clicks: entry, >, entry, <)",
     [](TForm1& f, const Lists& lists) {
         // After a round trip the moved entry is the pool's last.
         const int row = f.ListBox2->item(lists.moved)->text() == lists.entries[lists.moved]
                             ? lists.moved
                             : f.ListBox2->count() - 1;
         double ms = clickEntry(f.ListBox2, row) + click(f.Button6);
         ms += clickEntry(f.ListBox3, 0) + click(f.Button8);
         return ms;
     },
     false},
    {"Reset (민원 리셋)", [](TForm1& f, const Lists&) { return click(f.Button5); }, true},
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Medians for each of `cases`, every one on a window of its own. The cases take turns click
// by click, so that whatever else the machine does weighs on all of them alike.
std::vector<double> measure(const Action& action, const std::vector<Lists>& cases, int repeat,
                            bool qtRows) {
    std::vector<std::unique_ptr<TForm1>> forms;
    for (const Lists& lists : cases) {
        auto form = std::make_unique<TForm1>();
        if (qtRows) {
            for (QListWidget* list : {form->ListBox1, form->ListBox2, form->ListBox3})
                list->setItemDelegate(new QStyledItemDelegate(list));
        }
        form->Edit1->setText(lists.freeText);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the window did not show");
        fill(*form, lists);
        forms.push_back(std::move(form));
    }
    std::vector<std::vector<double>> ms(cases.size());
    for (int i = 0; i < repeat; ++i) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            if (action.refill && i > 0)
                fill(*forms[c], cases[c]);
            // Only the window clicked is shown: windows stacked on one another would repaint
            // each other, and the one on top would pay for those below.
            for (std::size_t other = 0; other < forms.size(); ++other)
                forms[other]->setVisible(other == c);
            if (!QTest::qWaitForWindowExposed(forms[c].get()))
                qFatal("the window did not show");
            ms[c].push_back(action.clicks(*forms[c], cases[c]));
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& values : ms)
        medians.push_back(median(values));
    return medians;
}

QString figure(double ms) {
    return QString("%1 ms | %2").arg(ms, 0, 'f', 2).arg(ms / FrameMs, 0, 'f', 2);
}

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    Pending watcher;
    pending = &watcher;
    application.installEventFilter(&watcher);
    const int repeat =
        qEnvironmentVariableIsSet("REPEAT") ? qEnvironmentVariableIntValue("REPEAT") : 11;
    const bool qtRows = qEnvironmentVariableIntValue("QT_ROWS") != 0;

    for (const Action& action : actions) {
        print(QString("\n#### %1\n").arg(action.name));
        print(qtRows
                  ? "| lists hold | click to paint | 60 Hz frames | × short | Qt's rows | × short |"
                  : "| lists hold | click to paint | 60 Hz frames | × short |");
        print(qtRows ? "|---|---:|---:|---:|---:|---:|" : "|---|---:|---:|---:|");
        const std::vector<Lists> many = {shortEntries(0), shortEntries(10'000),
                                         shortEntries(100'000)};
        const std::vector<double> manyMs = measure(action, many, repeat, false);
        for (std::size_t c = 0; c < many.size(); ++c)
            print(QString("| %1 | %2 | |%3")
                      .arg(many[c].name, figure(manyMs[c]), qtRows ? " | |" : ""));
        const std::vector<Lists> longer = {oneLongEntry(0), oneLongEntry(10'000),
                                           oneLongEntry(100'000), oneLongEntry(1'000'000)};
        const std::vector<double> longerMs = measure(action, longer, repeat, false);
        // Qt's own rows take seconds a click with the longest entry: a few clicks do.
        const std::vector<double> qtMs =
            qtRows ? measure(action, longer, std::min(repeat, 3), true) : std::vector<double>{};
        for (std::size_t c = 0; c < longer.size(); ++c) {
            const QString qt = qtRows ? QString(" %1 ms | %2× |")
                                            .arg(qtMs[c], 0, 'f', 2)
                                            .arg(qtMs[c] / qtMs[0], 0, 'f', 2)
                                      : QString();
            print(QString("| %1 | %2 | %3× |%4")
                      .arg(longer[c].name, figure(longerMs[c]))
                      .arg(longerMs[c] / longerMs[0], 0, 'f', 2)
                      .arg(qt));
        }
    }
    print("\n#### Filing a long free text (lower 확 인, the box holding it)\n");
    print("| the box holds | click to paint | 60 Hz frames | × short |");
    print("|---|---:|---:|---:|");
    std::vector<Lists> pasted;
    for (int length : {0, 10'000, 100'000, 1'000'000}) {
        Lists lists = oneLongEntry(0);
        lists.name = length ? QString("%L1 characters").arg(length) : QString("a short text");
        if (length)
            lists.freeText = QString(length, QChar(u'형'));
        pasted.push_back(lists);
    }
    const std::vector<double> pastedMs = measure(actions.front(), pasted, repeat, false);
    for (std::size_t c = 0; c < pasted.size(); ++c)
        print(QString("| %1 | %2 | %3× |")
                  .arg(pasted[c].name, figure(pastedMs[c]))
                  .arg(pastedMs[c] / pastedMs[0], 0, 'f', 2));
    return 0;
}
