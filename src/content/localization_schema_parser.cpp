/*
 * Lists the dotted keys of the schema resource by walking its nested objects in file order. The
 * raw text goes through LocalizationSchema::FromJson, and leaves are recognised by the parser's
 * own ReadEntryValue, so both readers agree on what counts as an entry. Nothing is logged or
 * caught here: a missing resource or a malformed text throws to the caller.
 */
#include "content/localization_schema_parser.h"

#include "platform/engine/built_in_resources.h"

namespace Korvel::Shared {

const std::vector<std::string>& LocalizationSchemaParser::LocalizationKeys() {
    // If the first read throws, the static stays uninitialised and the next call tries again.
    static const std::vector<std::string> keys = GetLocalizationKeys();
    return keys;
}

std::vector<std::string> LocalizationSchemaParser::GetLocalizationKeys() {
    return ReadLocalizationSchemaKeys(LoadRawLocalizationSchema());
}

LocalizationSchema LocalizationSchemaParser::GetLocalizationSchema() {
    return LocalizationSchema::FromJson(LoadRawLocalizationSchema());
}

std::string LocalizationSchemaParser::LoadRawLocalizationSchema() {
    auto text = Platform::Resources::LoadText(LocalizationSchemaFile);
    if (!text) {
        throw Platform::InvalidOperationException("Localization schema could not be loaded from Resources.");
    }
    return std::move(*text);
}

std::vector<std::string> LocalizationSchemaParser::ReadLocalizationSchemaKeys(const std::string& rawJson) {
    const LocalizationSchema schema = LocalizationSchema::FromJson(rawJson);
    std::vector<std::string> keys;
    ParseLocalizationKeys(keys, "", &schema.Localizations);
    // The walk starts from an empty path and puts a dot before each name, so ".Menu.Play" loses
    // its first character and becomes "Menu.Play".
    for (std::string& key : keys) {
        key.erase(0, 1);
    }
    return keys;
}

void LocalizationSchemaParser::ParseLocalizationKeys(std::vector<std::string>& keys, const std::string& path,
                                                     const nlohmann::ordered_json* value) {
    // The recursion below passes on objects only, so these two checks matter for the root node.
    if (value == nullptr || value->is_null()) {
        throw Platform::JsonException("Unexpected null value in dictionary");
    }
    if (!value->is_object()) {
        throw Platform::JsonException("Malformed localization schema JSON");
    }
    for (const auto& [name, member] : value->items()) {
        const std::string memberPath = path + "." + name;
        // Checking before the descent lets the message name the path of the bad member, a null one
        // included.
        if (!member.is_object()) {
            throw Platform::JsonException("Malformed localization schema JSON, expected JObject at " + memberPath);
        }
        if (Korvel::Services::Engine::LocalizationParser::ReadEntryValue(member)) {
            keys.push_back(memberPath);
        } else {
            ParseLocalizationKeys(keys, memberPath, &member);
        }
    }
}

}  // namespace Korvel::Shared
