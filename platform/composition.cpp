#include "composition.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QWidget>

void Composition::note(const QInputMethodEvent* event) {
    pending_ = event->preeditString();
}

void Composition::commitTo(QWidget* field) {
    if (pending_.isEmpty()) {
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(pending_);
    pending_.clear();
    QCoreApplication::sendEvent(field, &commit);
}
