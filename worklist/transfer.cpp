#include "transfer.h"

namespace worklist {

void MoveSelectedEntries(EntryList& source, EntryList& destination) {
    // The count is read anew on every step: source and destination may be one list.
    for (std::size_t i = 0; i < source.count(); ++i) {
        if (source.isSelected(i)) {
            destination.addCopyOf(source, i);
        }
    }
    // Backwards, so a deletion never shifts an entry still to be deleted.
    for (std::size_t i = source.count(); i-- > 0;) {
        if (source.isSelected(i)) {
            source.remove(i);
        }
    }
}

} // namespace worklist
