/*
 * Holds the parts of the localization service that do not depend on the font type: text formatting
 * and the upkeep of the listener list. The list stores weak pointers, so registering does not keep
 * a listener alive, and expired entries are swept out whenever listeners are notified or removed.
 * Adding goes through removal first, which keeps a listener in the list at most once.
 */
#include "content/localization_service.h"

#include <algorithm>

#include "platform/runtime/format.h"

namespace Korvel::Services::LocalizationServiceDetail {

namespace {

Platform::String FormatPositional(const std::string& format, const std::vector<Platform::String>& arguments) {
    std::vector<Platform::detail::FormatArgument> erased;
    erased.reserve(arguments.size());
    // The loop variable must be a reference: its address is stored and read later by
    // FormatComposite, so a copy would leave a dangling pointer.
    for (const Platform::String& argument : arguments) {
        erased.push_back({&argument, &Platform::detail::AppendErased<Platform::String>});
    }
    return Platform::String(Platform::detail::FormatComposite(format, erased));
}

}  // namespace

// The text "{0} of {1}" with the arguments "3" and "5" gives "3 of 5".
Platform::String FormatOrRaw(Korvel::Shared::IKorvelLogger& logger, const Platform::String& localizationKey,
                             const Platform::String& languageCode, const Platform::String& text,
                             const std::vector<Platform::String>& parameters) {
    try {
        return FormatPositional(text.Value(), parameters);
    } catch (const Platform::FormatException& error) {
        KorvelLoggerExtensions::LogError(logger,
                                         "Unable to format localization for key \"" + localizationKey +
                                             "\" in language \"" + languageCode + "\": " + error.Message(),
                                         "GetLocalizedTextOrDefault");
        return text;
    }
}

void NotifyLanguageChanged(std::vector<std::weak_ptr<const LanguageChangedCallback>>& listeners) {
    std::erase_if(listeners, [](const auto& listener) { return listener.expired(); });
    // A listener added or removed while they run takes effect at the next change; one whose owner
    // is gone by its turn is skipped.
    const auto snapshot = listeners;
    for (const auto& weak : snapshot) {
        // The locked pointer keeps the callback alive while it runs, even if the call itself
        // releases the listener's owner.
        if (const auto callback = weak.lock(); callback && *callback) {
            (*callback)();
        }
    }
}

void AddListener(std::vector<std::weak_ptr<const LanguageChangedCallback>>& listeners,
                 const LanguageChangedListener& listener) {
    if (!listener) {
        return;
    }
    // Adding a listener again moves it to the end of the calling order instead of having it called
    // twice.
    RemoveListener(listeners, listener);
    listeners.emplace_back(listener);
}

void RemoveListener(std::vector<std::weak_ptr<const LanguageChangedCallback>>& listeners,
                    const LanguageChangedListener& listener) {
    // Sweeping first also keeps a null listener from matching an expired entry, since both would
    // compare as null.
    std::erase_if(listeners, [](const auto& weak) { return weak.expired(); });
    // Listeners match by pointer, so the caller must pass the same shared pointer it registered.
    const auto found = std::find_if(listeners.begin(), listeners.end(),
                                    [&](const auto& weak) { return weak.lock() == listener; });
    if (found != listeners.end()) {
        listeners.erase(found);
    }
}

}  // namespace Korvel::Services::LocalizationServiceDetail
