#pragma once

#include <string>
#include <vector>

#include "content/localization_parser.h"

namespace Korvel::Shared {

// Lists the keys of the schema file, the language file the key catalogue is made from. The running
// game does not need it; tools and checks do.
class LocalizationSchemaParser {
public:
    static constexpr const char* LocalizationSchemaFile = "Localization/localization-schema";

    // The schema's keys, read once and kept for the life of the process.
    static const std::vector<std::string>& LocalizationKeys();
    // The schema's keys, read anew.
    static std::vector<std::string> GetLocalizationKeys();
    static LocalizationSchema GetLocalizationSchema();
    // The dotted keys of a language file's text, in file order. Throws JsonException for a malformed
    // text.
    static std::vector<std::string> ReadLocalizationSchemaKeys(const std::string& rawJson);

private:
    static std::string LoadRawLocalizationSchema();
    static void ParseLocalizationKeys(std::vector<std::string>& keys, const std::string& path,
                                      const nlohmann::ordered_json* value);
};

}  // namespace Korvel::Shared
