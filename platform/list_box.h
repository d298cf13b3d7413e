#pragma once

#include "type_ahead.h"

#include <QListWidget>
#include <QTimer>

// A single-selection list that keeps its entries in the order they were added. Typing,
// also through an input method, selects the first entry that begins with the text typed
// (see TypeAhead). A syllable composed in the list ends there: when a pause ends the search,
// when the list is clicked, and when the focus leaves it, so that it neither begins the next
// search nor reaches the next control. Its one selected entry can be moved by the user but
// not taken away, and the keys that move the caret always select the entry it rests on.
class TListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);

    void keyboardSearch(const QString& search) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void selectFirstStartingWith(const QString& text);
    TypeAhead typeAhead_;
    QTimer searchEnd_; // a pause after the last syllable composed
};
