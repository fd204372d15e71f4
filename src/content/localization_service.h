/*
 * Serves texts and fonts of the current language from a list of shared language objects, and tells
 * listeners when the language is changed. A service is built by Create, which publishes it only
 * once it is complete. Lookups go through GetCurrentLanguageOrDefault, which picks a language if
 * none is set, and answer a missing entry with a log line and an empty value. Languages may be
 * added at any time: one with a known code is merged into the listed object, so the current
 * language sees the new texts at once.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/localization_interfaces.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/runtime/exception.h"

namespace Korvel::Services {

namespace LocalizationServiceDetail {

// The text formatted with the positional arguments, or the text itself (with an Error line) when it
// is no valid composite format string.
Platform::String FormatOrRaw(Korvel::Shared::IKorvelLogger& logger, const Platform::String& localizationKey,
                             const Platform::String& languageCode, const Platform::String& text,
                             const std::vector<Platform::String>& parameters);

// Calls the live listeners of a snapshot of `listeners`, dropping the expired ones from the list.
void NotifyLanguageChanged(std::vector<std::weak_ptr<const LanguageChangedCallback>>& listeners);

// The list holds the listener weakly, so the caller must keep its shared pointer for as long as it
// wants to be called. A null listener is ignored.
void AddListener(std::vector<std::weak_ptr<const LanguageChangedCallback>>& listeners,
                 const LanguageChangedListener& listener);
// Does nothing beyond sweeping expired entries when the listener is not in the list.
void RemoveListener(std::vector<std::weak_ptr<const LanguageChangedCallback>>& listeners,
                    const LanguageChangedListener& listener);

}  // namespace LocalizationServiceDetail

// Texts and fonts of the current language. Create it through Create, which also makes it the
// process's Instance and FontInstance.
template <typename TFont>
class KorvelLocalizationService final : public ILocalizationService<TFont>,
                                        public std::enable_shared_from_this<KorvelLocalizationService<TFont>> {
    // std::make_shared needs a public constructor, and this private type keeps that constructor
    // for Create alone. The explicit default constructor stops outside callers from passing plain
    // braces in its place.
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    using LanguagePtr = Korvel::Models::RuntimeLanguageDataPtr<TFont>;

    static constexpr const char* DefaultLanguageCode = "en-US";
    static constexpr const char* DefaultLanguageName = "English";

    // No languages, no current language, no asset.
    static std::shared_ptr<KorvelLocalizationService> Create(std::shared_ptr<Korvel::Shared::IKorvelLogger> logger) {
        auto service = std::make_shared<KorvelLocalizationService>(Passkey(), std::move(logger));
        service->Publish();
        return service;
    }

    // The data's languages with its starting language current. Throws ArgumentNullException
    // ("startingLanguageCode") for an empty starting code and InvalidOperationException when no
    // language has it; a failed creation leaves Instance as it was.
    static std::shared_ptr<KorvelLocalizationService> Create(
        std::shared_ptr<Korvel::Shared::IKorvelLogger> logger, const Korvel::Models::ILocalizationData<TFont>& localizationData,
        std::shared_ptr<ILocalizationAsset<TFont>> localizationAsset) {
        auto service = std::make_shared<KorvelLocalizationService>(Passkey(), std::move(logger));
        service->asset_ = std::move(localizationAsset);
        // Copies the list but not the languages: the objects stay shared with the configuration,
        // so a later merge shows there too. The list must be filled before FindLanguage searches
        // it below.
        service->languages_ = localizationData.GetLanguageData();
        const Platform::String startingLanguageCode = localizationData.GetStartingLanguageCode();
        if (startingLanguageCode.IsNullOrEmpty()) {
            throw Platform::ArgumentNullException("startingLanguageCode");
        }
        service->current_ = service->FindLanguage(startingLanguageCode);
        if (!service->current_) {
            throw Platform::InvalidOperationException("Sequence contains no matching element");
        }
        // Comes last, after the checks that can throw, so a half-built service is never published.
        service->Publish();
        return service;
    }

    KorvelLocalizationService(Passkey, std::shared_ptr<Korvel::Shared::IKorvelLogger> logger)
        : Logger(std::move(logger)) {}

    const std::shared_ptr<Korvel::Shared::IKorvelLogger> Logger;

    std::shared_ptr<ILocalizationAsset<TFont>> LocalizationAsset() const override { return asset_; }
    LanguagePtr CurrentLanguage() const override { return current_; }

    // For a known code the listed object is changed in place and the given one is not kept; for a
    // new code the given object itself joins the list. If "Menu.Play" is "Go" in the list and
    // "Start" in the argument, lookups then give "Start". Listeners are not called.
    void AddLanguage(const LanguagePtr& language) override {
        if (!language) {
            throw Platform::ArgumentNullException("language");
        }
        if (auto known = FindLanguage(language->LanguageCode)) {
            known->MergeLanguageData(*language);
        } else {
            languages_.push_back(language);
        }
    }

    void AddLanguages(const std::vector<LanguagePtr>& languages) override {
        // Languages are added in order, so the last one wins for a key shared under one code. A
        // null entry throws, with those before it already added.
        for (const auto& language : languages) {
            AddLanguage(language);
        }
    }

    TFont GetLocalizedFontOrDefault(const Platform::String& fontPlacementKey) override {
        const LanguagePtr language = GetCurrentLanguageOrDefault();
        const auto found = language->Fonts.find(fontPlacementKey.Value());
        if (found != language->Fonts.end()) {
            return found->second;
        }
        // Unlike a missing text, a missing font is logged on each lookup.
        KorvelLoggerExtensions::LogError(Logger,
                                         "Unable to find font for key \"" + fontPlacementKey + "\" in language \"" +
                                             language->LanguageCode + "\"",
                                         "GetLocalizedFontOrDefault");
        // A value-initialised font, which is null when TFont is a pointer type.
        return TFont{};
    }

    // Refers to the live list, so adding a new language can invalidate iterators a caller still
    // holds.
    const std::vector<LanguagePtr>& GetLanguages() const override { return languages_; }

    void AddLanguageChangedListener(const LanguageChangedListener& listener) override {
        LocalizationServiceDetail::AddListener(listeners_, listener);
    }

    void RemoveLanguageChangedListener(const LanguageChangedListener& listener) override {
        LocalizationServiceDetail::RemoveListener(listeners_, listener);
    }

    void ChangeLanguage(const Platform::String& newLanguageCode) override {
        if (auto language = FindLanguage(newLanguageCode)) {
            // Set before the listeners run, so that their lookups already use the new language.
            current_ = std::move(language);
        } else {
            KorvelLoggerExtensions::LogWarning(
                Logger, "Unable to change to language \"" + newLanguageCode + "\" because it is not defined",
                "ChangeLanguage");
        }
        // Runs in both cases: after an unknown code the listeners are called with the current
        // language unchanged.
        LocalizationServiceDetail::NotifyLanguageChanged(listeners_);
    }

    // A key missing from the current language is logged once per key and language, not on every lookup.
    Platform::String GetLocalizedTextOrDefault(const Platform::String& localizationKey) override {
        const LanguagePtr language = GetCurrentLanguageOrDefault();
        // Refers into the language's present map, which a merge replaces, so the reference must
        // not be kept beyond this call.
        const auto& texts = language->Localizations();
        const auto found = texts.find(localizationKey.Value());
        if (found != texts.end()) {
            return Platform::String(found->second);
        }
        // emplace reports true only for a new pair. A key missing in "en-US" is logged once there,
        // and once more if it is also missing after a change to "de".
        if (reportedMissingKeys_.emplace(language->LanguageCode.Value(), localizationKey.Value()).second) {
            KorvelLoggerExtensions::LogError(Logger,
                                             "Unable to find localization for key \"" + localizationKey +
                                                 "\" in language \"" + language->LanguageCode + "\"",
                                             "GetLocalizedTextOrDefault");
        }
        return Platform::String("");
    }

    Platform::String GetLocalizedTextOrDefault(const Platform::String& localizationKey,
                                               const std::vector<Platform::String>& parameters) override {
        // This lookup must come before current_ is used below, because it sets the current
        // language if there was none.
        const Platform::String text = GetLocalizedTextOrDefault(localizationKey);
        // A missing key and an empty text both end here, so neither reaches the formatter.
        if (text.IsNullOrEmpty()) {
            return Platform::String("");
        }
        return LocalizationServiceDetail::FormatOrRaw(*Logger, localizationKey, current_->LanguageCode, text,
                                                      parameters);
    }

    Platform::String GetLocalizedTextOrDefault(const Platform::String& localizationKey,
                                               const Platform::String& param1) override {
        // Naming the vector type selects the overload that takes a parameter list.
        return GetLocalizedTextOrDefault(localizationKey, std::vector<Platform::String>{param1});
    }

    Platform::String GetLocalizedTextOrDefault(const Platform::String& localizationKey, const Platform::String& param1,
                                               const Platform::String& param2) override {
        return GetLocalizedTextOrDefault(localizationKey, std::vector<Platform::String>{param1, param2});
    }

private:
    void Publish() {
        // shared_from_this works only once a shared pointer owns the object, so Create calls this
        // after make_shared and the constructor cannot.
        auto self = this->shared_from_this();
        ILocalizationService<>::SetInstance(self);
        ILocalizationService<TFont>::SetFontInstance(self);
    }

    LanguagePtr FindLanguage(const Platform::String& code) const {
        const auto found = std::find_if(languages_.begin(), languages_.end(), [&](const LanguagePtr& language) {
            // The list taken from the configuration is not checked for null entries, so they are
            // skipped here. The first match in list order is returned.
            return language && language->LanguageCode == code;
        });
        return found == languages_.end() ? nullptr : *found;
    }

    // The current language, choosing en-US (or else the first listed) when none is set yet.
    LanguagePtr GetCurrentLanguageOrDefault() {
        // The choice below is stored, so it is made and logged once.
        if (current_) {
            return current_;
        }
        if (languages_.empty()) {
            throw Platform::InvalidOperationException("Unable to find any languages");
        }
        // With "de" and "en-US" listed this picks "en-US"; with "de" and "fr" it falls back to
        // "de". Listeners are not told of this choice.
        LanguagePtr chosen = FindLanguage(Platform::String(DefaultLanguageCode));
        current_ = chosen ? chosen : languages_.front();
        KorvelLoggerExtensions::LogMessage(Logger, "Changed language to " + current_->LanguageCode,
                                           "GetCurrentLanguageOrDefault");
        return current_;
    }

    std::vector<LanguagePtr> languages_;
    // Null until a language is chosen, and never null again after that. It shares its object with
    // an entry of languages_.
    LanguagePtr current_;
    std::shared_ptr<ILocalizationAsset<TFont>> asset_;
    std::vector<std::weak_ptr<const LanguageChangedCallback>> listeners_;
    // Pairs of language code and key already logged as missing. They are kept for the life of the
    // service, even if a later merge supplies the key.
    std::set<std::pair<std::string, std::string>> reportedMissingKeys_;
};

}  // namespace Korvel::Services
