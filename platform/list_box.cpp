#include "list_box.h"

#include "list_row_delegate.h"

#include <QInputMethodEvent>

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // Every entry is one line of the same height, so Qt need not measure each one.
    setUniformItemSizes(true);
    setItemDelegate(new ListRowDelegate(this));
}

void TListBox::selectFirstStartingWith(const QString& text) {
    if (text.isEmpty())
        return;
    // Qt's own search starts below the current entry; a list box searches from the top.
    const QModelIndexList found =
        model()->match(model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchStartsWith);
    if (!found.isEmpty())
        selectionModel()->setCurrentIndex(found.front(), QItemSelectionModel::ClearAndSelect);
}

void TListBox::keyboardSearch(const QString& search) {
    selectFirstStartingWith(typeAhead_.typed(search));
}

// Qt's views pass committed input method text to the search but ignore a syllable still
// being composed, which the search follows here.
void TListBox::inputMethodEvent(QInputMethodEvent* event) {
    selectFirstStartingWith(typeAhead_.inputMethod(*event));
    event->accept();
}

QVariant TListBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Qt switches the input method off in a view whose current entry cannot be edited, so
    // Hangul would arrive as Latin letters or not at all (measured: Qt 6.4.2 and Qt 6.8.2,
    // with ibus and fcitx5). The list searches what is typed, so it keeps the input method
    // on, as the fields do.
    if (query == Qt::ImEnabled)
        return true;
    return QListWidget::inputMethodQuery(query);
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // Qt lets Ctrl+click and Ctrl+Space take the one selected entry away, and a click below
    // the entries clears it; a list box keeps it until another is chosen.
    const bool empties =
        index.isValid() ? command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle) &&
                              selectionModel()->isSelected(index)
                        : command & (QItemSelectionModel::Clear | QItemSelectionModel::Deselect |
                                     QItemSelectionModel::Toggle);
    if (empties)
        return QItemSelectionModel::NoUpdate;
    return command;
}
