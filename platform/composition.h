#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>

#include "syllable_rules.h"

class QFocusEvent;
class QInputMethodEvent;
class QWidget;

// The one record, application-wide, of the syllable an input method is composing: which
// control shows it, what it is, and what the input method event being delivered does to it.
// The application object makes it. It reads every input method event and hears from the
// controls what happened to them, and does what syllable_rules.h says for the pair, so that a
// syllable ends up in its control exactly once whatever takes the focus away.
//
// Following the events: a control that shows a syllable is composing it; a commit of exactly
// that syllable with nothing composed after it ends it (and its repeat may come); a commit that
// composes on ends it and composing goes on; a clear leaves nothing composed.
//
// Qt asks the input method to commit when the focus moves within the window; where none does
// (or none is running), the syllable is committed here, so a click on a button never loses it.
// While a key sent to the input method is not answered, the syllable on show may still change,
// and it is the input method's to finish or drop.
// Events a control hands on to another that shows its text (an open drop-down's list to its
// box) are recorded as the other's.
class Composition : public QObject {
public:
    // Watches the application's events from now on.
    explicit Composition(QObject* application);
    ~Composition() override;

    // Whether the control shows a syllable being composed.
    static bool composing(const QObject* control);
    // Whether the input method event being delivered commits the syllable that was composed
    // in its receiver (perhaps re-split, as 낟 committed as 나 with ㄷ composing on) rather
    // than new text.
    static bool endsSyllable();
    // The control tells what happened to it; the record does what the rule for it says. For
    // Happened::ButtonPressed the control is null: the syllable may be anywhere. For
    // Happened::FocusLost, focus is the control's focus event.
    static void report(QWidget* control, Happened happened, const QFocusEvent* focus = nullptr);
    // What the record would do, were the control to report it now.
    static Then decide(const QObject* control, Happened happened);
    // Ends the syllable being composed in the control where it is: the input method commits
    // it, or else it is committed here.
    static void end(QWidget* control);
    // Input method events sent to `from` are shown by `to`, which `from` hands them on to
    // directly: the record takes them as `to`'s.
    static void showsFor(QObject* from, QObject* to);
    // Whether an input method's repeat of a syllable that ended may still come, so that a
    // commit of the same text would be dropped.
    static bool awaitingRepeat();

    // How many times the keyboard has left our windows: by default the display server (X11 or
    // Wayland) tells (keyboardLeaves()); tests answer for it. Null restores the default.
    static void countKeyboardLeavesWith(int (*leaves)(bool sync));
    // The display server sent a key's press or release to one of our windows (its native scan
    // code; modifier: the key is Shift, Ctrl, Alt...); Qt hands it to the input method next.
    static void keySent(quint32 keycode, bool press, bool modifier = false);
    // Whether a press of a key other than a modifier has not been answered by the input method
    // yet.
    static bool keysUnanswered();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    static void commitIn(QWidget* control);
    static void endWhenSettled(QWidget* control, const QFocusEvent* focus);
    Held held(const QObject* control) const;
    Happened read(const QInputMethodEvent& input, bool there) const;
    void pressed(QObject* receiver);
    struct SentKey {
        quint32 keycode;
        bool press;
        bool modifier;
    };
    void answered(SentKey key);
    void answeredByInputMethod();

    QPointer<QObject> in_; // the receiver of the last input method event
    QString shown_;        // the syllable in_ shows as being composed
    bool unended_ = false; // a syllable composed in in_ is not committed yet
    bool endsSyllable_ = false;
    QString ended_;                  // a composition just ended with this commit
    int pressesBeforeRepeat_ = 0;    // key presses the input method answers before its repeat
    std::deque<SentKey> unanswered_; // keys sent, oldest first, not answered yet
    int leavesWhenShown_ = 0;        // the keyboard's leaves as shown_ last showed
    mutable int leavesAtClear_ = -1; // the leaves counted as this event cleared (-1: none)
};
