#pragma once

// The program's work-arounds for what input methods and Qt do to a syllable being composed,
// each named once here with what it mends and where it was measured. The environment
// variable ELEC_PLAIN_INPUT turns them off, for plain Qt's behaviour with an input method
// nobody here has measured (uim, nimf, kime): "all", or names from the first column joined
// by commas.
//
// | name      | what it mends                                    | measured with               |
// |-----------|--------------------------------------------------|-----------------------------|
// | repeat    | ibus-hangul commits a syllable a second time     | ibus 1.5.27, ibus-hangul    |
// |           | after Qt's commit and reset: the repeat is       | 1.5.4, Qt 6.4.2 (none came  |
// |           | dropped                                          | with 1.5.32/1.5.5, Qt 6.8.2)|
// | away      | ibus and fcitx5 clear a syllable, committing it  | ibus 1.5.27/1.5.32, fcitx5  |
// |           | nowhere, when another program's window takes the | 5.0.21, Qt 6.4.2/6.8.2, X11;|
// |           | keyboard (and perhaps gives it back before a busy| ibus on sway 1.7, program   |
// |           | program saw it go): committed where it showed,   | busy                        |
// |           | unless keys to the input method are unanswered   |                             |
// | press     | a press in the field composing: Qt opens no      | Qt 6.4.2/6.8.2 with ibus    |
// |           | context menu and fcitx5 moves the syllable to    | and fcitx5 5.0.21           |
// |           | the click: the syllable ends where it is first   |                             |
// | focus-out | a control losing the focus with a syllable no    | Qt 6.4.2/6.8.2, ibus 1.5.27,|
// |           | input method committed (a drop-down or another   | fcitx5 5.0.21               |
// |           | window took it): committed there, unless keys to |                             |
// |           | the input method are unanswered                  |                             |
// | wheel     | the wheel reaches a choice field past the input  | ibus 1.5.27, Qt 6.4.2       |
// |           | method, which commits onto the next item: the    |                             |
// |           | syllable ends first                              |                             |
// | drop-down | an open drop-down's list takes no input method   | fcitx5 5.0.21/5.1.12, ibus  |
// |           | text, and fcitx5 has no input context for it at  | 1.5.27, Qt 6.4.2/6.8.2, X11 |
// |           | first: text goes to the edit part, and the form  |                             |
// |           | stays the focus window while it is open          |                             |
// | list      | Qt turns the input method off in a list: lists   | ibus 1.5.27, fcitx5 5.0.21, |
// |           | take it, and a syllable ends at the pause that   | Qt 6.4.2/6.8.2              |
// |           | ends a search and before the focus leaves        |                             |
// | button    | a button pressed without the focus moving (an    | ibus 1.5.27, fcitx5 5.0.21, |
// |           | accessibility action) read the fields before the | Qt 6.4.2                    |
// |           | syllable ended: it ends first                    |                             |
// | arrival   | keys typed into a busy window as it is clicked   | ibus 1.5.27, fcitx5 5.0.21, |
// |           | reach the input method before the click: without | Qt 6.4.2/6.8.2; X11, sway,  |
// |           | a focus window, or for the control the focus     | GNOME, KWin; program busy   |
// |           | leaves: what came before them is delivered first |                             |
// |           | (keyboard_arrival.h)                             |                             |
enum class InputFix {
    Repeat,
    Away,
    Press,
    FocusOut,
    Wheel,
    DropDown,
    List,
    Button,
    Arrival,
    Count
};

// Whether the work-around is on: all are, unless ELEC_PLAIN_INPUT names it or says "all".
// The variable is read once, at the first question; a name it holds that is none of the
// above is reported on stderr.
bool inputFixOn(InputFix fix);
// The work-around's name, as ELEC_PLAIN_INPUT takes it.
const char* inputFixName(InputFix fix);
// Reads ELEC_PLAIN_INPUT again (tests that change it).
void readPlainInput();
