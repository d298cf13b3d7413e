/*
 * Both adapters convert between UTF-16 strings and QString on each call and keep no copy, so reads
 * reflect the widget's current text.
 */
#include "text_field.h"

#include "platform/combo_box.h"

#include <QLineEdit>

worklist::Text LineEditText::text() const {
    return toText(edit_->text());
}
void LineEditText::setText(const worklist::Text& text) {
    edit_->setText(fromText(text));
}

worklist::Text ComboBoxText::text() const {
    return toText(box_->currentText());
}

void ComboBoxText::setText(const worklist::Text& text) {
    box_->setText(fromText(text));
}
