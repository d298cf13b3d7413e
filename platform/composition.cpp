#include "composition.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

bool replacesNothing(const QInputMethodEvent& event) {
    return event.replacementStart() == 0 && event.replacementLength() == 0;
}

// Watches input method events and mouse presses throughout the application.
//
// It drops an input method's second commit of a syllable. A composition ends with a commit of
// exactly the syllable on show, composing nothing after it: Qt's ibus support sends that itself
// and then resets ibus, and ibus-hangul answers the reset by committing the syllable again, into
// whatever has the focus by then (the same field after a click in it, or the next field, list
// or button). If the next input method event anywhere commits the same text with nothing
// composed in between, it is that repeat. An input method's own commit of a typed syllable
// clears the composing text first (ibus) or comes with the next composition (fcitx5), and new
// typing always composes before it commits, so no typed text matches. Measured with Qt 6.4.2,
// ibus 1.5.27 and ibus-hangul 1.5.4; with Qt 6.8.2, ibus 1.5.32 and ibus-hangul 1.5.5 no
// repeat came in the same outside tests, so there the watch finds nothing to drop.
//
// A repeat answers the reset that followed the commit, so it comes before the input method's
// answer to any later key: the memory of the ended syllable ends at the next input method
// event, at the next key that passed the input method, and in any case after RepeatWindow, so
// that a later commit of the same text (from an on-screen keyboard, a clipboard add-on or
// prediction, into the next field or a dialog) is kept.
//
// And it commits a syllable being composed when the right button is pressed in its field: Qt's
// edit fields open no context menu while a syllable is composed and hand the click to the input
// method instead, so the menu would not open and the syllable would be committed twice
// (measured: Qt 6.4.2 and Qt 6.8.2, with ibus and with fcitx5).
class CompositionWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            pressed(receiver, *static_cast<const QMouseEvent*>(event));
        if (event->type() == QEvent::KeyPress && passedInputMethod(receiver))
            ended_.clear();
        if (event->type() != QEvent::InputMethod)
            return false;
        const auto& input = *static_cast<const QInputMethodEvent*>(event);
        const bool commitOnly = input.preeditString().isEmpty() && replacesNothing(input);
        if (!input.commitString().isEmpty() || !input.preeditString().isEmpty()) {
            const bool repeat = commitOnly && awaitingRepeat() && input.commitString() == ended_;
            ended_.clear();
            if (repeat)
                return true;
        }
        if (commitOnly && !input.commitString().isEmpty() && receiver == composingIn_ &&
            input.commitString() == composing_) {
            ended_ = input.commitString();
            sinceEnded_.start();
        }
        composingIn_ = receiver;
        composing_ = input.preeditString();
        return false;
    }

    bool awaitingRepeat() const {
        return !ended_.isEmpty() && !sinceEnded_.hasExpired(RepeatWindow);
    }

private:
    // ibus-hangul 1.5.4 (ibus 1.5.27, Qt 6.4.2) repeats the commit a D-Bus round trip after
    // Qt's reset; a second is many of those on a loaded machine.
    static constexpr qint64 RepeatWindow = 1000; // ms

    // A key reaches a control that takes input method text only after the input method has
    // seen it, and so after any repeat it sent before.
    static bool passedInputMethod(QObject* receiver) {
        if (receiver != QGuiApplication::focusObject())
            return false;
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(receiver, &query);
        return query.value(Qt::ImEnabled).toBool();
    }

    void pressed(QObject* receiver, const QMouseEvent& press) {
        auto* field = qobject_cast<QWidget*>(composingIn_.data());
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (press.button() != Qt::RightButton || composing_.isEmpty() || !field || !widget ||
            QGuiApplication::focusObject() != field ||
            !(field == widget || field->isAncestorOf(widget)))
            return;
        QGuiApplication::inputMethod()->commit();
        if (composingIn_ == field && !composing_.isEmpty()) { // no input method committed it
            QInputMethodEvent commit;
            commit.setCommitString(composing_);
            QCoreApplication::sendEvent(field, &commit);
        }
    }

    QPointer<QObject> composingIn_;
    QString composing_; // what composingIn_ shows as being composed
    QString ended_;     // a composition just ended with this commit
    QElapsedTimer sinceEnded_;
};

QPointer<CompositionWatch>& theWatch() {
    static QPointer<CompositionWatch> watch;
    return watch;
}

void watchCompositions() {
    QPointer<CompositionWatch>& watch = theWatch();
    QCoreApplication* application = QCoreApplication::instance();
    if (!watch && application) {
        watch = new CompositionWatch(application);
        application->installEventFilter(watch);
    }
}

} // namespace

Composition::Composition(QWidget* field) : field_(field) {
    watchCompositions();
}

void Composition::note(const QInputMethodEvent* event) {
    pending_ = event->preeditString();
}

void Composition::focusLost(const QFocusEvent* event) {
    if (pending_.isEmpty())
        return;
    // Qt asks the input method to commit before the focus moves on within the window, but not
    // when a popup (a choice field's drop-down) takes it: ask now, while the field has it.
    // Neither this nor the wait for fcitx5 below is needed by the outside tests on Qt 6.4.2 or
    // Qt 6.8.2 (ibus 1.5.27/1.5.32, fcitx5 5.0.21/5.1.12): the commit below covers both there.
    if (QGuiApplication::focusObject() == field_)
        QGuiApplication::inputMethod()->commit();
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        // fcitx5 commits only as the window's focus object goes, right after this event: give
        // it the rest of this turn of the event loop before committing for it.
        QTimer::singleShot(0, field_, [this] { commitPending(); });
    } else {
        commitPending();
    }
}

void Composition::end() {
    if (pending_.isEmpty())
        return;
    if (QGuiApplication::focusObject() == field_) {
        QGuiApplication::inputMethod()->commit();
        // fcitx5's Qt 6 front end does nothing on commit, and fcitx5-hangul keeps composing
        // (fcitx5 5.0.21, fcitx5-frontend-qt6 5.0.16, fcitx5-hangul 5.0.10, Qt 6.4.2): a
        // reset makes the front end commit the syllable and the engine drop it.
        if (!pending_.isEmpty())
            QGuiApplication::inputMethod()->reset();
    }
    commitPending();
}

bool Composition::awaitingRepeat() {
    const QPointer<CompositionWatch>& watch = theWatch();
    return watch && watch->awaitingRepeat();
}

void Composition::commitPending() {
    if (pending_.isEmpty())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(pending_);
    pending_.clear();
    QCoreApplication::sendEvent(field_, &commit);
}
