#pragma once

#include "fields.h"

namespace worklist {

// The complaint line of five texts: "<building>   <floor><room> <item>    * <count> EA ".
// The floor and room run together so that "3" and "05" read as room 305. Everything that
// writes out a complaint line composes it here.
Text complaintLine(const Text& building, const Text& floor, const Text& room, const Text& item,
                   const Text& count);

// The complaint line of what the choice fields hold, each read once, in that order.
Text composeComplaintLine(const ChoiceFields& choices);

// Files the composed line in the complaint record, then composes it again from the
// fields and files it in the work pool.
void fileComplaintLine(const ChoiceFields& choices, EntryList& record, EntryList& pool);

// Files the free text as it stands, first in the record, then (read again) in the pool.
void fileFreeText(const TextField& freeText, EntryList& record, EntryList& pool);

void clearFreeText(TextField& freeText);

// Empties the record, the pool and the selection, then the building, item, count,
// floor and room fields and the free text, in that order. The fields' drop-down
// items are not touched.
void resetWorkList(EntryList& record, EntryList& pool, EntryList& selection,
                   const ChoiceFields& choices, TextField& freeText);

} // namespace worklist
