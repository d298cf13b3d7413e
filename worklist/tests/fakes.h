#pragma once

// In-memory stand-ins for the window's fields and list boxes. Each can write what is
// done to it into a shared log, so tests can check the order of reads, appends and clears.

#include "worklist/fields.h"

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace worklist::test {

using Log = std::vector<std::string>;

class FakeField : public TextField {
public:
    FakeField(std::string name, Text text, Log* log = nullptr)
        : name_(std::move(name)), text_(std::move(text)), log_(log) {}

    Text text() const override {
        note("read " + name_);
        return text_;
    }
    void setText(const Text& text) override {
        note("clear " + name_);
        text_ = text;
    }
    const Text& current() const { return text_; }

protected:
    void note(const std::string& what) const {
        if (log_)
            log_->push_back(what);
    }

private:
    std::string name_;
    Text text_;
    Log* log_;
};

// A field whose text changes after each read, like a user typing between two reads.
class ChangingField : public TextField {
public:
    explicit ChangingField(std::vector<Text> texts) : texts_(std::move(texts)) {}
    Text text() const override { return texts_.at(reads_++); }
    void setText(const Text&) override {}

private:
    std::vector<Text> texts_;
    mutable std::size_t reads_ = 0;
};

struct Entry {
    Text text;
    EntryObject object = nullptr;
    bool operator==(const Entry&) const = default;
};

class FakeList : public EntryList {
public:
    explicit FakeList(std::string name = "list", Log* log = nullptr)
        : name_(std::move(name)), log_(log) {}

    std::size_t count() const override { return entries.size(); }
    Text text(std::size_t i) const override { return entries.at(i).text; }
    EntryObject object(std::size_t i) const override { return entries.at(i).object; }
    bool isSelected(std::size_t i) const override { return selected.count(i) != 0; }
    void add(const Text& text) override { addObject(text, nullptr); }
    void addObject(const Text& text, EntryObject object) override {
        note("add " + name_);
        entries.push_back({text, object});
    }
    // Like a list box: deleting an entry drops its selection and shifts the ones behind it.
    void remove(std::size_t i) override {
        note("remove " + name_);
        if (i >= entries.size())
            throw std::out_of_range("remove past the end");
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        std::set<std::size_t> shifted;
        for (std::size_t s : selected) {
            if (s < i)
                shifted.insert(s);
            if (s > i)
                shifted.insert(s - 1);
        }
        selected = shifted;
    }
    void clear() override {
        note("clear " + name_);
        entries.clear();
        selected.clear();
    }

    std::vector<Text> texts() const {
        std::vector<Text> result;
        for (const Entry& e : entries)
            result.push_back(e.text);
        return result;
    }

    std::vector<Entry> entries;
    std::set<std::size_t> selected;

private:
    void note(const std::string& what) const {
        if (log_)
            log_->push_back(what);
    }
    std::string name_;
    Log* log_;
};

} // namespace worklist::test
