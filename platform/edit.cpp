/*
 * Emits Click after Qt has handled the release, and reports a focus loss before Qt handles it.
 */
#include "edit.h"

#include "composition.h"

#include <QMouseEvent>

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // A drag that ends outside emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit Click();
    }
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    Composition::report(this, Happened::FocusLost, event);
    QLineEdit::focusOutEvent(event);
}
