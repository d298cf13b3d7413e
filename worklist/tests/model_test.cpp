// Long random sessions of filing, free text, selecting, moving both ways and reset,
// run against the fakes and checked against a plain model after every step.
// A failure shrinks to a short sequence; RC_PARAMS="seed=N" replays it.

#include "fakes.h"
#include "worklist/complaint_entry.h"
#include "worklist/transfer.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>

#include <algorithm>
#include <optional>

namespace worklist::test {
namespace {

// Holds the expected lists and at most one selected index for each of pool and selection. A set
// index stays below the size of its list: filing only appends, and a move or reset that shortens
// the list also clears the index.
struct Model {
    std::vector<Text> record; // every line filed since the last reset, in order
    std::vector<Text> pool;
    std::vector<Text> selection;
    std::optional<std::size_t> poolSelected;
    std::optional<std::size_t> selectionSelected;
};

// The fakes get no log, so their calls go unrecorded. The lists start empty to match Model{}; the
// field texts are not modelled, so commands that care about them check them directly.
struct Sut {
    FakeField building{"building", u"가동"}, floor{"floor", u""}, room{"room", u""},
        item{"item", u"FL 32w 형광등"}, count{"count", u"ComboBox3"}, edit{"edit", u"Edit1"};
    FakeList record, pool, selection;
    ChoiceFields choices() { return {building, floor, room, item, count}; }
};

using Command = rc::state::Command<Model, Sut>;

rc::Gen<Text> anyText() {
    // The weights take four of five texts from the short fixed list, which makes equal entries
    // likely. The rest are built from arbitrary 16-bit units, so unpaired surrogates and NUL can
    // occur.
    return rc::gen::weightedOneOf<Text>(
        {{4, rc::gen::element<Text>(u"가동", u"나동", u"3", u"05", u"남자 화장실", u"FPX 26w ",
                                    u"------", u"", u" ", u"ComboBox3", u"Edit1")},
         {1, rc::gen::map(rc::gen::container<std::vector<std::uint16_t>>(
                              rc::gen::arbitrary<std::uint16_t>()),
                          [](const std::vector<std::uint16_t>& units) {
                              return Text(units.begin(), units.end());
                          })}});
}

// Sorting makes the comparison ignore order but still count duplicates. With record {b, a}, pool
// {a} and selection {b} match as {a, b}; if a stood in both lists, {a, a, b} would not.
std::vector<Text> listed(const std::vector<Text>& a, const std::vector<Text>& b) {
    std::vector<Text> all = a;
    all.insert(all.end(), b.begin(), b.end());
    std::sort(all.begin(), all.end());
    return all;
}

// Checked after every step: nothing lost, nothing doubled, and every list as modelled.
void checkAgainst(const Model& m, const Sut& s) {
    RC_ASSERT(s.record.texts() == m.record);
    RC_ASSERT(s.pool.texts() == m.pool);
    RC_ASSERT(s.selection.texts() == m.selection);
    RC_ASSERT(listed(s.pool.texts(), s.selection.texts()) == listed(m.record, {}));
}

// Selection follows a list box: deleting the selected entry leaves nothing selected.
void selectIn(FakeList& list, std::optional<std::size_t> index) {
    list.selected.clear();
    if (index)
        list.selected.insert(*index);
}

struct FileComplaint : Command {
    // The texts are drawn once, when the command is built. apply runs during generation and again
    // through nextState, so it must yield the same line each time.
    Text building = *anyText(), floor = *anyText(), room = *anyText(), item = *anyText(),
         count = *anyText();
    Text line() const { return complaintLine(building, floor, room, item, count); }
    void apply(Model& m) const override {
        m.record.push_back(line());
        m.pool.push_back(line());
    }
    void run(const Model& m, Sut& s) const override {
        s.building.setText(building);
        s.floor.setText(floor);
        s.room.setText(room);
        s.item.setText(item);
        s.count.setText(count);
        fileComplaintLine(s.choices(), s.record, s.pool);
        checkAgainst(nextState(m), s);
    }
    void show(std::ostream& os) const override { os << "FileComplaint"; }
};

struct FileFreeText : Command {
    Text text = *anyText();
    void apply(Model& m) const override {
        m.record.push_back(text);
        m.pool.push_back(text);
    }
    void run(const Model& m, Sut& s) const override {
        s.edit.setText(text);
        fileFreeText(s.edit, s.record, s.pool);
        checkAgainst(nextState(m), s);
    }
    void show(std::ostream& os) const override { os << "FileFreeText"; }
};

struct ClearFreeText : Command {
    // There is no apply here, so the lists must still match m itself: clearing the box may not
    // touch anything already filed.
    void run(const Model& m, Sut& s) const override {
        clearFreeText(s.edit);
        RC_ASSERT(s.edit.current().empty());
        checkAgainst(m, s);
    }
    void show(std::ostream& os) const override { os << "ClearFreeText"; }
};

template <bool InPool> struct Select : Command {
    explicit Select(const Model& m) {
        const std::size_t size = InPool ? m.pool.size() : m.selection.size();
        // The size test comes first because an empty list has no index to draw from. A drawn 0
        // leaves index unset, which makes the command deselect.
        if (size > 0 && *rc::gen::inRange(0, 4) != 0) {
            index = *rc::gen::inRange<std::size_t>(0, size);
        }
    }
    std::optional<std::size_t> index;
    void checkPreconditions(const Model& m) const override {
        // Shrinking drops earlier commands, so an index that was valid when drawn can end up past
        // the end. Index 2, for example, no longer fits once only two entries are left.
        RC_PRE(!index || *index < (InPool ? m.pool.size() : m.selection.size()));
    }
    void apply(Model& m) const override { (InPool ? m.poolSelected : m.selectionSelected) = index; }
    void run(const Model& m, Sut& s) const override {
        selectIn(InPool ? s.pool : s.selection, index);
        // Selecting changes no texts, so m serves without nextState. A wrong selection would show
        // up at the next Move, not here.
        checkAgainst(m, s);
    }
    void show(std::ostream& os) const override {
        os << "Select in " << (InPool ? "pool " : "selection ")
           << (index ? std::to_string(*index) : "nothing");
    }
};

template <bool ToSelection> struct Move : Command {
    void apply(Model& m) const override {
        auto& from = ToSelection ? m.pool : m.selection;
        auto& to = ToSelection ? m.selection : m.pool;
        auto& selected = ToSelection ? m.poolSelected : m.selectionSelected;
        if (!selected)
            return;
        // The copy must come before the erase, after which the index names the next entry or none.
        // With pool {a, b, c}, index 1 and selection {x}, the result is pool {a, c} and selection
        // {x, b}. The selected index of the receiving list stays valid, because appending shifts
        // nothing.
        to.push_back(from[*selected]);
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(*selected));
        selected.reset();
    }
    void run(const Model& m, Sut& s) const override {
        if (ToSelection) {
            MoveSelectedEntries(s.pool, s.selection);
        } else {
            MoveSelectedEntries(s.selection, s.pool);
        }
        checkAgainst(nextState(m), s);
    }
    void show(std::ostream& os) const override { os << (ToSelection ? "Move >" : "Move <"); }
};

struct Reset : Command {
    void apply(Model& m) const override { m = Model{}; }
    void run(const Model& m, Sut& s) const override {
        resetWorkList(s.record, s.pool, s.selection, s.choices(), s.edit);
        for (const FakeField* f : {&s.building, &s.floor, &s.room, &s.item, &s.count, &s.edit}) {
            RC_ASSERT(f->current().empty());
        }
        checkAgainst(nextState(m), s);
    }
    void show(std::ostream& os) const override { os << "Reset"; }
};

RC_GTEST_PROP(WorkListModel, NothingIsLostOrDoubledOverLongSessions, ()) {
    // The property body runs anew for each generated case, so every session starts with fresh
    // lists that agree with Model{}.
    Sut sut;
    rc::state::check(
        Model{}, sut,
        rc::state::gen::execOneOfWithArgs<FileComplaint, FileFreeText, ClearFreeText, Select<true>,
                                          Select<false>, Move<true>, Move<false>, Reset>());
}

} // namespace
} // namespace worklist::test
