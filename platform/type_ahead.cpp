#include "type_ahead.h"

#include <QApplication>
#include <QInputMethodEvent>

void TypeAhead::keyPressed() {
    if (!sinceLastKey_.isValid() ||
        sinceLastKey_.elapsed() >= QApplication::keyboardInputInterval()) {
        typed_.clear();
        composing_.clear();
    }
    sinceLastKey_.start();
}

QString TypeAhead::typed(const QString& text) {
    keyPressed();
    uncommitted_.clear();
    typed_ += text;
    return typed_ + composing_;
}

QString TypeAhead::inputMethod(const QInputMethodEvent& event) {
    bool grown = false;
    if (!event.commitString().isEmpty()) {
        // A syllable that was composing was already searched for as typed: its commit
        // searches no more, or it would take back a choice made since (a click, an arrow
        // key, which the input method commits the syllable before). Anything else
        // committed is new typing.
        if (uncommitted_.isEmpty()) {
            keyPressed();
            grown = true;
        }
        uncommitted_.clear();
        composing_.clear();
        typed_ += event.commitString();
    }
    if (!event.preeditString().isEmpty()) {
        keyPressed();
        composing_ = event.preeditString();
        uncommitted_ = composing_;
        grown = true;
    } else {
        // ibus clears the composition in an event of its own before committing it.
        composing_.clear();
    }
    return grown ? typed_ + composing_ : QString();
}
