#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "data/subscription.h"
#include "foundation/task_extension.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/delegate.h"
#include "platform/runtime/task.h"
#include "views/listener_lifetime.h"

namespace Korvel::Views {

// An asynchronous listener of an event with a value of type T. Equal delegates are the same
// listener (the same bound member, or copies of one wrapped lambda).
template <typename T>
using Listener = Platform::Delegate<Platform::Task<bool>(T, Platform::CancellationToken)>;

template <typename T>
class ListenerSubscription;

template <typename T>
class IListenerCollection {
public:
    virtual ~IListenerCollection() = default;
    // Moves an equal listener to the end, or appends it; the subscription removes it again.
    virtual std::shared_ptr<ListenerSubscription<T>> Add(Listener<T> listener) = 0;
    // Removes the equal listener; an absent one is ignored.
    virtual void Remove(const Listener<T>& listener) = 0;
};

namespace Detail {
// The listener list, shared with the subscriptions so that they outlive their collection safely.
template <typename T>
struct ListenerList {
    std::vector<Listener<T>> Listeners;

    void Remove(const Listener<T>& listener) {
        auto found = std::find(Listeners.begin(), Listeners.end(), listener);
        if (found != Listeners.end()) {
            Listeners.erase(found);
        }
    }
    void Append(Listener<T> listener) {
        Remove(listener);
        Listeners.push_back(std::move(listener));
    }
};
}  // namespace Detail

// The event mechanism of services and the input module: an ordered list of asynchronous listeners
// that Invoke starts one after another without waiting for any of them.
template <typename T>
class ListenerCollection final : public IListenerCollection<T> {
public:
    ListenerCollection() : list_(std::make_shared<Detail::ListenerList<T>>()) {}
    ListenerCollection(const ListenerCollection&) = delete;
    ListenerCollection& operator=(const ListenerCollection&) = delete;

    std::shared_ptr<ListenerSubscription<T>> Add(Listener<T> listener) override {
        list_->Append(listener);
        return std::make_shared<ListenerSubscription<T>>(std::move(listener), list_);
    }
    void Remove(const Listener<T>& listener) override { list_->Remove(listener); }

    // Calls every listener in order with (value, ct) and returns once all have been called. Each
    // listener runs up to its first wait; its task goes on alone and nobody sees its outcome. The
    // walk goes over a snapshot, so listeners added or removed by a listener take effect at the
    // next Invoke. A listener that throws before returning a task ends the walk with that error.
    void Invoke(T value, Platform::CancellationToken ct) const {
        const std::vector<Listener<T>> snapshot = list_->Listeners;
        for (const Listener<T>& listener : snapshot) {
            Platform::Task<bool> task = Detail::StartHeld(listener, value, ct);
            (void)Shared::TaskExtension::WithCancel(std::move(task), ct, Platform::String("Invoke"));
        }
    }

    const std::vector<Listener<T>>& Listeners() const { return list_->Listeners; }

private:
    std::shared_ptr<Detail::ListenerList<T>> list_;
};

// One listener's place in its collection. Enable appends it again (moving it to the end), Disable
// and Dispose remove it; a disposed subscription can be enabled again. Once the collection is gone
// the subscription does nothing.
template <typename T>
class ListenerSubscription final : public Shared::ISubscription {
public:
    ListenerSubscription(Views::Listener<T> listener, std::weak_ptr<Detail::ListenerList<T>> collection)
        : Collection(std::move(collection)), Listener(std::move(listener)) {}

    void Enable() override {
        disposed_ = false;
        if (auto list = Collection.lock()) {
            list->Append(Listener);
        }
    }
    void Disable() override {
        if (auto list = Collection.lock()) {
            list->Remove(Listener);
        }
    }
    void Toggle(bool enable) override { enable ? Enable() : Disable(); }
    void Dispose() override {
        Disable();
        disposed_ = true;
    }
    bool IsEnabled() const override {
        auto list = Collection.lock();
        return list && std::find(list->Listeners.begin(), list->Listeners.end(), Listener) != list->Listeners.end();
    }
    bool IsDisposed() const override { return disposed_; }

    std::weak_ptr<Detail::ListenerList<T>> Collection;
    Views::Listener<T> Listener;

private:
    bool disposed_ = false;
};

}  // namespace Korvel::Views
