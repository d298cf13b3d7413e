/*
 * Checks how complaint lines and free texts are composed, filed and reset, with in-memory fields
 * and lists in place of a window. A table of field texts and exact lines drives the composing and
 * filing tests, and a fresh Window per case ties its fakes to one log. Filing reads the fields,
 * composes and appends to record, then reads and composes again for pool. List contents show the
 * outcome, and the log shows the order of calls.
 */
#include "fakes.h"
#include "worklist/complaint_entry.h"

#include <gtest/gtest.h>

namespace worklist::test {
namespace {

struct Choices {
    // The initialisers in the table and the tests rely on this order. All five are Text, so
    // swapping two would still compile and put texts in the wrong fields.
    Text building, floor, room, item, count;
};

// Each fake keeps a pointer to this object's log, so a copied Window would go on writing to the
// log of the original. Build it in place, as the tests do.
struct Window {
    explicit Window(const Choices& c, Text freeText = u"Edit1")
        : building("building", c.building, &log), floor("floor", c.floor, &log),
          room("room", c.room, &log), item("item", c.item, &log), count("count", c.count, &log),
          edit("edit", std::move(freeText), &log), record("record", &log), pool("pool", &log),
          selection("selection", &log) {}
    // The result refers to this window's own fields rather than to copies, which is how
    // resetWorkList can empty them through it.
    ChoiceFields choices() { return {building, floor, room, item, count}; }

    Log log;
    FakeField building, floor, room, item, count, edit;
    FakeList record, pool, selection;
};

struct LineCase {
    const char* what;
    Choices choices;
    Text line;
};

// A line is building, three spaces, floor and room with nothing between, a space, item, four
// spaces, an asterisk, a space, count, then EA with a space on either side. With all fields empty
// the fixed text remains: 3 + 1 + 6 + 4 = 14 characters. Nothing is trimmed, so an item ending in
// a space gives five spaces before the asterisk.
const LineCase lineCases[] = {
    {"worked example 305",
     {u"가동", u"3", u"05", u"FL 32w 형광등", u"2"},
     u"가동   305 FL 32w 형광등    * 2 EA "},
    {"room name runs into floor",
     {u"나동", u"2", u"남자 화장실", u"환풍기", u"1"},
     u"나동   2남자 화장실 환풍기    * 1 EA "},
    {"floor 10 room 10",
     {u"가동", u"10", u"10", u"FPL 55w", u"10"},
     u"가동   1010 FPL 55w    * 10 EA "},
    {"all empty", {u"", u"", u"", u"", u""}, u"        *  EA "},
    {"fields as at start",
     {u"가동", u"", u"", u"FL 32w 형광등", u"ComboBox3"},
     u"가동    FL 32w 형광등    * ComboBox3 EA "},
    {"separators are text",
     {u"다동", u"1", u"------", u"-----------------------", u"3"},
     u"다동   1------ -----------------------    * 3 EA "},
    {"item with trailing space kept",
     {u"가동", u"1", u"01", u"FPX 26w ", u"4"},
     u"가동   101 FPX 26w     * 4 EA "},
    {"typed text with outer spaces",
     {u" 본관 ", u" 1", u"2 ", u"x", u" "},
     u" 본관     12  x    *   EA "},
};

TEST(ComplaintLine, ComposesEveryWorkedExampleExactly) {
    for (const LineCase& c : lineCases) {
        const Choices& t = c.choices;
        EXPECT_EQ(complaintLine(t.building, t.floor, t.room, t.item, t.count), c.line) << c.what;
        Window w(c.choices);
        EXPECT_EQ(composeComplaintLine(w.choices()), c.line) << c.what;
    }
}

TEST(ComplaintLine, FilesTheSameLineInRecordThenPool) {
    for (const LineCase& c : lineCases) {
        Window w(c.choices);
        fileComplaintLine(w.choices(), w.record, w.pool);
        EXPECT_EQ(w.record.texts(), std::vector<Text>{c.line}) << c.what;
        EXPECT_EQ(w.pool.texts(), std::vector<Text>{c.line}) << c.what;
        // Both entries carry no object. (The selection is not the logic's to touch when
        // filing: the window test shows it stays as it was.)
        EXPECT_EQ(w.record.entries[0].object, nullptr) << c.what;
        EXPECT_EQ(w.pool.entries[0].object, nullptr) << c.what;
    }
}

TEST(ComplaintLine, ReadsTheFieldsOnceForEachList) {
    Window w({u"가동", u"3", u"05", u"FL 32w 형광등", u"2"});
    fileComplaintLine(w.choices(), w.record, w.pool);
    // C++ does not fix the order in which function arguments are evaluated, so this sequence holds
    // only if the fields are read in ordered steps.
    const Log reads = {"read building", "read floor", "read room", "read item", "read count"};
    Log expected = reads;
    expected.push_back("add record");
    expected.insert(expected.end(), reads.begin(), reads.end());
    expected.push_back("add pool");
    EXPECT_EQ(w.log, expected);
}

TEST(ComplaintLine, ComposesAgainForThePoolFromWhatTheFieldsHoldThen) {
    Window w({u"가동", u"3", u"05", u"FL 32w 형광등", u"2"});
    // The first read gives 2 and the second 7, so the record line must end in 2 EA and the pool
    // line in 7 EA. A third read would throw from at().
    ChangingField count({u"2", u"7"});
    fileComplaintLine({w.building, w.floor, w.room, w.item, count}, w.record, w.pool);
    EXPECT_EQ(w.record.texts(),
              std::vector<Text>{complaintLine(u"가동", u"3", u"05", u"FL 32w 형광등", u"2")});
    EXPECT_EQ(w.pool.texts(),
              std::vector<Text>{complaintLine(u"가동", u"3", u"05", u"FL 32w 형광등", u"7")});
}

TEST(ComplaintLine, DuplicatesStaySeparateAndInFilingOrder) {
    Window w({u"가동", u"3", u"05", u"FL 32w 형광등", u"2"});
    fileComplaintLine(w.choices(), w.record, w.pool);
    fileComplaintLine(w.choices(), w.record, w.pool);
    w.count.setText(u"3");
    fileComplaintLine(w.choices(), w.record, w.pool);
    const Text two = complaintLine(u"가동", u"3", u"05", u"FL 32w 형광등", u"2");
    const std::vector<Text> expected = {
        two, two, complaintLine(u"가동", u"3", u"05", u"FL 32w 형광등", u"3")};
    EXPECT_EQ(w.record.texts(), expected);
    EXPECT_EQ(w.pool.texts(), expected);
}

TEST(FreeText, FilesTheTextUndecoratedInRecordThenPool) {
    // The empty text is a case of its own: it still adds an entry to both lists instead of being
    // skipped.
    for (const Text& text : {Text(u"Edit1"), Text(), Text(u"  3층 복도 등 교체  ")}) {
        Window w({}, text);
        fileFreeText(w.edit, w.record, w.pool);
        EXPECT_EQ(w.record.texts(), std::vector<Text>{text});
        EXPECT_EQ(w.pool.texts(), std::vector<Text>{text});
        EXPECT_EQ(w.log, (Log{"read edit", "add record", "read edit", "add pool"}));
        EXPECT_EQ(w.edit.current(), text) << "filing leaves the box as it was";
    }
}

TEST(FreeText, ReadsTheBoxAgainForThePool) {
    Window w({});
    ChangingField edit({u"first", u"second"});
    fileFreeText(edit, w.record, w.pool);
    EXPECT_EQ(w.record.texts(), std::vector<Text>{u"first"});
    EXPECT_EQ(w.pool.texts(), std::vector<Text>{u"second"});
}

TEST(FreeText, ClearingEmptiesTheBoxEveryTime) {
    Window w({}, u"Edit1");
    clearFreeText(w.edit);
    EXPECT_EQ(w.edit.current(), u"");
    w.edit.setText(u"typed later");
    clearFreeText(w.edit);
    EXPECT_EQ(w.edit.current(), u"");
}

TEST(Reset, EmptiesTheListsThenTheFieldsInOrder) {
    Window w({u"가동", u"3", u"05", u"FL 32w 형광등", u"2"}, u"free");
    fileComplaintLine(w.choices(), w.record, w.pool);
    fileFreeText(w.edit, w.record, w.pool);
    w.selection.add(u"moved earlier");
    // Drops the reads and adds of the setup, so the log compared below holds only the calls made
    // by resetWorkList.
    w.log.clear();

    resetWorkList(w.record, w.pool, w.selection, w.choices(), w.edit);

    EXPECT_EQ(w.log, (Log{"clear record", "clear pool", "clear selection", "clear building",
                          "clear item", "clear count", "clear floor", "clear room", "clear edit"}));
    EXPECT_EQ(w.record.count() + w.pool.count() + w.selection.count(), 0u);
    // FakeField logs setText as a clear whatever text it gets, so the log alone does not prove the
    // fields empty. current() shows the text without logging a read.
    for (const FakeField* f : {&w.building, &w.floor, &w.room, &w.item, &w.count, &w.edit}) {
        EXPECT_EQ(f->current(), u"");
    }
    fileComplaintLine(w.choices(), w.record, w.pool);
    EXPECT_EQ(w.record.texts(), std::vector<Text>{complaintLine(u"", u"", u"", u"", u"")});
}

// Text the window toolkit can hand over must come out exactly as it went in.
TEST(TextPassesThrough, HostileTextIsFiledUnchanged) {
    // The length is given because without it the text would end at the NUL and hold just the
    // letter a.
    const Text withNul(u"a\0b", 3);
    const Text loneHigh(1, char16_t(0xD800));
    const Text loneLow = Text(u"x") + char16_t(0xDC00) + u"y";
    const Text rtlAndCombining = u"\u202Eאב\u0301\u200F";
    const Text emoji = u"\U0001F4A1 램프";
    // This is 3,145,728 characters. With it in all five fields, one line has 5 * 3,145,728 + 14 =
    // 15,728,654.
    const Text huge(3u << 20, u'가');
    for (const Text& t : {withNul, loneHigh, loneLow, rtlAndCombining, emoji, huge}) {
        Window w({t, t, t, t, t}, t);
        fileComplaintLine(w.choices(), w.record, w.pool);
        fileFreeText(w.edit, w.record, w.pool);
        const Text line = complaintLine(t, t, t, t, t);
        EXPECT_EQ(w.record.texts(), (std::vector<Text>{line, t}));
        EXPECT_EQ(w.pool.texts(), (std::vector<Text>{line, t}));
    }
}

} // namespace
} // namespace worklist::test
