#include "list_box.h"

#include "list_row_delegate.h"
#include "text_field.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <algorithm>
#include <stdexcept>

namespace {
constexpr int ObjectRole = Qt::UserRole;
}

std::size_t ListBoxItems::count() const {
    return static_cast<std::size_t>(list_->count());
}

QListWidgetItem* ListBoxItems::at(std::size_t index) const {
    QListWidgetItem* item = index < count() ? list_->item(static_cast<int>(index)) : nullptr;
    if (!item)
        throw std::out_of_range("list box index out of range");
    return item;
}

worklist::Text ListBoxItems::text(std::size_t index) const {
    return toText(at(index)->text());
}

worklist::EntryObject ListBoxItems::object(std::size_t index) const {
    return reinterpret_cast<worklist::EntryObject>(at(index)->data(ObjectRole).value<quintptr>());
}

bool ListBoxItems::isSelected(std::size_t index) const {
    at(index);
    // A transfer asks for every row in turn; the selection's rows are read once and kept
    // until the list or its selection changes. Asking Qt's selection model row by row
    // instead makes a move there and back with 100 000 entries take 23 ms rather than 10 ms
    // (bench/operations_bench, MoveEntry_HandlersAskingQt), longer than a frame.
    if (!selectedRows_) {
        selectedRows_.emplace();
        for (const QModelIndex& selected : list_->selectionModel()->selectedIndexes()) {
            selectedRows_->push_back(static_cast<std::size_t>(selected.row()));
        }
        std::sort(selectedRows_->begin(), selectedRows_->end());
    }
    return std::binary_search(selectedRows_->begin(), selectedRows_->end(), index);
}

void ListBoxItems::add(const worklist::Text& text) {
    addObject(text, nullptr);
}

void ListBoxItems::addObject(const worklist::Text& text, worklist::EntryObject object) {
    auto* item = new QListWidgetItem(fromText(text));
    if (object)
        item->setData(ObjectRole, reinterpret_cast<quintptr>(object));
    list_->addItem(item);
}

void ListBoxItems::addCopyOf(const worklist::EntryList& source, std::size_t index) {
    // Between two list boxes the new entry shares Qt's text with the old one: a move costs
    // the same for a megabyte entry as for a short one.
    if (const auto* boxSource = dynamic_cast<const ListBoxItems*>(&source)) {
        list_->addItem(boxSource->at(index)->clone());
        return;
    }
    worklist::EntryList::addCopyOf(source, index);
}

void ListBoxItems::remove(std::size_t index) {
    const bool wasSelected = isSelected(index);
    delete list_->takeItem(static_cast<int>(index));
    // Qt would pass the selection on to a neighbour; a list box is left with none.
    if (wasSelected)
        list_->clearSelection();
}

void ListBoxItems::clear() {
    list_->clear();
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent), items_(this), composition_(this) {
    const auto forget = [this] { items_.forgetSelection(); };
    connect(model(), &QAbstractItemModel::rowsInserted, this, forget);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, forget);
    connect(model(), &QAbstractItemModel::rowsMoved, this, forget);
    connect(model(), &QAbstractItemModel::modelReset, this, forget);
    connect(model(), &QAbstractItemModel::layoutChanged, this, forget);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, forget);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // Every entry is one line of the same height, so Qt need not measure each one.
    setUniformItemSizes(true);
    setItemDelegate(new ListRowDelegate(this));
    searchEnd_.setSingleShot(true);
    connect(&searchEnd_, &QTimer::timeout, this, [this] { composition_.end(); });
}

TListBox::~TListBox() {
    // Qt empties the model after this object's members are gone; stop telling them.
    model()->disconnect(this);
    selectionModel()->disconnect(this);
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
    composition_.note(event);
    selectFirstStartingWith(typeAhead_.inputMethod(*event));
    event->accept();
    // A Hangul engine adds the first key after a pause to the syllable still composed (나
    // and e make 낟), so the next search would begin with the last one's syllable: the
    // pause that ends a search ends its syllable too.
    if (composition_.composing())
        searchEnd_.start(QApplication::keyboardInputInterval());
    else
        searchEnd_.stop();
}

bool TListBox::event(QEvent* event) {
    // Qt asks the input method to commit before the focus moves only from a control that
    // takes its text, which it decides from the current entry of a view; the list asks
    // itself, while it still has the focus, so that the syllable is committed here.
    if (event->type() == QEvent::FocusAboutToChange)
        composition_.end();
    return QListWidget::event(event);
}

void TListBox::mousePressEvent(QMouseEvent* event) {
    // A click chooses an entry: the search, and its syllable, end before it.
    composition_.end();
    QListWidget::mousePressEvent(event);
}

void TListBox::focusOutEvent(QFocusEvent* event) {
    composition_.focusLost(event);
    QListWidget::focusOutEvent(event);
}

QVariant TListBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Qt switches the input method off in a view whose current entry cannot be edited, so
    // Hangul would arrive as Latin letters or not at all. The list searches what is typed,
    // so it keeps the input method on, as the fields do.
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
