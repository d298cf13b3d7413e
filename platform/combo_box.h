#pragma once

#include "text_field.h"

#include <QComboBox>

// An editable drop-down box with a fixed item list. Typing completes inline from the items
// (ignoring case); typed text is never added to the list, and Enter does nothing here.
class TComboBox : public QComboBox {
    Q_OBJECT
    // The text the edit part shows; setting it chooses the item that reads exactly so, if any.
    Q_PROPERTY(QString Text READ currentText WRITE setText)

public:
    explicit TComboBox(QWidget* parent = nullptr);

    void setText(const QString& text) { field_.setText(toText(text)); }
    worklist::TextField& Field() { return field_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ComboBoxText field_;
};
