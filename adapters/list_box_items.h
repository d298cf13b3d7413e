#pragma once

#include "worklist/fields.h"

#include <QListWidget>
#include <optional>
#include <vector>

// The entries of a list box as the work list sees them. An entry's object rides along in
// its user data.
class ListBoxItems : public worklist::EntryList {
public:
    explicit ListBoxItems(QListWidget* list);
    ~ListBoxItems() override;
    ListBoxItems(const ListBoxItems&) = delete;
    ListBoxItems& operator=(const ListBoxItems&) = delete;

    std::size_t count() const override;
    worklist::Text text(std::size_t index) const override;
    worklist::EntryObject object(std::size_t index) const override;
    bool isSelected(std::size_t index) const override;
    void add(const worklist::Text& text) override;
    void addObject(const worklist::Text& text, worklist::EntryObject object) override;
    void addCopyOf(const worklist::EntryList& source, std::size_t index) override;
    void remove(std::size_t index) override;
    void clear() override;

private:
    QListWidgetItem* at(std::size_t index) const;
    QListWidget* list_;
    // A copy of the selected rows that Qt's selection model holds: it halves a move through
    // a long list (see isSelected).
    mutable std::optional<std::vector<std::size_t>> selectedRows_;
    // Forget that copy whenever the list's rows or its selection change.
    std::vector<QMetaObject::Connection> watches_;
};
