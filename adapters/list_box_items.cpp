#include "list_box_items.h"

#include "text_field.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr int ObjectRole = Qt::UserRole;
}

ListBoxItems::ListBoxItems(QListWidget* list) : list_(list) {
    const auto forget = [this] { selectedRows_.reset(); };
    QAbstractItemModel* model = list->model();
    watches_ = {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, list, forget),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, forget),
        QObject::connect(model, &QAbstractItemModel::rowsMoved, list, forget),
        QObject::connect(model, &QAbstractItemModel::modelReset, list, forget),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, list, forget),
        QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                         forget),
    };
}

ListBoxItems::~ListBoxItems() {
    for (const QMetaObject::Connection& watch : watches_)
        QObject::disconnect(watch);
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
