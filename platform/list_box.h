#pragma once

#include "composition.h"
#include "type_ahead.h"
#include "worklist/fields.h"

#include <QListWidget>
#include <QTimer>
#include <optional>
#include <vector>

// The entries of a list box as the work list sees them. An entry's object rides along in
// its user data.
class ListBoxItems : public worklist::EntryList {
public:
    explicit ListBoxItems(QListWidget* list) : list_(list) {}

    std::size_t count() const override;
    worklist::Text text(std::size_t index) const override;
    worklist::EntryObject object(std::size_t index) const override;
    bool isSelected(std::size_t index) const override;
    void add(const worklist::Text& text) override;
    void addObject(const worklist::Text& text, worklist::EntryObject object) override;
    void addCopyOf(const worklist::EntryList& source, std::size_t index) override;
    void remove(std::size_t index) override;
    void clear() override;

    // Called by the list box whenever its rows or its selection change.
    void forgetSelection() { selectedRows_.reset(); }

private:
    QListWidgetItem* at(std::size_t index) const;
    QListWidget* list_;
    // A copy of the selected rows that Qt's selection model holds: it halves a move through
    // a long list (see isSelected).
    mutable std::optional<std::vector<std::size_t>> selectedRows_;
};

// A single-selection list that keeps its entries in the order they were added. Typing,
// also through an input method, selects the first entry that begins with the text typed
// (see TypeAhead). A syllable composed in the list ends there: when a pause ends the search,
// when the list is clicked, and when the focus leaves it, so that it neither begins the next
// search nor reaches the next control. Its one selected entry can be moved by the user but
// not taken away.
class TListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);
    ~TListBox() override;

    worklist::EntryList& Items() { return items_; }

    void keyboardSearch(const QString& search) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void selectFirstStartingWith(const QString& text);
    ListBoxItems items_;
    TypeAhead typeAhead_;
    Composition composition_;
    QTimer searchEnd_; // a pause after the last syllable composed
};
