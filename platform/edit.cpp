#include "edit.h"

#include <QMouseEvent>

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit Click();
    }
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    composition_.note(event);
    QLineEdit::inputMethodEvent(event);
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    composition_.focusLost(event);
    QLineEdit::focusOutEvent(event);
}
