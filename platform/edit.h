#pragma once

#include "text_field.h"

#include <QLineEdit>

// A one-line edit box that reports mouse clicks: a left press and release inside it.
// Moving the focus in with the keyboard is not a click.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr) : QLineEdit(parent), field_(this) {}

    worklist::TextField& Field() { return field_; }

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LineEditText field_;
};
