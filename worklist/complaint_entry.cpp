/*
 * Turns the five choice fields into one line of text, files that line or the free text in both the
 * record and the pool, and empties the lists and fields again. It works through the TextField and
 * EntryList interfaces and keeps no state of its own.
 */
#include "complaint_entry.h"

namespace worklist {

Text complaintLine(const Text& building, const Text& floor, const Text& room, const Text& item,
                   const Text& count) {
    // For example, 가동, 3, 05, Lamp and 2 give "가동   305 Lamp    * 2 EA ", with four spaces before
    // the asterisk and one at the end.
    Text line = building;
    line += u"   ";
    line += floor;
    line += room;
    line += u" ";
    line += item;
    line += u"   ";
    line += u" * ";
    line += count;
    line += u" EA ";
    return line;
}

Text composeComplaintLine(const ChoiceFields& choices) {
    // Read one by one, in this order: a field may change between two reads.
    Text building = choices.building.text();
    Text floor = choices.floor.text();
    Text room = choices.room.text();
    Text item = choices.item.text();
    return complaintLine(building, floor, room, item, choices.count.text());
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
    // The const struct holds references, so its fields can still be written here.
    for (TextField* field :
         {&choices.building, &choices.item, &choices.count, &choices.floor, &choices.room}) {
        field->setText(Text());
    }
    freeText.setText(Text());
}

} // namespace worklist
