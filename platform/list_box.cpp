#include "list_box.h"

#include "composition.h"
#include "input_fixes.h"
#include "list_row_delegate.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>
#include <array>

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // Every entry is one line of the same height, so Qt need not measure each one.
    setUniformItemSizes(true);
    setItemDelegate(new ListRowDelegate(this));
    searchEnd_.setSingleShot(true);
    connect(&searchEnd_, &QTimer::timeout, this,
            [this] { Composition::report(this, Happened::SearchEnded); });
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
    // A Hangul engine adds the first key after a pause to the syllable still composed (나
    // and e make 낟), so the next search would begin with the last one's syllable: the
    // pause that ends a search ends its syllable too.
    if (Composition::decide(this, Happened::SearchEnded) == Then::End)
        searchEnd_.start(QApplication::keyboardInputInterval());
    else
        searchEnd_.stop();
}

bool TListBox::event(QEvent* event) {
    // Qt asks the input method to commit before the focus moves only from a control that
    // takes its text, which it decides from the current entry of a view; the list asks
    // itself, while it still has the focus, so that the syllable is committed here.
    if (event->type() == QEvent::FocusAboutToChange)
        Composition::report(this, Happened::FocusLeaving);
    return QListWidget::event(event);
}

void TListBox::focusOutEvent(QFocusEvent* event) {
    Composition::report(this, Happened::FocusLost, event);
    QListWidget::focusOutEvent(event);
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    QListWidget::keyPressEvent(event);
    // A key that moves the caret selects the entry it rests on, as Qt selects when the caret
    // moves, also where the caret stays: after a move (> or <) the caret rests on the next entry
    // unselected, and Qt selected nothing for Home, End or PageUp that left it there (Qt 6.4.2).
    constexpr std::array caretKeys{Qt::Key_Up,   Qt::Key_Down, Qt::Key_Left,   Qt::Key_Right,
                                   Qt::Key_Home, Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown};
    const QModelIndex caret = currentIndex();
    if (std::find(caretKeys.begin(), caretKeys.end(), event->key()) == caretKeys.end() ||
        !caret.isValid() || selectionModel()->isSelected(caret))
        return;
    const QItemSelectionModel::SelectionFlags command = selectionCommand(caret, event);
    if (command & QItemSelectionModel::Select)
        selectionModel()->select(caret, command);
}

QVariant TListBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Qt switches the input method off in a view whose current entry cannot be edited, so
    // Hangul would arrive as Latin letters or not at all (measured: Qt 6.4.2 and Qt 6.8.2,
    // with ibus and fcitx5). The list searches what is typed, so it keeps the input method
    // on, as the fields do (work-around "list", as are the syllable's ends below).
    if (query == Qt::ImEnabled && inputFixOn(InputFix::List))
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
