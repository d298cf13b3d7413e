#include "button.h"

#include <QKeyEvent>

namespace {

// Hands an Enter or keypad Enter key event on as the same event for Space, so that Qt's
// own Space handling (down while held, click on release, auto-repeat ignored) applies
// unchanged; any other key is handed on as it is.
template <class Handler> void asSpace(QKeyEvent* event, Handler handle) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        handle(event);
        return;
    }
    QKeyEvent space(event->type(), Qt::Key_Space, event->modifiers(), QStringLiteral(" "),
                    event->isAutoRepeat(), event->count());
    handle(&space);
    event->setAccepted(space.isAccepted());
}

} // namespace

void TButton::keyPressEvent(QKeyEvent* event) {
    asSpace(event, [this](QKeyEvent* key) { QPushButton::keyPressEvent(key); });
}

void TButton::keyReleaseEvent(QKeyEvent* event) {
    asSpace(event, [this](QKeyEvent* key) { QPushButton::keyReleaseEvent(key); });
}
