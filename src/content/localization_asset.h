#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/localization_interfaces.h"
#include "platform/ui/font_asset.h"

namespace Korvel::Models::Engine {

using Platform::Ui::FontAssetPtr;
using RichTextLanguagePtr = Korvel::Models::RuntimeLanguageDataPtr<FontAssetPtr>;

struct LocalizationFontPlacement {
    Platform::String Name;
    FontAssetPtr Font;
};

struct LocalizationFontGroup {
    Platform::String Name;
    std::vector<LocalizationFontPlacement> Placements;
};

// The names the localization asset is authored with.
struct LocalizationConstants {
    static constexpr std::array<const char*, 3> FontGroups{"Western", "Slavic", "Arabic"};
    static constexpr std::array<const char*, 2> FontPlacements{"Header", "Body"};
    static constexpr std::array<const char*, 2> LanguageNames{"English (US)", "Finnish"};
    static constexpr std::array<const char*, 2> LanguageCodes{"en-US", "fi-FI"};
};

// The starting localization data of an environment.
class RichTextLocalizationData final : public Korvel::Models::ILocalizationData<FontAssetPtr> {
public:
    RichTextLocalizationData(Platform::String startingLanguage, std::vector<RichTextLanguagePtr> localizations);

    Platform::String StartingLanguage;
    std::vector<RichTextLanguagePtr> Localizations;

    Platform::String GetStartingLanguageCode() const override { return StartingLanguage; }
    const std::vector<RichTextLanguagePtr>& GetLanguageData() const override { return Localizations; }
};

}  // namespace Korvel::Models::Engine

namespace Korvel::Views::Engine {

using FontDictionary = std::unordered_map<std::string, Platform::Ui::FontAssetPtr>;

// One language of the localization asset.
struct LanguageData {
    Platform::String LanguageName;
    Platform::String LanguageCode;
    Platform::String FontGroupName;
    Korvel::Models::LanguageDirection Direction = Korvel::Models::LanguageDirection::LTR;

    // The run-time language with the built-in texts and native name of its language file.
    Korvel::Models::Engine::RichTextLanguagePtr GetAsInitialRuntimeLanguageData(FontDictionary fontDictionary) const;
    Korvel::Models::Engine::RichTextLanguagePtr GetAsDynamicRuntimeLanguageData(
        Platform::String nativeName, FontDictionary fontDictionary,
        Korvel::Models::LocalizationMap dynamicLocalizations) const;
};

// The languages the game knows and the fonts of each language's font group.
class LocalizationAsset final : public Korvel::Services::ILocalizationAsset<Platform::Ui::FontAssetPtr> {
public:
    static constexpr const char* ResourcePath = "Localization/LocalizationAsset";

    std::vector<LanguageData> Languages;
    std::vector<Korvel::Models::Engine::LocalizationFontGroup> FontGroups;

    // Reads the asset's JSON configuration. Throws JsonException for malformed text, a missing
    // member, an unknown direction or a font without a name or path.
    static std::shared_ptr<LocalizationAsset> FromJson(const std::string& text);

    // One run-time language per entry of Languages, in order, with the built-in texts.
    std::vector<Korvel::Models::Engine::RichTextLanguagePtr> GetInitialRuntimeData() const;

    Korvel::Models::Engine::RichTextLanguagePtr GetDynamicRuntimeData(
        const Platform::String& languageCode, const Platform::String& nativeName,
        Korvel::Models::LocalizationMap dynamicLocalizations) const override;

    // Placement name to font of the named group. Throws InvalidOperationException for an unknown
    // group and ArgumentException for a placement named twice.
    FontDictionary GetFontDictionary(const Platform::String& groupName) const;

    // The font of a placement in the first language's group (not the current language's).
    Platform::Ui::FontAssetPtr GetFont(const Platform::String& placementName) const;

    // Authoring maintenance: makes every group of LocalizationConstants exist with every placement,
    // changing and removing nothing.
    void UpdateLocalizations();

private:
    void UpdateLocalizationGroups();
    const Korvel::Models::Engine::LocalizationFontGroup& FindGroup(const Platform::String& groupName) const;
};

}  // namespace Korvel::Views::Engine
