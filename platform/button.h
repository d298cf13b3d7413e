#pragma once

#include <QPushButton>

// A push button that Enter and keypad Enter press exactly as Space does, when it has the
// focus. None is a default button: outside a dialog Qt makes no button auto-default, so
// Enter in a field or a list still runs nothing.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr) : QPushButton(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
