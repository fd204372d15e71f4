#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "content/i_asset_service.h"
#include "content/localization_interfaces.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/task_extension.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"

namespace Korvel::Shared {

// A language file as read: the three required members; other members are ignored.
struct LocalizationSchema {
    Platform::String LanguageCode;
    Platform::String LanguageNativeName;
    nlohmann::ordered_json Localizations;

    // Throws JsonException for malformed JSON and for a missing or null required member.
    static LocalizationSchema FromJson(const std::string& text);
};

}  // namespace Korvel::Shared

namespace Korvel::Services::Engine {

// One language file's native name and flattened texts.
struct LoadedLocalizations {
    Platform::String NativeName;
    Korvel::Models::LocalizationMap Localizations;
};

// Loads the text asset of a content id; a null text means there is no such asset.
using TextAssetLoader = std::function<Platform::Task<Platform::String>(Platform::String id, Platform::CancellationToken ct)>;

// Reads language files: the built-in ones among the resources, the downloadable ones through the
// asset service. A file that cannot be read is logged with its name and never ends the game: the
// service keeps the texts it has.
class LocalizationParser {
public:
    static constexpr const char* StaticLocalizationFolder = "Localization/Languages/";
    static constexpr const char* DynamicAssetPrefix = "runtime_";

    // "runtime_" + languageCode
    static Platform::String CreateAssetName(const Platform::String& languageCode);

    // The built-in file's native name and texts; an empty name and no texts (with an Error line) when
    // it is missing, unreadable or malformed.
    static LoadedLocalizations LoadStaticLocalizations(const Platform::String& languageCode);

    // Loads the downloadable file of the code and merges it into the service's language of that code
    // (downloaded texts win). A missing or malformed file, or a code the asset does not know, is logged
    // (to `logger`, else the parser's own) and answers false with the service unchanged; only
    // cancellation fails the task.
    template <typename TFont>
    static Platform::Task<bool> AddDynamicLocalization(std::shared_ptr<ILocalizationService<TFont>> localizationService,
                                                       TextAssetLoader loadTextAsset, Platform::String languageCode,
                                                       Platform::CancellationToken ct,
                                                       std::shared_ptr<Korvel::Shared::IKorvelLogger> logger = nullptr) {
        const std::optional<LoadedLocalizations> loaded =
            co_await LoadDynamicLocalizations(std::move(loadTextAsset), languageCode, ct, logger);
        if (!loaded) {
            co_return false;
        }
        const auto asset = localizationService->LocalizationAsset();
        if (!asset) {
            LogLoadFailure(logger, CreateAssetName(languageCode), "the localization service has no localization asset",
                           "AddDynamicLocalization");
            co_return false;
        }
        Korvel::Models::RuntimeLanguageDataPtr<TFont> language;
        try {
            language = asset->GetDynamicRuntimeData(languageCode, loaded->NativeName, loaded->Localizations);
        } catch (const Platform::Exception& error) {
            LogLoadFailure(logger, CreateAssetName(languageCode), error.Message(), "AddDynamicLocalization");
            co_return false;
        }
        localizationService->AddLanguage(language);
        co_return true;
    }

    // The same with the downloadable file read as a text asset through the asset service.
    template <typename TFont>
    static Platform::Task<bool> AddDynamicLocalization(std::shared_ptr<ILocalizationService<TFont>> localizationService,
                                                       std::shared_ptr<IAssetService> assetService,
                                                       Platform::String languageCode, Platform::CancellationToken ct,
                                                       std::shared_ptr<Korvel::Shared::IKorvelLogger> logger = nullptr) {
        return AddDynamicLocalization<TFont>(std::move(localizationService), TextAssetsOf(std::move(assetService)),
                                             std::move(languageCode), ct, std::move(logger));
    }

    // Text assets through the asset service: the asset's text, or null when its load failed.
    static TextAssetLoader TextAssetsOf(std::shared_ptr<IAssetService> assetService);

    // Adds every leaf below `node` to `map` under its dotted key (depth first, in member order).
    // Throws JsonException "Unexpected null value in localization JSON" for a missing node,
    // "Malformed localization JSON" for a node that is not an object, and ArgumentException for a key
    // met twice.
    static void BuildLocalizationDictionary(Korvel::Models::LocalizationMap& map, const nlohmann::ordered_json* node,
                                            const std::string& path = {});

    // The leaf text of an object holding a non-null "Value" (numbers and flags as their JSON text);
    // none for any other object.
    static std::optional<std::string> ReadEntryValue(const nlohmann::ordered_json& node);

    // Whether the code can name a language file: letters, digits, '-' and '_' only.
    static bool IsValidLanguageCode(const Platform::String& languageCode);

    // The parser's own logger, made at first use; tests may replace it.
    static std::shared_ptr<Korvel::Shared::IKorvelLogger> Logger();
    static void SetLogger(std::shared_ptr<Korvel::Shared::IKorvelLogger> logger);

private:
    static Platform::Task<std::optional<LoadedLocalizations>> LoadDynamicLocalizations(
        TextAssetLoader loadTextAsset, Platform::String languageCode, Platform::CancellationToken ct,
        std::shared_ptr<Korvel::Shared::IKorvelLogger> logger);
    static std::optional<LoadedLocalizations> Parse(const std::string& path, const std::string& text,
                                                    const char* caller,
                                                    const std::shared_ptr<Korvel::Shared::IKorvelLogger>& logger = nullptr);
    static void LogLoadFailure(const Platform::String& path, const std::string& message, const char* caller) {
        LogLoadFailure(nullptr, path, message, caller);
    }
    // A null logger means the parser's own.
    static void LogLoadFailure(const std::shared_ptr<Korvel::Shared::IKorvelLogger>& logger, const Platform::String& path,
                               const std::string& message, const char* caller);
};

}  // namespace Korvel::Services::Engine
