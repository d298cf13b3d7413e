#pragma once

#include "text.h"

#include <cstddef>

namespace worklist {

// What the work list needs of an editable field: its current text, read and written.
class TextField {
public:
    virtual ~TextField() = default;
    virtual Text text() const = 0;
    virtual void setText(const Text& text) = 0;
};

// An opaque reference attached to an entry. The work list never looks inside it;
// a transfer only carries it along.
using EntryObject = const void*;

// What the work list needs of a list box: its ordered entries and their selection.
// One entry at most is selected: removing the selected entry may leave the list with no
// selection at all (a list box does), so a transfer never relies on a second selected entry
// staying selected while another is removed.
class EntryList {
public:
    virtual ~EntryList() = default;
    virtual std::size_t count() const = 0;
    virtual Text text(std::size_t index) const = 0;
    virtual EntryObject object(std::size_t index) const = 0;
    virtual bool isSelected(std::size_t index) const = 0;
    // Appends at the end with no object attached.
    virtual void add(const Text& text) = 0;
    virtual void addObject(const Text& text, EntryObject object) = 0;
    // Appends a new entry with the text and object of source's entry at index. A list may
    // share the text with the source instead of copying it character by character.
    virtual void addCopyOf(const EntryList& source, std::size_t index) {
        addObject(source.text(index), source.object(index));
    }
    // Removing the selected entry may clear the selection.
    virtual void remove(std::size_t index) = 0;
    virtual void clear() = 0;
};

// The five choice fields of a job, named for their role.
struct ChoiceFields {
    TextField& building;
    TextField& floor;
    TextField& room;
    TextField& item;
    TextField& count;
};

} // namespace worklist
