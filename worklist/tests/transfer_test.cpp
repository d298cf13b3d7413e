/*
 * Checks that moving selected entries appends them to the destination in source order and removes
 * them from the source. Table cases fill two fake lists, set the selected indexes and compare both
 * lists after one call. Further tests cover the attached object, a move there and back, and a
 * selection in the destination.
 */
#include "fakes.h"
#include "worklist/transfer.h"

#include <gtest/gtest.h>

namespace worklist::test {
namespace {

struct TransferCase {
    const char* what;
    std::vector<Text> source;
    std::set<std::size_t> selected;
    std::vector<Text> destination;
    std::vector<Text> sourceAfter;
    std::vector<Text> destinationAfter;
};

// For the last case, a, c and d are appended behind x, then indexes 3, 2 and 0 are deleted,
// leaving b. Deleting upwards would fail here: after 0 and then c at 1 are gone, d has slid to 1
// and is passed over.
const TransferCase transferCases[] = {
    {"nothing selected changes nothing", {u"a", u"b"}, {}, {u"x"}, {u"a", u"b"}, {u"x"}},
    {"empty source", {}, {}, {u"x"}, {}, {u"x"}},
    {"second of three goes to the end",
     {u"a", u"b", u"c"},
     {1},
     {u"x"},
     {u"a", u"c"},
     {u"x", u"b"}},
    {"only entry", {u"a"}, {0}, {}, {}, {u"a"}},
    {"last entry", {u"a", u"b"}, {1}, {}, {u"a"}, {u"b"}},
    {"one of two identical entries", {u"same", u"same"}, {0}, {}, {u"same"}, {u"same"}},
    {"several keep their order",
     {u"a", u"b", u"c", u"d"},
     {0, 2, 3},
     {u"x"},
     {u"b"},
     {u"x", u"a", u"c", u"d"}},
};

void fill(FakeList& list, const std::vector<Text>& texts) {
    for (const Text& t : texts)
        list.add(t);
}

TEST(MoveSelectedEntries, MovesSelectedEntriesToTheEnd) {
    for (const TransferCase& c : transferCases) {
        FakeList source, destination;
        fill(source, c.source);
        fill(destination, c.destination);
        source.selected = c.selected;
        MoveSelectedEntries(source, destination);
        EXPECT_EQ(source.texts(), c.sourceAfter) << c.what;
        EXPECT_EQ(destination.texts(), c.destinationAfter) << c.what;
        EXPECT_TRUE(source.selected.empty()) << c.what;
    }
}

TEST(MoveSelectedEntries, CarriesTheObjectAlong) {
    int marker = 0;
    FakeList source, destination;
    source.addObject(u"a", &marker);
    source.add(u"b");
    source.selected = {0};
    MoveSelectedEntries(source, destination);
    // Stops the test if nothing arrived, since entries[0] on an empty vector is undefined
    // behaviour.
    ASSERT_EQ(destination.count(), 1u);
    EXPECT_EQ(destination.entries[0], (Entry{u"a", &marker}));
    EXPECT_EQ(source.entries, (std::vector<Entry>{Entry{u"b", nullptr}}));
}

TEST(MoveSelectedEntries, AnEntryMovedThereAndBackLandsBehindLaterOnes) {
    FakeList pool, selection;
    fill(pool, {u"first", u"second", u"third"});
    pool.selected = {0};
    MoveSelectedEntries(pool, selection);
    // The moved copy arrives unselected, so it has to be selected again before the way back.
    selection.selected = {0};
    MoveSelectedEntries(selection, pool);
    EXPECT_EQ(pool.texts(), (std::vector<Text>{u"second", u"third", u"first"}));
    EXPECT_TRUE(selection.entries.empty());
}

TEST(MoveSelectedEntries, ASelectionInTheDestinationDoesNotMatter) {
    FakeList pool, selection;
    fill(pool, {u"a", u"b"});
    fill(selection, {u"x", u"y"});
    selection.selected = {1};
    MoveSelectedEntries(pool, selection);
    EXPECT_EQ(pool.texts(), (std::vector<Text>{u"a", u"b"}));
    EXPECT_EQ(selection.texts(), (std::vector<Text>{u"x", u"y"}));
    EXPECT_EQ(selection.selected, std::set<std::size_t>{1});
}

} // namespace
} // namespace worklist::test
