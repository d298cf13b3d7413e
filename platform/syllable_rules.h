#pragma once

#include "input_fixes.h"

#include <array>

// What becomes of the syllable an input method is composing, as one table: the record
// (Composition) reads each input method event and hears from the controls what happened to
// them, looks the pair up here and does what the row says. No control decides by itself.

// Where the record stands, seen from the control something happened to.
enum class Held {
    Any,       // whatever the record holds (in a row only)
    Idle,      // nothing composed in the control, no syllable just ended
    Composing, // the control shows a syllable being composed
    Ended,     // a syllable has just ended with a commit of itself; its repeat may come
};

// What happened: an input method event as the record reads it, or a control's report.
enum class Happened {
    Shows,          // the input method shows a syllable being composed
    Commits,        // it commits text (the syllable on show, a re-split final, its own)
    CommitsEnded,   // it commits the syllable that just ended, nothing else in between
    Cleared,        // it clears the syllable, the keyboard still in our windows or keys sent
                    // to it still unanswered
    ClearedAway,    // it clears the syllable, the keyboard gone from our windows since the
                    // syllable showed (the display server's focus events), every key answered
    FocusLost,      // the control lost the focus
    Pressed,        // a mouse button went down in the field, which has the focus
    Wheel,          // the wheel turned over the choice field, which has the focus
    DropDownOpened, // the choice field's list is about to open
    DropDownClosed, // the choice field's list closed
    SearchEnded,    // a list's type-ahead search ended with a pause
    FocusLeaving,   // the list is about to lose the focus
    ButtonPressed,  // a button was pressed, however (the syllable may be anywhere)
    PickPressed,    // Enter came to the open drop-down's list, which picks its highlight
};

// What the record does.
enum class Then {
    Follow,         // the event goes on; the record follows what the control shows
    Drop,           // the event is dropped
    CommitShown,    // the syllable on show is committed in the control in the event's place
    End,            // the syllable ends where it is: the input method is asked to commit it,
                    // else it is committed here
    EndWhenSettled, // the input method is asked to commit; the syllable is committed here
                    // unless keys sent to the input method are still unanswered
};

struct SyllableRule {
    Held held;
    Happened happened;
    Then then;
    InputFix fix;      // the work-around that turns the row off; Count: none, always on
    const char* guard; // the test (program and function) that fails with the row off
};

// A pair with no row is followed (Then::Follow).
// clang-format off
inline constexpr std::array syllableRules{
//               held              happened                  then                  fix (off: as Qt does)  guarded by
    SyllableRule{Held::Any,        Happened::Shows,          Then::Follow,         InputFix::Count,     "composition_test eachEventAsTheRecordSeesIt"},
    SyllableRule{Held::Any,        Happened::Commits,        Then::Follow,         InputFix::Count,     "composition_test eachEventAsTheRecordSeesIt"},
    SyllableRule{Held::Ended,      Happened::CommitsEnded,   Then::Drop,           InputFix::Repeat,    "korean_input_test aSecondCommitOfTheSameSyllableIsDropped"},
    SyllableRule{Held::Composing,  Happened::Cleared,        Then::Follow,         InputFix::Count,     "composition_test withoutTheXServersFocusAClearedSyllableIsGone"},
    SyllableRule{Held::Composing,  Happened::ClearedAway,    Then::CommitShown,    InputFix::Away,      "composition_test aSyllableClearedAsTheKeyboardLeavesIsKept"},
    SyllableRule{Held::Composing,  Happened::FocusLost,      Then::EndWhenSettled, InputFix::FocusOut,  "korean_input_test composingWhenTheWindowLosesTheFocus"},
    SyllableRule{Held::Composing,  Happened::Pressed,        Then::End,            InputFix::Press,     "composition_test aClickInTheFieldEndsTheSyllableWhereItIs"},
    SyllableRule{Held::Composing,  Happened::Wheel,          Then::End,            InputFix::Wheel,     "korean_input_test theWheelEndsTheSyllableFirst"},
    SyllableRule{Held::Composing,  Happened::DropDownOpened, Then::End,            InputFix::DropDown,  "combo_box_test aSyllableComposedAsTheListOpensEndsInTheField"},
    SyllableRule{Held::Composing,  Happened::DropDownClosed, Then::End,            InputFix::DropDown,  "combo_box_test aSyllableStillComposedAsTheListClosesIsGone"},
    SyllableRule{Held::Composing,  Happened::SearchEnded,    Then::End,            InputFix::List,      "list_box_test aPauseEndsTheSyllableInTheList"},
    SyllableRule{Held::Composing,  Happened::FocusLeaving,   Then::End,            InputFix::List,      "list_box_test leavingTheListEndsTheSyllableThere"},
    SyllableRule{Held::Composing,  Happened::ButtonPressed,  Then::End,            InputFix::Button,    "button_press_test aButtonActsOnTheSyllableBeingComposed"},
    SyllableRule{Held::Composing,  Happened::PickPressed,    Then::End,            InputFix::DropDown,  "combo_box_test enterWithASyllableStillComposedPicksWhatItBegins"},
};
// clang-format on

// The row for the pair, if any.
constexpr const SyllableRule* syllableRule(Held held, Happened happened) {
    for (const SyllableRule& rule : syllableRules) {
        if ((rule.held == held || rule.held == Held::Any) && rule.happened == happened)
            return &rule;
    }
    return nullptr;
}

// Each pair has one row at most, so the order of the rows decides nothing.
constexpr bool eachPairOnce() {
    for (std::size_t i = 0; i < syllableRules.size(); ++i) {
        for (std::size_t j = i + 1; j < syllableRules.size(); ++j) {
            const SyllableRule& a = syllableRules[i];
            const SyllableRule& b = syllableRules[j];
            const bool held = a.held == b.held || a.held == Held::Any || b.held == Held::Any;
            if (held && a.happened == b.happened)
                return false;
        }
    }
    return true;
}
static_assert(eachPairOnce(), "one row per state and event");
