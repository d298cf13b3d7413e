#pragma once

#include "worklist/fields.h"

#include <QString>

class QLineEdit;
class TComboBox;

inline worklist::Text toText(const QString& s) {
    return s.toStdU16String();
}
inline QString fromText(const worklist::Text& t) {
    return QString::fromStdU16String(t);
}

// The text of an edit box, as the work list reads and writes it.
class LineEditText : public worklist::TextField {
public:
    explicit LineEditText(QLineEdit* edit) : edit_(edit) {}
    worklist::Text text() const override;
    void setText(const worklist::Text& text) override;

private:
    QLineEdit* edit_;
};

// The text shown in the edit part of a drop-down box.
class ComboBoxText : public worklist::TextField {
public:
    explicit ComboBoxText(TComboBox* box) : box_(box) {}
    worklist::Text text() const override;
    // Chooses the item that reads exactly so, if any, and shows the text in any case.
    void setText(const worklist::Text& text) override;

private:
    TComboBox* box_;
};
