#include "list_box.h"

#include "text_field.h"

#include <QApplication>
#include <QInputMethodEvent>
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
    return at(index)->isSelected();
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

void ListBoxItems::remove(std::size_t index) {
    QListWidgetItem* item = at(index);
    const bool wasSelected = item->isSelected();
    delete list_->takeItem(static_cast<int>(index));
    // Qt would pass the selection on to a neighbour; a list box is left with none.
    if (wasSelected)
        list_->clearSelection();
}

void ListBoxItems::clear() {
    list_->clear();
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent), items_(this) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // So that Korean typed through the input method searches the entries too.
    setAttribute(Qt::WA_InputMethodEnabled);
}

void TListBox::keyboardSearch(const QString& search) {
    const bool pause = !sinceLastKey_.isValid() ||
                       sinceLastKey_.elapsed() >= QApplication::keyboardInputInterval();
    sinceLastKey_.start();
    if (pause)
        searchText_.clear();
    searchText_ += search;
    // findItems answers in list order, so the first match is the topmost entry.
    const QList<QListWidgetItem*> found = findItems(searchText_, Qt::MatchStartsWith);
    if (!found.isEmpty())
        setCurrentItem(found.front(), QItemSelectionModel::ClearAndSelect);
}

void TListBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty())
        keyboardSearch(event->commitString());
    event->accept();
}
