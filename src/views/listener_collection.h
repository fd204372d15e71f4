#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "data/subscription.h"
#include "foundation/task_extension.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"

namespace Korvel::Views {

// An asynchronous event listener with an identity: two listeners are equal when they were made from
// the same owner and tag, or when one is a copy of the other.
template <typename T>
class Listener {
public:
    using Function = std::function<Platform::Task<bool>(T, Platform::CancellationToken)>;

    Listener() = default;
    // A listener of its own identity.
    explicit Listener(Function function) : function_(std::move(function)), identity_(NextIdentity()) {}
    // A listener equal to every other made from the same owner and tag.
    Listener(const void* owner, uintptr_t tag, Function function)
        : function_(std::move(function)), owner_(owner), identity_(tag) {}

    Platform::Task<bool> operator()(T value, Platform::CancellationToken ct) const {
        return function_(std::move(value), std::move(ct));
    }
    bool operator==(const Listener& other) const {
        return owner_ == other.owner_ && identity_ == other.identity_;
    }

private:
    static uintptr_t NextIdentity() {
        static uintptr_t next = 0;
        return ++next;
    }

    Function function_;
    const void* owner_ = nullptr;
    uintptr_t identity_ = 0;
};

template <typename T>
class ListenerCollection;

// The handle of one added listener; disposing it removes the listener, enabling adds it again at
// the end. It holds the collection weakly, so a handle kept past its publisher does nothing.
template <typename T>
class ListenerSubscription final : public Shared::ISubscription {
public:
    ListenerSubscription() = default;
    ListenerSubscription(Listener<T> listener, std::weak_ptr<ListenerCollection<T>> collection)
        : Collection(std::move(collection)), ListenerValue(std::move(listener)) {}

    void Enable() override {
        if (auto collection = Collection.lock()) {
            collection->Remove(ListenerValue);
            collection->Append(ListenerValue);
        }
    }
    void Disable() override {
        if (auto collection = Collection.lock()) {
            collection->Remove(ListenerValue);
        }
    }
    void Toggle(bool enable) override { enable ? Enable() : Disable(); }
    void Dispose() override { Disable(); }

    std::weak_ptr<ListenerCollection<T>> Collection;
    Listener<T> ListenerValue;
};

// An ordered list of asynchronous listeners, each at most once. Invoke starts them in order and
// returns without waiting for them.
template <typename T>
class ListenerCollection final : public std::enable_shared_from_this<ListenerCollection<T>> {
public:
    static std::shared_ptr<ListenerCollection> Create() {
        return std::shared_ptr<ListenerCollection>(new ListenerCollection());
    }

    // Removes an equal listener, appends this one.
    ListenerSubscription<T> Add(Listener<T> listener) {
        Remove(listener);
        Append(listener);
        return ListenerSubscription<T>(std::move(listener), this->weak_from_this());
    }
    void Remove(const Listener<T>& listener) {
        auto found = std::find(Listeners.begin(), Listeners.end(), listener);
        if (found != Listeners.end()) {
            Listeners.erase(found);
        }
    }
    // Starts every listener over a snapshot, so a listener that adds or removes listeners neither
    // ends the walk nor runs one twice. The listeners' tasks are dropped: nobody observes them.
    void Invoke(const T& value, Platform::CancellationToken ct) {
        const std::vector<Listener<T>> snapshot = Listeners;
        for (const Listener<T>& listener : snapshot) {
            (void)Shared::TaskExtension::WithCancel(listener(value, ct), ct, Platform::String("Invoke"));
        }
    }
    int Count() const { return static_cast<int>(Listeners.size()); }

    std::vector<Listener<T>> Listeners;

private:
    friend class ListenerSubscription<T>;
    ListenerCollection() = default;
    void Append(Listener<T> listener) { Listeners.push_back(std::move(listener)); }
};

}  // namespace Korvel::Views
