#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/exception.h"

namespace Korvel::Shared {

// A hash map with the observable order of a .NET Dictionary: new keys go to the end, an update
// keeps its place, and a key inserted after removals takes the most recently freed place. Inserts,
// removals and Clear bump Version(), which live walks use to detect a change under them.
template <typename K, typename V, typename Hash = std::hash<K>>
class OrderedTable {
public:
    struct Entry {
        std::optional<K> key;  // empty for a free place
        V value{};
        int nextFree = -1;
    };

    std::size_t Count() const { return index_.size(); }
    uint64_t Version() const { return version_; }

    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].value;
    }
    const V* Find(const K& key) const { return const_cast<OrderedTable*>(this)->Find(key); }
    bool Contains(const K& key) const { return index_.contains(key); }

    // The value under key, inserting a default one when missing; second is true for an insert.
    std::pair<V*, bool> FindOrInsert(const K& key) {
        auto [it, inserted] = index_.try_emplace(key, 0);
        if (!inserted) {
            return {&entries_[it->second].value, false};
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
        entry.key.emplace(key);
        entry.nextFree = -1;
        it->second = slot;
        ++version_;
        return {&entry.value, true};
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
        std::optional<V> removed(std::move(entry.value));
        entry.value = V{};
        entry.key.reset();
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

    // Places in order, free ones included; a walker skips entries without a key.
    std::size_t SlotCount() const { return entries_.size(); }
    const Entry& Slot(std::size_t slot) const { return entries_[slot]; }
    Entry& Slot(std::size_t slot) { return entries_[slot]; }

    template <typename F>
    void ForEach(F&& function) const {
        for (const Entry& entry : entries_) {
            if (entry.key) {
                function(*entry.key, entry.value);
            }
        }
    }

    // Throws as a .NET enumerator does when the table changed since `version`.
    void CheckVersion(uint64_t version) const {
        if (version != version_) {
            throw Platform::InvalidOperationException(
                "Collection was modified; enumeration operation may not execute.");
        }
    }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, int, Hash> index_;
    int freeList_ = -1;
    uint64_t version_ = 0;
};

}  // namespace Korvel::Shared
