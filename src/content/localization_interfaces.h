#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "content/localization_language_data.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Services {

// A language-changed callback is registered by the shared pointer that holds it. The service keeps
// only a weak reference: once the owner drops its pointer the callback is never called again.
using LanguageChangedCallback = std::function<void()>;
using LanguageChangedListener = std::shared_ptr<const LanguageChangedCallback>;

inline LanguageChangedListener MakeLanguageChangedListener(LanguageChangedCallback callback) {
    return std::make_shared<const LanguageChangedCallback>(std::move(callback));
}

template <typename TFont = void>
class ILocalizationService;

// The text side of the localization service.
template <>
class ILocalizationService<void> {
public:
    virtual ~ILocalizationService() = default;

    // A listener added again is registered once, at the end.
    virtual void AddLanguageChangedListener(const LanguageChangedListener& listener) = 0;
    // Removing a listener that is not registered does nothing.
    virtual void RemoveLanguageChangedListener(const LanguageChangedListener& listener) = 0;
    // Switches to the language of that code (an unknown code keeps the current one) and then calls
    // every listener in the order they were added, in both cases.
    virtual void ChangeLanguage(const Platform::String& newLanguageCode) = 0;

    // The key's text in the current language, or the empty text.
    virtual Platform::String GetLocalizedTextOrDefault(const Platform::String& localizationKey) = 0;
    // The text used as a composite format string ("{0}", "{1}" ...). A text that is no valid format
    // string is logged and answered unformatted; this never throws a format error.
    virtual Platform::String GetLocalizedTextOrDefault(const Platform::String& localizationKey,
                                                       const std::vector<Platform::String>& parameters) = 0;
    virtual Platform::String GetLocalizedTextOrDefault(const Platform::String& localizationKey,
                                                       const Platform::String& param1) = 0;
    virtual Platform::String GetLocalizedTextOrDefault(const Platform::String& localizationKey,
                                                       const Platform::String& param1,
                                                       const Platform::String& param2) = 0;

    // The most recently created service while it is alive; null once it is gone (it never dangles
    // and never keeps a disposed environment's service alive).
    static std::shared_ptr<ILocalizationService<>> Instance() { return InstanceSlot().lock(); }
    static void SetInstance(const std::shared_ptr<ILocalizationService<>>& service) { InstanceSlot() = service; }

private:
    static std::weak_ptr<ILocalizationService<>>& InstanceSlot() {
        static std::weak_ptr<ILocalizationService<>> instance;
        return instance;
    }
};

template <typename TFont>
class ILocalizationAsset;

// The font-typed side: the language list and fonts by placement.
template <typename TFont>
class ILocalizationService : public ILocalizationService<> {
public:
    using LanguagePtr = Korvel::Models::RuntimeLanguageDataPtr<TFont>;

    virtual std::shared_ptr<ILocalizationAsset<TFont>> LocalizationAsset() const = 0;
    // The current language; null until one is chosen.
    virtual LanguagePtr CurrentLanguage() const = 0;
    // Merges into the listed language of the same code (the new texts win) or appends.
    virtual void AddLanguage(const LanguagePtr& language) = 0;
    virtual void AddLanguages(const std::vector<LanguagePtr>& languages) = 0;
    // The current language's font for the placement; an empty TFont when it has none.
    virtual TFont GetLocalizedFontOrDefault(const Platform::String& fontPlacementKey) = 0;
    // The live language list.
    virtual const std::vector<LanguagePtr>& GetLanguages() const = 0;

    // The most recently created service of this font type while it is alive, as Instance.
    static std::shared_ptr<ILocalizationService<TFont>> FontInstance() { return FontInstanceSlot().lock(); }
    static void SetFontInstance(const std::shared_ptr<ILocalizationService<TFont>>& service) {
        FontInstanceSlot() = service;
    }

private:
    static std::weak_ptr<ILocalizationService<TFont>>& FontInstanceSlot() {
        static std::weak_ptr<ILocalizationService<TFont>> instance;
        return instance;
    }
};

// Builds run-time languages from downloaded texts.
template <typename TFont>
class ILocalizationAsset {
public:
    virtual ~ILocalizationAsset() = default;
    // The asset's language of that code with the given native name and texts. Throws
    // InvalidOperationException when the asset has no such language.
    virtual Korvel::Models::RuntimeLanguageDataPtr<TFont> GetDynamicRuntimeData(
        const Platform::String& languageCode, const Platform::String& nativeName,
        Korvel::Models::LocalizationMap dynamicLocalizations) const = 0;
};

// One key's localisation as an object; the text is looked up anew on every call.
class ILocalization {
public:
    virtual ~ILocalization() = default;
    virtual Platform::String GetLocalizedText() const = 0;
    // Not supported by the catalogue's objects: they throw NotImplementedException. Subscribe to
    // the service's language-changed listeners instead.
    virtual void AddLanguageChangedListener(const LanguageChangedListener& listener) = 0;
    virtual void RemoveLanguageChangedListener(const LanguageChangedListener& listener) = 0;
};

}  // namespace Korvel::Services
