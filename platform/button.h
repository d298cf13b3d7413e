#pragma once

#include <QPushButton>

// A push button that Enter and keypad Enter press exactly as Space does, when it has the
// focus. None is a default button: outside a dialog Qt makes no button auto-default, so
// Enter in a field or a list still runs nothing.
//
// However it is pressed (pointer, keys, or an accessibility action such as a screen reader's
// or voice control's Press, which takes no focus), a syllable still being composed is ended
// where it is first, so that what the button runs reads what the fields show.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
