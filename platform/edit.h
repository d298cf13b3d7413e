#pragma once

#include <QLineEdit>
#include <limits>

// A one-line edit box that reports mouse clicks: a left press and release inside it.
// Moving the focus in with the keyboard is not a click.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    // No length limit: Qt's default of 32767 characters would cut long pasted text.
    explicit TEdit(QWidget* parent = nullptr) : QLineEdit(parent) {
        setMaxLength(std::numeric_limits<int>::max());
    }

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
