#pragma once

#include "type_ahead.h"

#include <QListWidget>

// A single-selection list that keeps its entries in the order they were added. Typing,
// also through an input method, selects the first entry that begins with the text typed
// (see TypeAhead). Its one selected entry can be moved by the user but not taken away.
class TListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);

    void keyboardSearch(const QString& search) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void selectFirstStartingWith(const QString& text);
    TypeAhead typeAhead_;
};
