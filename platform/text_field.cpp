#include "text_field.h"

#include <QComboBox>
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
    const QString value = fromText(text);
    box_->setCurrentIndex(box_->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box_->setEditText(value);
    // Show the start of a long text, as a field without focus does.
    if (QLineEdit* edit = box_->lineEdit())
        edit->home(false);
}
