#pragma once

#include <QElapsedTimer>
#include <QString>

class QInputMethodEvent;

// What typing in a list searches for: the characters typed less than the keyboard input
// interval apart (half a second by default), followed by the syllable an input method is
// still composing, so that the search follows a Korean syllable while it is being typed.
class TypeAhead {
public:
    // Text typed as key presses. Returns the text to search for.
    QString typed(const QString& text);
    // Called with each input method event the list receives. Returns the text to search for,
    // or an empty string when the event adds nothing to search for (a composition cleared or
    // cancelled, or a syllable committed that was searched for as it was composed).
    QString inputMethod(const QInputMethodEvent& event);

private:
    // A key went in: after a pause, a new search starts.
    void keyPressed();

    QString typed_;
    QElapsedTimer sinceLastKey_;
};
