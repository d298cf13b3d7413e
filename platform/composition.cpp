#include "composition.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

bool replacesNothing(const QInputMethodEvent& event) {
    return event.replacementStart() == 0 && event.replacementLength() == 0;
}

// Drops an input method's second commit of a syllable. A composition ends with a commit of
// exactly the syllable on show, composing nothing after it: Qt's ibus support sends that itself
// and then resets ibus, and ibus-hangul answers the reset by committing the syllable again, into
// whatever has the focus by then (the same field after its context menu, or the next field,
// list or button). If the next input method event anywhere commits the same text with nothing
// composed in between, it is that repeat. An input method's own commit of a typed syllable
// clears the composing text first (ibus) or comes with the next composition (fcitx5), and new
// typing always composes before it commits, so no typed text matches.
class RepeatFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::InputMethod)
            return false;
        const auto& input = *static_cast<const QInputMethodEvent*>(event);
        const bool commitOnly = input.preeditString().isEmpty() && replacesNothing(input);
        if (!input.commitString().isEmpty() || !input.preeditString().isEmpty()) {
            const bool repeat = commitOnly && input.commitString() == ended_;
            ended_.clear();
            if (repeat)
                return true;
        }
        if (commitOnly && !input.commitString().isEmpty() && receiver == composingIn_ &&
            input.commitString() == composing_)
            ended_ = input.commitString();
        composingIn_ = receiver;
        composing_ = input.preeditString();
        return false;
    }

private:
    QPointer<QObject> composingIn_;
    QString composing_; // what composingIn_ shows as being composed
    QString ended_;     // a composition just ended with this commit
};

void filterRepeats() {
    static QPointer<RepeatFilter> filter;
    QCoreApplication* application = QCoreApplication::instance();
    if (!filter && application) {
        filter = new RepeatFilter(application);
        application->installEventFilter(filter);
    }
}

} // namespace

Composition::Composition(QWidget* field) : field_(field) {
    filterRepeats();
}

void Composition::note(const QInputMethodEvent* event) {
    pending_ = event->preeditString();
}

void Composition::focusLost(const QFocusEvent* event) {
    if (pending_.isEmpty())
        return;
    // Qt asks the input method to commit before the focus moves on within the window, but not
    // when a popup (a choice field's drop-down) takes it: ask now, while the field has it.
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

void Composition::commitPending() {
    if (pending_.isEmpty())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(pending_);
    pending_.clear();
    QCoreApplication::sendEvent(field_, &commit);
}
