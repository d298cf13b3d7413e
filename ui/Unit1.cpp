/*
 * Connects the main window's buttons and fields to the work list. The constructor builds the
 * controls and wraps them once in a WorkListView; after that, clicks hand those same wrappers to a
 * work list function under RunHandler. Only Button2 bypasses the view, opening the print dialog
 * instead.
 */
#include "Unit1.h"

#include "adapters/list_box_items.h"
#include "adapters/text_field.h"
#include "platform/application.h"
#include "worklist/complaint_entry.h"
#include "worklist/transfer.h"

using namespace worklist;

TForm1* Form1 = nullptr;

struct TForm1::WorkListView {
    explicit WorkListView(TForm1& form)
        : record(form.ListBox1), pool(form.ListBox2), selection(form.ListBox3),
          freeText(form.Edit1), building(form.ComboBox1), floor(form.ComboBox4),
          room(form.ComboBox5), item(form.ComboBox2), count(form.ComboBox3) {}
    // Matched by position. All five arguments share one type, so the compiler would not catch two
    // of them swapped.
    ChoiceFields choices() { return {building, floor, room, item, count}; }

    ListBoxItems record, pool, selection;
    LineEditText freeText;
    ComboBoxText building, floor, room, item, count;
};

TForm1::TForm1(QWidget* Owner) : TForm(Owner) {
    setupUi(this);
    // Must follow setupUi, which creates the controls the view is built from.
    work_ = std::make_unique<WorkListView>(*this);
}

// Defined here because unique_ptr needs the complete WorkListView to delete it.
TForm1::~TForm1() = default;

void TForm1::Button4Click(QObject*) {
    RunHandler([&] { fileComplaintLine(work_->choices(), work_->record, work_->pool); });
}

void TForm1::Button3Click(QObject*) {
    RunHandler([&] { fileFreeText(work_->freeText, work_->record, work_->pool); });
}

void TForm1::Button5Click(QObject*) {
    RunHandler([&] {
        resetWorkList(work_->record, work_->pool, work_->selection, work_->choices(),
                      work_->freeText);
    });
}

void TForm1::Edit1Click(QObject*) {
    RunHandler([&] { clearFreeText(work_->freeText); });
}

// Button6 and Button8 make the same call with the two lists exchanged.
void TForm1::Button6Click(QObject*) {
    RunHandler([&] { MoveSelectedEntries(work_->pool, work_->selection); });
}

void TForm1::Button8Click(QObject*) {
    RunHandler([&] { MoveSelectedEntries(work_->selection, work_->pool); });
}

void TForm1::Button2Click(QObject*) {
    RunHandler([&] { PrintDialog1->Execute(); });
}
