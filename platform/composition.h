#pragma once

#include <QString>

class QFocusEvent;
class QInputMethodEvent;
class QWidget;

// The syllable an input method is still composing in a field, so that it ends up in the
// field exactly once whatever takes the focus away.
//
// Qt asks the input method to commit when the focus moves (and when the window is
// deactivated); where none does (or none is running), the field commits the syllable itself,
// so a click on a button never loses it. Some input methods commit the same syllable a second
// time a moment later (ibus-hangul when Qt resets it after committing; fcitx5 when the window
// loses the focus): every field's Composition shares one application-wide watch that drops
// such a repeat wherever it lands, and that commits the syllable when its field is
// right-clicked, so the context menu opens (Qt opens none on a syllable being composed).
class Composition {
public:
    explicit Composition(QWidget* field);

    // Called with each input method event the field receives.
    void note(const QInputMethodEvent* event);
    // Called when the field loses the focus, before the field's own handling.
    void focusLost(const QFocusEvent* event);
    // Ends the syllable being composed where it is: the input method commits it into the
    // field, or else the field commits it itself.
    void end();
    bool composing() const { return !pending_.isEmpty(); }

    // Whether an input method's repeat of a syllable that ended may still come, so that a
    // commit of the same text would be dropped.
    static bool awaitingRepeat();

private:
    void commitPending();

    QWidget* field_;
    QString pending_;
};
