#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>

class QFocusEvent;
class QWidget;

// The one record, application-wide, of the syllable an input method is composing: which
// control shows it, what it is, and what the input method event being delivered does to it.
// The application object makes it; the fields and lists ask it, so that a syllable ends up in
// its control exactly once whatever takes the focus away.
//
// | state           | event                                        | then                       |
// |-----------------|----------------------------------------------|----------------------------|
// | any             | C shows P being composed                     | composing P in C           |
// | composing S in C| C commits S with nothing composed after it   | ended S (a repeat may come)|
// | composing S in C| C commits S and composes on (a re-split final)| composing in C; S ended |
// | composing S in C| C cleared, the keyboard still in our windows | nothing (as plain Qt)      |
// | composing S in C| C cleared, the keyboard gone from our windows| S committed in C; nothing  |
// |                 | since S showed (the display server's focus   |                            |
// |                 | events) and every key answered               |                            |
// | composing S in C| C loses the focus, every key answered, or C  | S committed in C; ended S  |
// |                 | is pressed                                   |                            |
// | ended S         | a commit of S anywhere, nothing in between   | dropped; nothing           |
// | ended S         | any other input method event showing or      | that event as above        |
// |                 | committing text, a key that passed the input |                            |
// |                 | method                                       |                            |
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
    // Called when the control loses the focus, before its own handling.
    static void focusLost(QWidget* control, const QFocusEvent* event);
    // Ends the syllable being composed in the control where it is: the input method commits
    // it, or else it is committed here.
    static void end(QWidget* control);
    // Ends the syllable being composed wherever it is, so that what acts on the fields (a
    // button, however it was pressed) reads what they show.
    static void endAny();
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
    // code); Qt hands it to the input method next.
    static void keySent(quint32 keycode, bool press);
    // Whether a key press sent has not been answered by the input method yet.
    static bool keysUnanswered();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    static void commitIn(QWidget* control);
    void pressed(QObject* receiver);
    struct SentKey {
        quint32 keycode;
        bool press;
    };
    void answered(SentKey key);
    void answeredByInputMethod();

    QPointer<QObject> in_; // the receiver of the last input method event
    QString shown_;        // the syllable in_ shows as being composed
    bool unended_ = false; // a syllable composed in in_ is not committed yet
    bool endsSyllable_ = false;
    QString ended_;                  // a composition just ended with this commit
    std::deque<SentKey> unanswered_; // keys sent, oldest first, not answered yet
    int leavesWhenShown_ = 0;        // the keyboard's leaves as shown_ last showed
};
