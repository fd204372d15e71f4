/*
 * Turns the localization asset's JSON text into languages and font groups, and builds run-time
 * languages from them. FromJson fills Languages and FontGroups, the two vectors the lookups work
 * on. A language points to its fonts by group name only, and that name is resolved when a
 * dictionary or font is asked for, so an unknown group surfaces then and not while parsing.
 * Run-time languages take their texts either from LocalizationParser by language code or from the
 * caller.
 */
#include "content/localization_asset.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "content/localization_parser.h"
#include "platform/runtime/json_reader.h"

namespace Korvel::Models::Engine {

RichTextLocalizationData::RichTextLocalizationData(Platform::String startingLanguage,
                                                   std::vector<RichTextLanguagePtr> localizations)
    : StartingLanguage(std::move(startingLanguage)), Localizations(std::move(localizations)) {}

}  // namespace Korvel::Models::Engine

namespace Korvel::Views::Engine {

using Korvel::Models::LanguageDirection;
using Korvel::Models::LocalizationMap;
using Korvel::Models::RuntimeLanguageData;
using Korvel::Models::Engine::LocalizationFontGroup;
using Korvel::Models::Engine::LocalizationFontPlacement;
using Korvel::Models::Engine::RichTextLanguagePtr;
using Platform::Ui::FontAssetPtr;

namespace {

using Json = nlohmann::ordered_json;

// The result refers into the parsed document, so it is valid only while the root Json lives. A
// member set to JSON null counts as missing and throws the same message.
const Json& Member(const Json& object, const char* name, const std::string& where) {
    if (!object.is_object()) {
        throw Platform::JsonException(where + " must be a JSON object.");
    }
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        throw Platform::JsonException(std::string("Required property '") + name + "' not found in " + where + ".");
    }
    return *found;
}

// An empty string passes; only a missing, null or non-string value throws.
Platform::String StringMember(const Json& object, const char* name, const std::string& where) {
    const Json& value = Member(object, name, where);
    if (!value.is_string()) {
        throw Platform::JsonException(std::string("Property '") + name + "' of " + where + " is not a string.");
    }
    return Platform::String(value.get<std::string>());
}

const Json& ArrayMember(const Json& object, const char* name, const std::string& where) {
    const Json& value = Member(object, name, where);
    if (!value.is_array()) {
        throw Platform::JsonException(std::string("Property '") + name + "' of " + where + " is not an array.");
    }
    return value;
}

// A missing or null Direction means LTR. Otherwise it must be the integer 0 or 1, or exactly "LTR"
// or "RTL": "rtl", 2 and 1.0 all end in the exception.
LanguageDirection ReadDirection(const Json& language, const std::string& where) {
    const auto found = language.find("Direction");
    if (found == language.end() || found->is_null()) {
        return LanguageDirection::LTR;
    }
    if (found->is_number_integer()) {
        // Read wide so that the range check sees the real number; narrowed to 32 bits first,
        // 4294967296 would become 0 and pass as a direction.
        const auto value = found->get<long long>();
        if (value == 0 || value == 1) {
            // The number is cast straight to the enum, which ties stored assets to the
            // enumerators' values; renumbering them would change what existing files mean.
            return static_cast<LanguageDirection>(value);
        }
    } else if (found->is_string()) {
        if (*found == "LTR") {
            return LanguageDirection::LTR;
        }
        if (*found == "RTL") {
            return LanguageDirection::RTL;
        }
    }
    throw Platform::JsonException("Unknown Direction " + found->dump() + " in " + where + ".");
}

// A placement may lack a font and then yields null, which callers get to see. A font that is
// present needs both Name and Path. Each call creates a new FontAsset, so two placements naming
// the same font hold different pointers.
FontAssetPtr ReadFont(const Json& placement, const std::string& where) {
    const auto found = placement.find("Font");
    if (found == placement.end() || found->is_null()) {
        return nullptr;
    }
    return std::make_shared<const Platform::Ui::FontAsset>(StringMember(*found, "Name", where + " font").Value(),
                                                           StringMember(*found, "Path", where + " font").Value());
}

}  // namespace

// Only the native name and the texts come from the parser; the name, code and direction are those
// of this entry.
RichTextLanguagePtr LanguageData::GetAsInitialRuntimeLanguageData(FontDictionary fontDictionary) const {
    auto builtIn = Korvel::Services::Engine::LocalizationParser::LoadStaticLocalizations(LanguageCode);
    return std::make_shared<RuntimeLanguageData<FontAssetPtr>>(LanguageName, std::move(builtIn.NativeName), LanguageCode,
                                                               Direction, std::move(fontDictionary),
                                                               std::move(builtIn.Localizations));
}

RichTextLanguagePtr LanguageData::GetAsDynamicRuntimeLanguageData(Platform::String nativeName,
                                                                  FontDictionary fontDictionary,
                                                                  LocalizationMap dynamicLocalizations) const {
    return std::make_shared<RuntimeLanguageData<FontAssetPtr>>(LanguageName, std::move(nativeName), LanguageCode,
                                                               Direction, std::move(fontDictionary),
                                                               std::move(dynamicLocalizations));
}

std::shared_ptr<LocalizationAsset> LocalizationAsset::FromJson(const std::string& text) {
    // Must outlive both loops, which iterate over references into it. The asset itself keeps
    // copies of the strings.
    const Json root = Platform::ParseJson(text);
    auto asset = std::make_shared<LocalizationAsset>();
    for (const Json& language : ArrayMember(root, "Languages", "the localization asset")) {
        const std::string where = "a language of the localization asset";
        // Braced initialisers run left to right, so an entry that is not an object has already
        // thrown here before ReadDirection, which does not check for that itself.
        asset->Languages.push_back(LanguageData{StringMember(language, "LanguageName", where),
                                                StringMember(language, "LanguageCode", where),
                                                StringMember(language, "FontGroupName", where),
                                                ReadDirection(language, where)});
    }
    for (const Json& group : ArrayMember(root, "FontGroups", "the localization asset")) {
        // The group's name is read first so that errors in its placements can say which group they
        // belong to, as in "font group Western".
        LocalizationFontGroup fontGroup{StringMember(group, "Name", "a font group"), {}};
        const std::string where = "font group " + fontGroup.Name.Value();
        for (const Json& placement : ArrayMember(group, "Placements", where)) {
            fontGroup.Placements.push_back(
                LocalizationFontPlacement{StringMember(placement, "Name", where), ReadFont(placement, where)});
        }
        asset->FontGroups.push_back(std::move(fontGroup));
    }
    return asset;
}

// Matches the exact name and takes the first of equal names. The reference points into FontGroups,
// so adding a group may invalidate it.
const LocalizationFontGroup& LocalizationAsset::FindGroup(const Platform::String& groupName) const {
    const auto found = std::find_if(FontGroups.begin(), FontGroups.end(),
                                    [&](const LocalizationFontGroup& group) { return group.Name == groupName; });
    if (found == FontGroups.end()) {
        throw Platform::InvalidOperationException("The localization asset has no font group \"" + groupName.Value() +
                                                  "\"");
    }
    return *found;
}

FontDictionary LocalizationAsset::GetFontDictionary(const Platform::String& groupName) const {
    FontDictionary fonts;
    for (const LocalizationFontPlacement& placement : FindGroup(groupName).Placements) {
        // emplace keeps the existing entry and reports false, so a group listing "Body" twice
        // throws instead of silently dropping the second font. A placement without a font still
        // gets its entry, with a null value.
        if (!fonts.emplace(placement.Name.Value(), placement.Font).second) {
            throw Platform::ArgumentException("An item with the same key has already been added. Key: " +
                                              placement.Name.Value());
        }
    }
    return fonts;
}

std::vector<RichTextLanguagePtr> LocalizationAsset::GetInitialRuntimeData() const {
    std::vector<RichTextLanguagePtr> languages;
    for (const LanguageData& language : Languages) {
        // One language with an unknown group or a repeated placement fails the whole call, and the
        // languages built so far are discarded.
        languages.push_back(language.GetAsInitialRuntimeLanguageData(GetFontDictionary(language.FontGroupName)));
    }
    return languages;
}

RichTextLanguagePtr LocalizationAsset::GetDynamicRuntimeData(const Platform::String& languageCode,
                                                             const Platform::String& nativeName,
                                                             LocalizationMap dynamicLocalizations) const {
    // The code must match exactly: "en" does not find "en-US".
    const auto found = std::find_if(Languages.begin(), Languages.end(),
                                    [&](const LanguageData& language) { return language.LanguageCode == languageCode; });
    if (found == Languages.end()) {
        throw Platform::InvalidOperationException("The localization asset has no language \"" + languageCode.Value() +
                                                  "\"");
    }
    // The result holds just the texts passed in; the built-in ones are not merged here. An unknown
    // font group throws here too, even though the language was found.
    return found->GetAsDynamicRuntimeLanguageData(nativeName, GetFontDictionary(found->FontGroupName),
                                                  std::move(dynamicLocalizations));
}

FontAssetPtr LocalizationAsset::GetFont(const Platform::String& placementName) const {
    // front() on an empty vector is undefined, so this check has to come first.
    if (Languages.empty()) {
        throw Platform::InvalidOperationException("The localization asset has no languages");
    }
    const LocalizationFontGroup& group = FindGroup(Languages.front().FontGroupName);
    const auto found =
        std::find_if(group.Placements.begin(), group.Placements.end(),
                     [&](const LocalizationFontPlacement& placement) { return placement.Name == placementName; });
    if (found == group.Placements.end()) {
        throw Platform::InvalidOperationException("Font group \"" + group.Name.Value() + "\" has no placement \"" +
                                                  placementName.Value() + "\"");
    }
    // May be null for a placement without a font. With a repeated placement name the first one
    // wins, whereas GetFontDictionary throws.
    return found->Font;
}

void LocalizationAsset::UpdateLocalizations() { UpdateLocalizationGroups(); }

// An asset with only "Western" holding "Header" gains "Body" there, then "Slavic" and "Arabic"
// with both placements. A second run finds everything present and adds nothing.
void LocalizationAsset::UpdateLocalizationGroups() {
    for (const char* groupName : Korvel::Models::Engine::LocalizationConstants::FontGroups) {
        auto group = std::find_if(FontGroups.begin(), FontGroups.end(),
                                  [&](const LocalizationFontGroup& candidate) { return candidate.Name == groupName; });
        if (group == FontGroups.end()) {
            FontGroups.push_back(LocalizationFontGroup{Platform::String(groupName), {}});
            // push_back may reallocate, which invalidates the iterator, so it is aimed again at
            // the new last group. The pushes below grow only that group's Placements and leave it
            // valid.
            group = std::prev(FontGroups.end());
        }
        for (const char* placementName : Korvel::Models::Engine::LocalizationConstants::FontPlacements) {
            const bool present = std::any_of(
                group->Placements.begin(), group->Placements.end(),
                [&](const LocalizationFontPlacement& placement) { return placement.Name == placementName; });
            if (!present) {
                // The null font marks a placement still without one; the name then appears in
                // GetFontDictionary with a null value.
                group->Placements.push_back(LocalizationFontPlacement{Platform::String(placementName), nullptr});
            }
        }
    }
}

}  // namespace Korvel::Views::Engine
