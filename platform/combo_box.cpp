#include "combo_box.h"

#include <QKeyEvent>

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), field_(this) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void TComboBox::keyPressEvent(QKeyEvent* event) {
    // Qt would replace the text with a matching item's spelling on Enter; leave it as typed.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}
