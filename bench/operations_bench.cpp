// The cost of the form's handlers beside the list-widget work they cannot avoid.
//   Filing: Button4Click against the two raw appends it must make.
//   Moving: Button6Click + Button8Click against taking the entry out and appending it back.

#include "Unit1.h"

#include "adapters/list_box_items.h"
#include "platform/application.h"
#include "platform/list_box.h"
#include "worklist/complaint_entry.h"
#include "worklist/transfer.h"

#include <benchmark/benchmark.h>

namespace {

QString line(const QString& building, const QString& floor, const QString& room,
             const QString& item, const QString& count) {
    return QString::fromStdU16String(worklist::complaintLine(
        building.toStdU16String(), floor.toStdU16String(), room.toStdU16String(),
        item.toStdU16String(), count.toStdU16String()));
}

std::unique_ptr<TForm1> formWithPool(int entries) {
    auto form = std::make_unique<TForm1>();
    form->show();
    for (int i = 0; i < entries; ++i) {
        const QString filed = line("가동", QString::number(i), "", "FL 32w 형광등", "2");
        form->ListBox1->addItem(filed);
        form->ListBox2->addItem(filed);
    }
    return form;
}

void FileComplaint_Handler(benchmark::State& state) {
    auto form = formWithPool(static_cast<int>(state.range(0)));
    for (auto _ : state)
        form->Button4Click();
}

void FileComplaint_RawAppends(benchmark::State& state) {
    auto form = formWithPool(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // What the handler must do at the least: read five texts, build the line, append twice.
        const QString filed = line(form->ComboBox1->currentText(), form->ComboBox4->currentText(),
                                   form->ComboBox5->currentText(), form->ComboBox2->currentText(),
                                   form->ComboBox3->currentText());
        form->ListBox1->addItem(filed);
        form->ListBox2->addItem(filed);
    }
}

// One round trip of the middle entry: ">" then "<", each after a click's selection.
void MoveEntry_Handlers(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    auto form = formWithPool(entries);
    for (auto _ : state) {
        form->ListBox2->setCurrentRow(entries / 2);
        form->Button6Click();
        form->ListBox3->setCurrentRow(0);
        form->Button8Click();
    }
}

// The same round trip with the list's selection read from Qt's selection model for every
// entry, instead of the list box's copy of the selected rows.
class EntriesAskingQt : public ListBoxItems {
public:
    explicit EntriesAskingQt(QListWidget* list) : ListBoxItems(list), list_(list) {}
    bool isSelected(std::size_t index) const override {
        return list_->selectionModel()->isSelected(
            list_->model()->index(static_cast<int>(index), 0));
    }

private:
    QListWidget* list_;
};

void MoveEntry_HandlersAskingQt(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    auto form = formWithPool(entries);
    EntriesAskingQt pool(form->ListBox2);
    EntriesAskingQt selection(form->ListBox3);
    for (auto _ : state) {
        form->ListBox2->setCurrentRow(entries / 2);
        worklist::MoveSelectedEntries(pool, selection);
        form->ListBox3->setCurrentRow(0);
        worklist::MoveSelectedEntries(selection, pool);
    }
}

void MoveEntry_RawTakeAndAppend(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    auto form = formWithPool(entries);
    for (auto _ : state) {
        form->ListBox2->setCurrentRow(entries / 2);
        form->ListBox3->addItem(form->ListBox2->takeItem(entries / 2));
        form->ListBox3->setCurrentRow(0);
        form->ListBox2->addItem(form->ListBox3->takeItem(0));
    }
}

// For scale: one pass over the pool reading every entry's text.
void OnePassOverPool(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    auto form = formWithPool(entries);
    for (auto _ : state) {
        for (int i = 0; i < entries; ++i)
            benchmark::DoNotOptimize(form->ListBox2->item(i)->text());
    }
}

// A bounded number of iterations keeps the lists near the size under test.
BENCHMARK(FileComplaint_Handler)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(FileComplaint_RawAppends)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(MoveEntry_Handlers)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(MoveEntry_HandlersAskingQt)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(OnePassOverPool)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(MoveEntry_RawTakeAndAppend)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
