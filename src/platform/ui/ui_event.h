#pragma once

#include <algorithm>
#include <vector>

#include "platform/runtime/delegate.h"

namespace Platform::Ui {

// A widget's event (a button's click, a slider's value change). Listeners run synchronously in the
// order they were added, over a snapshot, so a listener that adds or removes listeners neither
// skips nor repeats anyone in the current call. The same delegate may be added twice and then runs
// twice; RemoveListener removes every copy. Listeners are run-time state, not serialised: a copy
// of a widget (Instantiate) starts with none, so it never calls into the original's owner.
template <typename... Args>
class UiEvent {
public:
    using Listener = Delegate<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    void AddListener(Listener listener) {
        if (listener) {
            listeners_.push_back(std::move(listener));
        }
    }
    void RemoveListener(const Listener& listener) { std::erase(listeners_, listener); }
    void RemoveAllListeners() { listeners_.clear(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& listener : snapshot) {
            listener(args...);
        }
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace Platform::Ui
