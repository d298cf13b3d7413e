#include "button.h"

#include "composition.h"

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

// A button ends the syllable being composed before it acts (work-around "button"). Qt emits
// pressed before clicked on every way in: a mouse press, Space, a shortcut, click(),
// and animateClick(), which Qt's accessible Press action calls and which emits clicked 100 ms
// after pressed (Qt 6.4.2; Qt 6.8's QAbstractButton reads the same). Without this, an AT-SPI
// Press with 동 composed filed 다 and left 다동 in the field (ibus 1.5.27, fcitx5 5.0.21).
TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QAbstractButton::pressed, this,
            [] { Composition::report(nullptr, Happened::ButtonPressed); });
}

void TButton::keyPressEvent(QKeyEvent* event) {
    asSpace(event, [this](QKeyEvent* key) { QPushButton::keyPressEvent(key); });
}

void TButton::keyReleaseEvent(QKeyEvent* event) {
    asSpace(event, [this](QKeyEvent* key) { QPushButton::keyReleaseEvent(key); });
}
