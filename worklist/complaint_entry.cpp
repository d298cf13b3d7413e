#include "complaint_entry.h"

namespace worklist {

Text composeComplaintLine(const ChoiceFields& choices) {
    Text line = choices.building.text();
    line += u"   ";
    line += choices.floor.text();
    line += choices.room.text();
    line += u" ";
    line += choices.item.text();
    line += u"   ";
    line += u" * ";
    line += choices.count.text();
    line += u" EA ";
    return line;
}

void fileComplaintLine(const ChoiceFields& choices, EntryList& record, EntryList& pool) {
    record.add(composeComplaintLine(choices));
    pool.add(composeComplaintLine(choices));
}

void fileFreeText(const TextField& freeText, EntryList& record, EntryList& pool) {
    record.add(freeText.text());
    pool.add(freeText.text());
}

void clearFreeText(TextField& freeText) {
    freeText.setText(Text());
}

void resetWorkList(EntryList& record, EntryList& pool, EntryList& selection,
                   const ChoiceFields& choices, TextField& freeText) {
    record.clear();
    pool.clear();
    selection.clear();
    for (TextField* field :
         {&choices.building, &choices.item, &choices.count, &choices.floor, &choices.room}) {
        field->setText(Text());
    }
    freeText.setText(Text());
}

} // namespace worklist
