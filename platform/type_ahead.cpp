#include "type_ahead.h"

#include "composition.h"

#include <QApplication>
#include <QInputMethodEvent>

void TypeAhead::keyPressed() {
    if (!sinceLastKey_.isValid() ||
        sinceLastKey_.elapsed() >= QApplication::keyboardInputInterval())
        typed_.clear();
    sinceLastKey_.start();
}

QString TypeAhead::typed(const QString& text) {
    keyPressed();
    typed_ += text;
    return typed_;
}

QString TypeAhead::inputMethod(const QInputMethodEvent& event) {
    // A syllable that was composing was already searched for as typed: its commit (perhaps
    // re-split, as 낟 into 나 and the next syllable's ㄷ) ends the search it was part of and
    // searches no more, or it would take back a choice made since (a click, an arrow key,
    // which the input method commits the syllable before). Anything else committed is new
    // typing.
    const bool typedAnew = !event.commitString().isEmpty() && !Composition::endsSyllable();
    if (typedAnew)
        keyPressed();
    typed_ += event.commitString();
    const QString& composing = event.preeditString();
    if (!composing.isEmpty())
        keyPressed();
    return typedAnew || !composing.isEmpty() ? typed_ + composing : QString();
}
