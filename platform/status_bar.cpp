/*
 * The bar watches its parent's events and places itself again on each resize: in a parent 400
 * high, a bar 22 high starts at 378.
 */
#include "status_bar.h"

#include <QEvent>

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
    if (parent)
        parent->installEventFilter(this);
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == parentWidget()) {
        const QWidget* owner = parentWidget();
        setGeometry(0, owner->height() - height(), owner->width(), height());
    }
    return QStatusBar::eventFilter(watched, event);
}
