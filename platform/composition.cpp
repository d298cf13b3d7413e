#include "composition.h"

#include "input_fixes.h"
#include "keyboard_focus.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>
#include <algorithm>

// What the record reads and does, for a failure seen once and not again: off unless
// QT_LOGGING_RULES turns on "elec.syllable.debug" (the outside tests do, and print it on failure).
Q_LOGGING_CATEGORY(syllableLog, "elec.syllable", QtWarningMsg)

namespace {

Composition* theOne = nullptr;

// The property naming the control that shows a receiver's input method text.
constexpr char ShownIn[] = "elecCompositionShownIn";

// The control that shows the input method text sent to the receiver.
QObject* shownIn(QObject* receiver) {
    const QVariant to = receiver->property(ShownIn);
    return to.isValid() ? to.value<QObject*>() : receiver;
}

bool replacesNothing(const QInputMethodEvent& event) {
    return event.replacementStart() == 0 && event.replacementLength() == 0;
}

// A key reaches a control that takes input method text only after the input method has seen
// it, and so after any repeat it sent before.
bool passedInputMethod(QObject* receiver) {
    if (receiver != QGuiApplication::focusObject())
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(receiver, &query);
    return query.value(Qt::ImEnabled).toBool();
}

int (*leavesOfTheKeyboard)(bool sync) = keyboardLeaves;

} // namespace

void Composition::countKeyboardLeavesWith(int (*leaves)(bool sync)) {
    leavesOfTheKeyboard = leaves ? leaves : keyboardLeaves;
}

Composition::Composition(QObject* application) : QObject(application) {
    theOne = this;
    application->installEventFilter(this);
    watchKeys(keySent);
}

Composition::~Composition() {
    if (theOne == this)
        theOne = nullptr;
}

void Composition::showsFor(QObject* from, QObject* to) {
    from->setProperty(ShownIn, QVariant::fromValue(to));
}

bool Composition::composing(const QObject* control) {
    return theOne && control && theOne->in_ == control && !theOne->shown_.isEmpty();
}

bool Composition::endsSyllable() {
    return theOne && theOne->endsSyllable_;
}

// The input methods answer keys in the order sent: a press with the text it shows or commits,
// or by handing it back; ibus-hangul and fcitx5-hangul act on presses only, so every release
// comes back, to our window (Qt 6.4.2, ibus 1.5.27, fcitx5 5.0.21, X11 and sway 1.7). Each
// input method event answers the oldest press out other than a modifier's, which the input
// methods hand back (a re-split answers one press with three events, so that count errs
// towards answered); a key that comes back answers every key sent before it, so that one an
// input method keeps (a switch key of its own) is forgotten there.
void Composition::keySent(quint32 keycode, bool press, bool modifier) {
    if (!theOne)
        return;
    auto& unanswered = theOne->unanswered_;
    unanswered.push_back({keycode, press, modifier});
    if (unanswered.size() > 256)
        unanswered.pop_front();
}

// A modifier's press on its way changes no syllable: the Alt of an Alt+Tab was still out as
// ibus cleared the syllable for the switch, which was then taken for a deletion and lost (GNOME
// 43 on a loaded machine, ibus 1.5.27, Qt 6.4.2: 동 of 가동 lost in 3 runs of 180).
bool Composition::keysUnanswered() {
    return theOne && std::any_of(theOne->unanswered_.begin(), theOne->unanswered_.end(),
                                 [](const SentKey& key) { return key.press && !key.modifier; });
}

bool Composition::awaitingRepeat() {
    return theOne && !theOne->ended_.isEmpty();
}

// Every input method event passes here before its receiver sees it.
//
// A composition ends with a commit of exactly the syllable on show, composing nothing after
// it: Qt's ibus support sends that itself and then resets ibus, and ibus-hangul answers the
// reset by committing the syllable again, into whatever has the focus by then (the same field
// after a click in it, or the next field, list or button). If the next input method event
// anywhere commits the same text with nothing composed in between, it is that repeat, and it
// is dropped (work-around "repeat"). An input method's own commit of a typed syllable clears the
// composing text first (ibus) or comes with the next composition (fcitx5), and new typing always
// composes before it commits, so no typed text matches. Measured with Qt 6.4.2, ibus 1.5.27 and
// ibus-hangul 1.5.4; with Qt 6.8.2, ibus 1.5.32 and ibus-hangul 1.5.5 no repeat came in the same
// outside tests, so there nothing is dropped.
//
// A repeat answers the reset that followed the commit, so it comes before the input method's
// answer to any later key: the memory of the ended syllable ends at the next input method
// event that shows or commits text other than a repeat, and at the next key that passed the
// input method, unless that key was sent to it before the syllable ended here (Esc on its way
// to ibus as the drop-down closed under it, on a loaded machine: it came back before the
// repeat, and 가동나 was left for 나 typed over 가동 and Esc; X11, ibus 1.5.27). It does
// not end with time: on a loaded machine (sway, ibus 1.5.27, other test runs beside it) the
// repeat came after the click that ended the syllable had moved the cursor, past the second
// the memory once lasted, and 퍼 composed at the end of 형광등 was filed as 형광퍼등퍼. A commit of
// the same text with nothing from the keyboard or the input method in between is taken for the
// repeat.
bool Composition::eventFilter(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        pressed(receiver);
    if (event->type() == QEvent::KeyPress && passedInputMethod(receiver)) {
        qCDebug(syllableLog) << "key passed the input method at" << receiver
                             << static_cast<const QKeyEvent*>(event)->key();
        if (pressesBeforeRepeat_ > 0)
            --pressesBeforeRepeat_;
        else
            ended_.clear();
        answered({static_cast<const QKeyEvent*>(event)->nativeScanCode(), true, false});
    }
    // Qt hands the window a release the input method passed on, spontaneous or not (ibus
    // hands those of keys typed into a list as its own events, Qt 6.4.2).
    if (event->type() == QEvent::KeyRelease && receiver->isWindowType())
        answered({static_cast<const QKeyEvent*>(event)->nativeScanCode(), false, false});
    if (event->type() != QEvent::InputMethod)
        return false;
    const auto& input = *static_cast<const QInputMethodEvent*>(event);
    QObject* control = shownIn(receiver);
    const bool there = control == in_;
    const Happened happened = read(input, there);
    const Then then = decide(control, happened);
    qCDebug(syllableLog) << "input method event at" << receiver << "commit" << input.commitString()
                         << "preedit" << input.preeditString() << "happened"
                         << static_cast<int>(happened) << "then" << static_cast<int>(then)
                         << "shown" << shown_ << "ended" << ended_ << "unanswered"
                         << unanswered_.size() << "presses" << keysUnanswered() << "leaves at clear"
                         << leavesAtClear_ << "when shown" << leavesWhenShown_;
    // A dropped repeat leaves the memory as it was: ibus may repeat the syllable more than once.
    // A drop-down closed by a click elsewhere on GNOME 43 had ibus commit it twice after Qt had
    // (mutter 43.8 handing the keyboard to nothing and back, ibus 1.5.27): the second went in.
    if (then == Then::Drop)
        return true;
    if (!input.commitString().isEmpty() || !input.preeditString().isEmpty()) {
        ended_.clear();
        pressesBeforeRepeat_ = 0;
    }
    if (then == Then::CommitShown) {
        QInputMethodEvent kept;
        kept.setCommitString(shown_);
        QCoreApplication::sendEvent(receiver, &kept);
        return true;
    }
    answeredByInputMethod();
    const QString& commit = input.commitString();
    const QString& preedit = input.preeditString();
    // A leave not yet read as the syllable shows only makes the count grow later if it was
    // real: one into our own popup is taken back.
    if (!preedit.isEmpty())
        leavesWhenShown_ = leavesOfTheKeyboard(false);
    if (preedit.isEmpty() && replacesNothing(input) && !commit.isEmpty() && there &&
        commit == shown_)
        ended_ = commit;
    // ibus clears the composing text in an event of its own before it commits the syllable.
    endsSyllable_ = !commit.isEmpty() && there && unended_;
    unended_ = !preedit.isEmpty() || (commit.isEmpty() && there && unended_);
    in_ = control;
    shown_ = preedit;
    return false;
}

// A syllable cleared without a commit after the keyboard left our windows was taken away by
// the input method (work-around "away"), unless it answers a key still on its way; cleared
// while the keyboard stayed (Backspace, Esc, a Hanja candidate chosen, a field emptied), it is
// gone as in plain Qt. The input methods clear it as the display server moves the focus,
// before Qt sees the window lose it when the program was busy: ibus and fcitx5 on X11, ibus on
// Wayland, where fcitx5 commits it as the window is deactivated (sway 1.7 and 1.10). The leave
// counts even when the keyboard came back before the program saw the clear: 동 of 가동 was lost
// there, in plain Qt too (ibus and fcitx5 on X11, ibus on sway 1.7, program held up 0.6 s).
Happened Composition::read(const QInputMethodEvent& input, bool there) const {
    const QString& commit = input.commitString();
    const QString& preedit = input.preeditString();
    leavesAtClear_ = -1;
    if (preedit.isEmpty() && replacesNothing(input) && !commit.isEmpty() && commit == ended_)
        return Happened::CommitsEnded;
    if (commit.isEmpty() && preedit.isEmpty()) {
        // The leaves are counted (a round trip) only where the rest would keep the syllable.
        leavesAtClear_ =
            there && !shown_.isEmpty() && !keysUnanswered() ? leavesOfTheKeyboard(true) : -1;
        const bool away = leavesAtClear_ > leavesWhenShown_;
        return away ? Happened::ClearedAway : Happened::Cleared;
    }
    return commit.isEmpty() ? Happened::Shows : Happened::Commits;
}

Held Composition::held(const QObject* control) const {
    if (composing(control))
        return Held::Composing;
    return ended_.isEmpty() ? Held::Idle : Held::Ended;
}

Then Composition::decide(const QObject* control, Happened happened) {
    if (!theOne)
        return Then::Follow;
    const SyllableRule* rule = syllableRule(theOne->held(control), happened);
    if (!rule || (rule->fix != InputFix::Count && !inputFixOn(rule->fix)))
        return Then::Follow;
    return rule->then;
}

void Composition::report(QWidget* control, Happened happened, const QFocusEvent* focus) {
    if (!theOne)
        return;
    if (!control)
        control = qobject_cast<QWidget*>(theOne->in_.data());
    const Then then = decide(control, happened);
    qCDebug(syllableLog) << "reported at" << control << "happened" << static_cast<int>(happened)
                         << "then" << static_cast<int>(then);
    switch (then) {
    case Then::End:
        end(control);
        break;
    case Then::EndWhenSettled:
        endWhenSettled(control, focus);
        break;
    default:
        break;
    }
}

void Composition::answered(SentKey key) {
    catchUpWithKeys();
    const auto back = std::find_if(unanswered_.begin(), unanswered_.end(), [key](SentKey sent) {
        return sent.keycode == key.keycode && sent.press == key.press;
    });
    if (back != unanswered_.end())
        unanswered_.erase(unanswered_.begin(), back + 1);
}

void Composition::answeredByInputMethod() {
    catchUpWithKeys();
    const auto press = std::find_if(unanswered_.begin(), unanswered_.end(),
                                    [](SentKey sent) { return sent.press && !sent.modifier; });
    if (press != unanswered_.end())
        unanswered_.erase(unanswered_.begin(), press + 1);
}

// A control losing the focus with a syllable no input method committed (a drop-down or another
// window took it) has it committed there (work-around "focus-out").
void Composition::endWhenSettled(QWidget* control, const QFocusEvent* focus) {
    // Qt asks the input method to commit before the focus moves on within the window, but not
    // when a popup (a choice field's drop-down) takes it: ask now, while the control has it.
    // Neither this nor the wait for fcitx5 below is needed by the outside tests on Qt 6.4.2 or
    // Qt 6.8.2 (ibus 1.5.27/1.5.32, fcitx5 5.0.21/5.1.12): the commit below covers both there.
    if (QGuiApplication::focusObject() == control)
        QGuiApplication::inputMethod()->commit();
    // A syllable keys are still on their way to is not committed here: the input method
    // answers them after this, re-splitting it (닫 becomes 다 and 다: 닫다닫다동 filed for
    // 다다동 typed into a program held up as another window took the keyboard, ibus 1.5.27 on
    // X11), or drops it, as plain Qt leaves it.
    const auto settled = [control] {
        if (!keysUnanswered())
            commitIn(control);
    };
    if (focus && focus->reason() == Qt::ActiveWindowFocusReason) {
        // fcitx5 commits only as the window's focus object goes, right after this event: give
        // it the rest of this turn of the event loop before committing for it.
        QTimer::singleShot(0, control, settled);
    } else {
        settled();
    }
}

void Composition::end(QWidget* control) {
    if (!composing(control))
        return;
    // The keys on their way to the input method come back before its repeat of the syllable.
    catchUpWithKeys();
    const auto& sent = theOne->unanswered_;
    const auto pressesOut = static_cast<int>(
        std::count_if(sent.begin(), sent.end(), [](const SentKey& key) { return key.press; }));
    if (QGuiApplication::focusObject() == control) {
        QGuiApplication::inputMethod()->commit();
        // fcitx5's Qt 6 front end does nothing on commit, and fcitx5-hangul keeps composing
        // (fcitx5 5.0.21, fcitx5-frontend-qt6 5.0.16, fcitx5-hangul 5.0.10, Qt 6.4.2): a
        // reset makes the front end commit the syllable and the engine drop it.
        if (composing(control))
            QGuiApplication::inputMethod()->reset();
    }
    commitIn(control);
    if (!theOne->ended_.isEmpty())
        theOne->pressesBeforeRepeat_ = pressesOut;
}

// Commits the syllable the control shows, where no input method has.
void Composition::commitIn(QWidget* control) {
    if (!composing(control))
        return;
    QInputMethodEvent commit;
    commit.setCommitString(theOne->shown_);
    QCoreApplication::sendEvent(control, &commit);
}

// A press in the field where a syllable is composed ends it where it is, before the press
// moves the cursor or opens a menu (work-around "press"). Qt's edit fields open no context menu
// while a syllable is composed and hand the right click to the input method instead, so the menu
// would not open and the syllable would be committed twice (measured: Qt 6.4.2 and Qt 6.8.2, with
// ibus and with fcitx5). A left click in the text moves the cursor under the syllable, and fcitx5
// 5.0.21 with fcitx5-hangul 5.0.10 (Qt 6.4.2) commits it there at the next key: 퍼 composed at
// the end of 형광등 and a click between 광 and 등 gave 형광퍼등.
void Composition::pressed(QObject* receiver) {
    auto* field = qobject_cast<QWidget*>(in_.data());
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (field && widget && QGuiApplication::focusObject() == field &&
        (field == widget || field->isAncestorOf(widget)))
        report(field, Happened::Pressed);
}
