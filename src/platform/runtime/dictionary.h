#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/exception.h"

namespace Platform {

// The C# Dictionary<K, V>: a hash map with the .NET enumeration order. New keys go to the end, an
// update keeps its place, and a key inserted after removals takes the most recently freed place.
// It is the one map type for every C# Dictionary (records, JSON, subscription and listener maps,
// parameter maps); a sorted map is used only where sorting is asked for.
//
// The interface is std::map's (find, operator[], at, try_emplace, insert_or_assign, erase, range
// for over pairs), plus the .NET-style Find/FindOrInsert/Remove the database tables use. Inserts,
// removals and clear bump Version(); an iterator used after such a change throws, as a .NET
// enumerator does, instead of reading a moved slot.
template <typename K, typename V, typename Hash = std::hash<K>>
class Dictionary {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using size_type = std::size_t;

    struct Entry {
        std::optional<value_type> item;  // empty for a free place
        int nextFree = -1;

        Entry() = default;
        Entry(const Entry&) = default;
        // Noexcept so that growing the table moves values instead of copying them (values may
        // point into themselves, as the database's stored records do). Moving the const key copies
        // it; only running out of memory can make that throw.
        Entry(Entry&& other) noexcept : nextFree(other.nextFree) {
            if (other.item) {
                item.emplace(std::move(*other.item));
            }
        }
        // The key is const, so an assignment rebuilds the item.
        Entry& operator=(const Entry& other) {
            if (this != &other) {
                item.reset();
                if (other.item) {
                    item.emplace(*other.item);
                }
                nextFree = other.nextFree;
            }
            return *this;
        }
        Entry& operator=(Entry&& other) noexcept {
            if (this != &other) {
                item.reset();
                if (other.item) {
                    item.emplace(std::move(*other.item));
                }
                nextFree = other.nextFree;
            }
            return *this;
        }
    };

    template <bool Const>
    class Iterator {
    public:
        using Owner = std::conditional_t<Const, const Dictionary, Dictionary>;
        using iterator_category = std::forward_iterator_tag;
        using value_type = Dictionary::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;

        Iterator() = default;
        Iterator(Owner* owner, std::size_t slot) : owner_(owner), slot_(slot), version_(owner->version_) {
            Skip();
        }
        operator Iterator<true>() const requires(!Const) { return Iterator<true>(owner_, slot_, version_); }

        reference operator*() const {
            owner_->CheckVersion(version_);
            return *owner_->entries_[slot_].item;
        }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            owner_->CheckVersion(version_);
            ++slot_;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return slot_ == other.slot_; }

    private:
        friend class Dictionary;
        template <bool>
        friend class Iterator;
        Iterator(Owner* owner, std::size_t slot, uint64_t version)
            : owner_(owner), slot_(slot), version_(version) {}
        void Skip() {
            while (slot_ < owner_->entries_.size() && !owner_->entries_[slot_].item) {
                ++slot_;
            }
        }
        Owner* owner_ = nullptr;
        std::size_t slot_ = 0;
        uint64_t version_ = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    Dictionary() = default;
    Dictionary(std::initializer_list<value_type> items) {
        for (const value_type& item : items) {
            insert_or_assign(item.first, item.second);
        }
    }
    template <typename Input>
    Dictionary(Input first, Input last) {
        for (; first != last; ++first) {
            try_emplace(first->first, first->second);
        }
    }

    // --- .NET-style access, used by the database tables and listener maps.
    std::size_t Count() const { return index_.size(); }
    uint64_t Version() const { return version_; }

    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[static_cast<std::size_t>(it->second)].item->second;
    }
    const V* Find(const K& key) const { return const_cast<Dictionary*>(this)->Find(key); }
    bool Contains(const K& key) const { return index_.contains(key); }

    // The value under key, inserting a default one when missing; second is true for an insert.
    std::pair<V*, bool> FindOrInsert(const K& key) {
        auto [slot, inserted] = Place(key);
        return {&entries_[slot].item->second, inserted};
    }

    // Removes the key and hands its value out; nothing when it was missing.
    std::optional<V> Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            return std::nullopt;
        }
        const int slot = it->second;
        index_.erase(it);
        Entry& entry = entries_[static_cast<std::size_t>(slot)];
        std::optional<V> removed(std::move(entry.item->second));
        entry.item.reset();
        entry.nextFree = freeList_;
        freeList_ = slot;
        ++version_;
        return removed;
    }

    void Clear() {
        entries_.clear();
        index_.clear();
        freeList_ = -1;
        ++version_;
    }

    // Places in order, free ones included; a walker skips entries without an item.
    std::size_t SlotCount() const { return entries_.size(); }
    const Entry& Slot(std::size_t slot) const { return entries_[slot]; }
    Entry& Slot(std::size_t slot) { return entries_[slot]; }

    template <typename F>
    void ForEach(F&& function) const {
        for (const Entry& entry : entries_) {
            if (entry.item) {
                function(entry.item->first, entry.item->second);
            }
        }
    }

    // Throws as a .NET enumerator does when the table changed since `version`.
    void CheckVersion(uint64_t version) const {
        if (version != version_) {
            throw InvalidOperationException(
                "Collection was modified; enumeration operation may not execute.");
        }
    }

    // --- std::map-style access.
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, entries_.size(), version_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, entries_.size(), version_); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    bool contains(const K& key) const { return index_.contains(key); }
    std::size_t count(const K& key) const { return index_.contains(key) ? 1 : 0; }

    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? end() : iterator(this, static_cast<std::size_t>(it->second), version_);
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? end()
                                  : const_iterator(this, static_cast<std::size_t>(it->second), version_);
    }

    V& operator[](const K& key) { return *FindOrInsert(key).first; }
    // KeyNotFoundException, as the C# indexer, when the key is missing.
    V& at(const K& key) {
        V* found = Find(key);
        if (found == nullptr) {
            throw KeyNotFoundException("The given key was not present in the dictionary.");
        }
        return *found;
    }
    const V& at(const K& key) const { return const_cast<Dictionary*>(this)->at(key); }

    template <typename... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        if (auto it = index_.find(key); it != index_.end()) {
            return {iterator(this, static_cast<std::size_t>(it->second), version_), false};
        }
        auto [slot, inserted] = Place(key, std::forward<Args>(args)...);
        return {iterator(this, slot, version_), inserted};
    }
    template <typename... Args>
    std::pair<iterator, bool> emplace(const K& key, Args&&... args) {
        return try_emplace(key, std::forward<Args>(args)...);
    }
    std::pair<iterator, bool> insert(const value_type& item) { return try_emplace(item.first, item.second); }
    template <typename M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto [it, inserted] = try_emplace(key, std::forward<M>(value));
        if (!inserted) {
            it->second = std::forward<M>(value);
        }
        return {it, inserted};
    }

    std::size_t erase(const K& key) { return Remove(key) ? 1 : 0; }
    // The position after the removed one.
    iterator erase(const_iterator position) {
        const std::size_t slot = position.slot_;
        CheckVersion(position.version_);
        Remove(entries_[slot].item->first);
        return iterator(this, slot + 1);
    }
    void clear() { Clear(); }

    // Equal when both hold the same keys with equal values, whatever their order.
    friend bool operator==(const Dictionary& a, const Dictionary& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (const auto& [key, value] : a) {
            const V* other = b.Find(key);
            if (other == nullptr || !(*other == value)) {
                return false;
            }
        }
        return true;
    }

private:
    template <typename... Args>
    std::pair<std::size_t, bool> Place(const K& key, Args&&... args) {
        auto [it, inserted] = index_.try_emplace(key, 0);
        if (!inserted) {
            return {static_cast<std::size_t>(it->second), false};
        }
        int slot;
        if (freeList_ >= 0) {
            slot = freeList_;
            freeList_ = entries_[static_cast<std::size_t>(slot)].nextFree;
        } else {
            slot = static_cast<int>(entries_.size());
            entries_.emplace_back();
        }
        Entry& entry = entries_[static_cast<std::size_t>(slot)];
        try {
            entry.item.emplace(std::piecewise_construct, std::forward_as_tuple(key),
                               std::forward_as_tuple(std::forward<Args>(args)...));
        } catch (...) {
            index_.erase(key);
            entry.nextFree = freeList_;
            freeList_ = slot;
            throw;
        }
        entry.nextFree = -1;
        it->second = slot;
        ++version_;
        return {static_cast<std::size_t>(slot), true};
    }

    std::vector<Entry> entries_;
    std::unordered_map<K, int, Hash> index_;
    int freeList_ = -1;
    uint64_t version_ = 0;
};

}  // namespace Platform
