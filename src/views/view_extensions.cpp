/*
 * Files subscriptions in a view's own table and provides helpers for buttons, text inputs, tweens
 * and rects. A subscription passes through three steps: a key is built, Taken looks it up, and
 * then either Refuse logs an error or File stores the new entry. Toggling later finds the entry by
 * the same key, so both sides must build it identically. Errors and warnings go to one logger
 * shared by the whole process.
 */
#include "views/view_extensions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "foundation/korvel_logger.h"
#include "foundation/shared_extensions_text.h"

namespace Korvel::Views::Engine::ViewExtensions {

namespace {
// Lengths as the player's platform counts them: characters beyond the basic plane take two units.
std::size_t Utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (const unsigned char byte : utf8) {
        // Continuation bytes (10xxxxxx) are skipped, so each character is counted once, at its
        // lead byte. A lead byte from 0xF0 starts a four-byte sequence, which needs a surrogate
        // pair: "aé😀" is 7 bytes and gives 1 + 1 + 2 = 4.
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}
}  // namespace

std::shared_ptr<Shared::IKorvelLogger> Logger() {
    // Created on the first call; initialisation of a local static is thread-safe, and later calls
    // return the same logger.
    static const std::shared_ptr<Shared::IKorvelLogger> logger = Services::Engine::KorvelLogger::Create();
    return logger;
}

std::string CreateSubscriptionId(const std::string& key, Shared::DatabaseActionType actionType) {
    const char* name = actionType == Shared::DatabaseActionType::Insert   ? "Insert"
                       : actionType == Shared::DatabaseActionType::Delete ? "Delete"
                                                                          : "Update";
    return key + "-" + name;
}

std::string CreateViewSubscriptionId(IView& view, std::size_t identityCode) {
    return view.Id().Value() + "-" + std::to_string(identityCode);
}

namespace Detail {

bool Taken(IView& view, const std::string& key) {
    return view.Subscriptions().find(Platform::String(key)) != view.Subscriptions().end();
}

// The caller still receives a usable object rather than null. The scene object may be absent, in
// which case the message has an empty name.
std::shared_ptr<Shared::ISubscription> Refuse(IView& view, const std::string& key, const char* caller) {
    const auto object = view.RealSceneObject();
    Services::KorvelLoggerExtensions::LogError(Logger(),
                                               "Trying to resubscribe with key " + key + " to view with id " +
                                                   view.Id().Value() + " and name " + (object ? object->Name() : ""),
                                               caller);
    return std::make_shared<Services::EmptySubscription>(Logger());
}

// Overwrites whatever is stored under the key, so callers must ask Taken first. The table and the
// caller share the one subscription.
std::shared_ptr<Shared::ISubscription> File(IView& view, const std::string& key,
                                            std::shared_ptr<Shared::ISubscription> subscription) {
    view.Subscriptions().insert_or_assign(Platform::String(key), subscription);
    return subscription;
}

void Toggle(IView& view, const std::string& key, bool enable, const char* caller) {
    auto found = view.Subscriptions().find(Platform::String(key));
    if (found == view.Subscriptions().end()) {
        Services::KorvelLoggerExtensions::LogWarning(
            Logger(),
            Platform::Format("Unable to toggle subscription to {0} with id {1} because it does not exist.", enable, key),
            caller);
        return;
    }
    found->second->Toggle(enable);
}

}  // namespace Detail

std::shared_ptr<Shared::ISubscription> AddButtonSubscription(IInteractableElement& button, ElementListener listener) {
    // The hash is read before the listener is moved away below. The same listener on the same
    // button gives the same key, for example "shop-42" for view id "shop" and hash 42.
    const std::string key = CreateViewSubscriptionId(button, listener.Hash());
    if (Detail::Taken(button, key)) {
        return Detail::Refuse(button, key, "AddButtonSubscription");
    }
    return Detail::File(button, key, button.CreateSubscription(std::move(listener)));
}

void ToggleAllSubscriptions(IView& view, bool enable) {
    Shared::SubscriptionExtensions::ToggleAllSubscriptions(view.Subscriptions(), enable);
}

ScopedSubscriptionDisable DisableSubscriptionsInScope(IView& view) {
    std::vector<std::shared_ptr<Shared::ISubscription>> snapshot;
    for (auto& [key, subscription] : view.Subscriptions()) {
        snapshot.push_back(subscription);
    }
    return ScopedSubscriptionDisable(snapshot);
}

void CancelButtonEvents(const std::vector<ViewRef<IButtonElement>>& buttons, const Platform::String& exceptionId) {
    for (const auto& button : buttons) {
        // The emptiness test comes first so that an empty exceptionId spares no button, not even
        // one whose own id is empty.
        if (!exceptionId.IsNullOrEmpty() && button->Id() == exceptionId) {
            continue;
        }
        button->CancelOnGoingTasks();
    }
}

bool IsUnderMinimumCharacters(const ITextInputElement& inputElement) {
    const Platform::String text = inputElement.InputText();
    // Empty text counts as too short even when the minimum is 0.
    if (text.IsNullOrEmpty()) {
        return true;
    }
    // Text of exactly the minimum length passes: with a minimum of 4, "ab😀" counts 4 units and is
    // accepted.
    return static_cast<int>(Utf16Length(text.Value())) <
           inputElement.MinimumInputCharacterCount();
}

namespace Detail {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) {
        name.replace(at, 2, ".");
    }
    return name;
}

void LogCopyFailure(const std::string& message) {
    Services::KorvelLoggerExtensions::LogError(Logger(), message, "TryCreateCopyWithErrorHandling");
}

}  // namespace Detail

// Both parameters are taken by value so that they live in the coroutine's frame across the waits.
Platform::Task<bool> WaitWithCancel(std::shared_ptr<Platform::Tween> tween, Platform::CancellationToken ct) {
    // Leaves the killing to the two branches below, since the loop keeps querying the tween after
    // it may have ended.
    tween->SetAutoKill(false);
    while (true) {
        // Tested before cancellation, so a tween that has ended by the time the token is cancelled
        // still gives true.
        if (!tween->IsPlaying()) {
            tween->Kill(false);
            co_return true;
        }
        if (ct.IsCancellationRequested()) {
            // Must come before the throw, which leaves the coroutine.
            tween->Kill(false);
            ct.ThrowIfCancellationRequested();
        }
        co_await Platform::NextFrame();
    }
}

Platform::Vector3 GetWorldRectCenter(const Platform::RectTransform& rectTransform) {
    const Platform::Rect rect = rectTransform.GetRect();
    // The rect is in local space with x and y at its corner, so half the size is added before
    // converting to world space: x = -20 and width = 100 give a local centre of 30.
    return rectTransform.TransformPoint(Platform::Vector3(rect.x + rect.width / 2, rect.y + rect.height / 2, 0));
}

}  // namespace Korvel::Views::Engine::ViewExtensions
