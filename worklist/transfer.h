#pragma once

#include "fields.h"

namespace worklist {

// Appends every selected entry of source, text and object, to the end of destination
// in source order, then deletes those entries from source. Nothing selected: no change.
void MoveSelectedEntries(EntryList& source, EntryList& destination);

} // namespace worklist
