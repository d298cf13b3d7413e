#pragma once

#include <QString>

class QInputMethodEvent;
class QWidget;

// The syllable an input method is still composing in a field. Qt asks the input method to
// commit it when the focus moves; where none does (or none is running), the field commits
// it itself on losing the focus, so a click on a button never loses it. It is never filed
// twice: a commit from the input method clears what is pending here.
class Composition {
public:
    void note(const QInputMethodEvent* event);
    // Sends what is pending to the field as committed text.
    void commitTo(QWidget* field);

private:
    QString pending_;
};
