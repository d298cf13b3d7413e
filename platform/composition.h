#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QFocusEvent;
class QWidget;

// The one record, application-wide, of the syllable an input method is composing: which
// control shows it, what it is, and what the input method event being delivered does to it.
// The application object makes it; the fields and lists ask it, so that a syllable ends up in
// its control exactly once whatever takes the focus away.
//
// Qt asks the input method to commit when the focus moves (and when the window is
// deactivated); where none does (or none is running), the syllable is committed here, so a
// click on a button never loses it. Some input methods commit the same syllable a second time
// a moment later (ibus-hangul when Qt resets it after committing; fcitx5 when the window loses
// the focus): that repeat is dropped wherever it lands. The syllable is committed where it
// is when its field is clicked, so that a click neither moves it nor keeps the context menu
// shut, and when an input method clears it unasked, as ibus and fcitx5 do when another
// program's window takes the keyboard.
class Composition : public QObject, public QAbstractNativeEventFilter {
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
    // Whether an input method's repeat of a syllable that ended may still come, so that a
    // commit of the same text would be dropped.
    static bool awaitingRepeat();

    // Sees the window system's events before Qt hands keys to the input method.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    static void commitIn(QWidget* control);
    void pressed(QObject* receiver);

    QPointer<QObject> in_; // the receiver of the last input method event
    QString shown_;        // the syllable in_ shows as being composed
    bool unended_ = false; // a syllable composed in in_ is not committed yet
    bool endsSyllable_ = false;
    bool seesKeys_ = false;     // the window system's key presses reach nativeEventFilter
    bool keySinceShown_ = true; // a key was pressed since in_ last showed a new syllable
    QString ended_;             // a composition just ended with this commit
    QElapsedTimer sinceEnded_;
};
