#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/nullable.h"

namespace Korvel::Models {

enum class LanguageDirection { LTR = 0, RTL = 1 };

// Dotted localization key to text.
using LocalizationMap = std::unordered_map<std::string, std::string>;

// One language at run time. Shared between the service's language list and its current language,
// so a merge into a listed language is seen through both.
template <typename TFont>
class RuntimeLanguageData {
public:
    using FontMap = std::unordered_map<std::string, TFont>;

    RuntimeLanguageData(Platform::String languageName, Platform::String languageNativeName,
                        Platform::String languageCode, LanguageDirection direction, FontMap fonts,
                        LocalizationMap localizations)
        : Direction(direction),
          Fonts(std::move(fonts)),
          LanguageCode(std::move(languageCode)),
          LanguageName(std::move(languageName)),
          LanguageNativeName(std::move(languageNativeName)),
          localizations_(std::make_shared<const LocalizationMap>(std::move(localizations))) {}

    const LanguageDirection Direction;
    const FontMap Fonts;
    const Platform::String LanguageCode;
    const Platform::String LanguageName;
    const Platform::String LanguageNativeName;

    const LocalizationMap& Localizations() const { return *localizations_; }
    void SetLocalizations(LocalizationMap localizations) {
        localizations_ = std::make_shared<const LocalizationMap>(std::move(localizations));
    }

    // This language's texts, then every text of `other`: the other text wins for a shared key.
    // Fonts, names and direction stay this language's.
    void MergeLanguageData(const RuntimeLanguageData& other) {
        LocalizationMap merged = *localizations_;
        for (const auto& [key, text] : other.Localizations()) {
            merged.insert_or_assign(key, text);
        }
        SetLocalizations(std::move(merged));
    }

private:
    std::shared_ptr<const LocalizationMap> localizations_;
};

template <typename TFont>
using RuntimeLanguageDataPtr = std::shared_ptr<RuntimeLanguageData<TFont>>;

// The starting configuration of a localization service.
template <typename TFont>
class ILocalizationData {
public:
    virtual ~ILocalizationData() = default;
    virtual Platform::String GetStartingLanguageCode() const = 0;
    virtual const std::vector<RuntimeLanguageDataPtr<TFont>>& GetLanguageData() const = 0;
};

}  // namespace Korvel::Models
