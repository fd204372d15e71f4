/*
 * Turns the JSON of a language file into its native name and a flat map from dotted keys to texts.
 * Built-in files are read at once from the resources, downloadable ones in a coroutine through a
 * loader function. Both paths check the language code before they load, then meet in Parse, which
 * reads the required members through LocalizationSchema::FromJson and flattens the tree with
 * BuildLocalizationDictionary. The load failures they catch become a log line and an empty result,
 * while cancellation passes to the awaiting caller. The only state kept between calls is the
 * logger slot.
 */
#include "content/localization_parser.h"

#include <cctype>

#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/engine/built_in_resources.h"
#include "platform/runtime/json_reader.h"

namespace Korvel::Shared {

namespace {

// A missing, a null and a non-string member each get their own message, so the log line tells
// which of the three a broken file has.
Platform::String RequiredString(const nlohmann::ordered_json& root, const char* name) {
    const auto member = root.find(name);
    if (member == root.end()) {
        throw Platform::JsonException(std::string("Required property '") + name + "' not found in JSON.");
    }
    if (member->is_null()) {
        throw Platform::JsonException(std::string("Required property '") + name + "' expects a value but got null.");
    }
    if (!member->is_string()) {
        throw Platform::JsonException(std::string("Property '") + name + "' is not a string.");
    }
    return Platform::String(member->get<std::string>());
}

}  // namespace

LocalizationSchema LocalizationSchema::FromJson(const std::string& text) {
    // The depth limit of the parse bounds the walks over the tree below.
    const nlohmann::ordered_json root = Platform::ParseJson(text);
    if (!root.is_object()) {
        throw Platform::JsonException("A language file must be a JSON object.");
    }
    LocalizationSchema schema;
    schema.LanguageCode = RequiredString(root, "LanguageCode");
    schema.LanguageNativeName = RequiredString(root, "LanguageNativeName");
    // Only presence and non-null are checked here. That the member is an object, and what lies
    // below it, is checked by the code that walks the tree.
    const auto localizations = root.find("Localizations");
    if (localizations == root.end()) {
        throw Platform::JsonException("Required property 'Localizations' not found in JSON.");
    }
    if (localizations->is_null()) {
        throw Platform::JsonException("Required property 'Localizations' expects a value but got null.");
    }
    schema.Localizations = *localizations;
    return schema;
}

}  // namespace Korvel::Shared

namespace Korvel::Services::Engine {

namespace {

// The static inside the function is built on the first call, so the slot is ready even when
// another static's constructor asks for the logger.
std::shared_ptr<Korvel::Shared::IKorvelLogger>& LoggerSlot() {
    static std::shared_ptr<Korvel::Shared::IKorvelLogger> logger;
    return logger;
}

}  // namespace

std::shared_ptr<Korvel::Shared::IKorvelLogger> LocalizationParser::Logger() {
    if (!LoggerSlot()) {
        LoggerSlot() = KorvelLogger::Create();
    }
    return LoggerSlot();
}

// Passing null empties the slot, and the next call of Logger then creates a new default logger.
void LocalizationParser::SetLogger(std::shared_ptr<Korvel::Shared::IKorvelLogger> logger) {
    LoggerSlot() = std::move(logger);
}

namespace {

// The parameters are taken by value because a coroutine keeps its own copies of them across the
// co_await, whereas a reference could outlive the caller's object. A null asset becomes a null
// text, which LoadDynamicLocalizations reports as a missing asset.
Platform::Task<Platform::String> LoadText(std::shared_ptr<IAssetService> assetService, Platform::String id,
                                          Platform::CancellationToken ct) {
    const std::shared_ptr<Platform::TextAsset> asset = co_await assetService->LoadAsset<Platform::TextAsset>(id, ct);
    co_return asset ? Platform::String(asset->Text()) : Platform::String();
}

}  // namespace

TextAssetLoader LocalizationParser::TextAssetsOf(std::shared_ptr<IAssetService> assetService) {
    // The lambda is not itself a coroutine: captures live in the closure, which may be gone before
    // the load ends, so the service is copied into the parameters of LoadText.
    return [assetService = std::move(assetService)](Platform::String id, Platform::CancellationToken ct) {
        return LoadText(assetService, std::move(id), ct);
    };
}

Platform::String LocalizationParser::CreateAssetName(const Platform::String& languageCode) {
    return DynamicAssetPrefix + languageCode;
}

bool LocalizationParser::IsValidLanguageCode(const Platform::String& languageCode) {
    if (languageCode.IsNullOrEmpty()) {
        return false;
    }
    for (char c : languageCode.Value()) {
        // std::isalnum is undefined for negative values, hence the cast for bytes above 127.
        // "en-US" passes, while a code with a dot or a slash fails and so cannot lead to another
        // folder.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') {
            return false;
        }
    }
    return true;
}

std::optional<std::string> LocalizationParser::ReadEntryValue(const nlohmann::ordered_json& node) {
    if (!node.is_object()) {
        return std::nullopt;
    }
    const auto value = node.find("Value");
    if (value == node.end() || value->is_null()) {
        return std::nullopt;
    }
    if (value->is_string()) {
        return value->get<std::string>();
    }
    // dump gives the JSON spelling, so 5 becomes "5" and true becomes "true". An object or array
    // under "Value" yields nothing, and the caller then treats the node as a group.
    if (value->is_number() || value->is_boolean()) {
        return value->dump();
    }
    return std::nullopt;
}

void LocalizationParser::BuildLocalizationDictionary(Korvel::Models::LocalizationMap& map,
                                                     const nlohmann::ordered_json* node, const std::string& path) {
    if (node == nullptr || node->is_null()) {
        throw Platform::JsonException("Unexpected null value in localization JSON");
    }
    if (!node->is_object()) {
        throw Platform::JsonException("Malformed localization JSON");
    }
    // The root has an empty path and so no key, which is why it is never read as a leaf. Below it,
    // {"Menu":{"Play":{"Value":"Go"}}} gives the key "Menu.Play" with the text "Go".
    if (!path.empty()) {
        if (auto text = ReadEntryValue(*node)) {
            // Two routes can spell one key: a member named "A.B" and a member "B" inside "A" both
            // give "A.B". The second one throws instead of replacing the first.
            if (!map.emplace(path, std::move(*text)).second) {
                throw Platform::ArgumentException("An item with the same key has already been added. Key: " + path);
            }
            // A leaf ends the walk here, so other members next to its "Value" are ignored.
            return;
        }
    }
    // An empty group adds nothing. A null "Value" is no leaf, so the walk goes into it and throws
    // for the null.
    for (const auto& [name, value] : node->items()) {
        BuildLocalizationDictionary(map, &value, path.empty() ? name : path + "." + name);
    }
}

void LocalizationParser::LogLoadFailure(const std::shared_ptr<Korvel::Shared::IKorvelLogger>& logger,
                                        const Platform::String& path, const std::string& message, const char* caller) {
    KorvelLoggerExtensions::LogError(logger ? logger : Logger(),
                                     "Could not load localization file " + path + ": " + message, caller);
}

std::optional<LoadedLocalizations> LocalizationParser::Parse(const std::string& path, const std::string& text,
                                                             const char* caller,
                                                             const std::shared_ptr<Korvel::Shared::IKorvelLogger>& logger) {
    // The map is filled in a local object, so a file that fails halfway gives no texts at all
    // rather than the part read before the error.
    try {
        Korvel::Shared::LocalizationSchema schema = Korvel::Shared::LocalizationSchema::FromJson(text);
        LoadedLocalizations loaded{schema.LanguageNativeName, {}};
        BuildLocalizationDictionary(loaded.Localizations, &schema.Localizations);
        return loaded;
    } catch (const Platform::Exception& error) {
        LogLoadFailure(logger, Platform::String(path), error.Message(), caller);
        return std::nullopt;
    }
}

LoadedLocalizations LocalizationParser::LoadStaticLocalizations(const Platform::String& languageCode) {
    const std::string path = StaticLocalizationFolder + languageCode.Value();
    if (!IsValidLanguageCode(languageCode)) {
        LogLoadFailure(Platform::String(path), "the language code is not a valid file name", "LoadFromJson");
        return {Platform::String(""), {}};
    }
    const std::optional<std::string> text = Platform::Resources::LoadText(path);
    if (!text) {
        LogLoadFailure(Platform::String(path), "there is no such built-in resource", "LoadFromJson");
        return {Platform::String(""), {}};
    }
    if (auto loaded = Parse(path, *text, "LoadFromJson")) {
        // The dereferenced optional is an lvalue, so without the move the whole map would be
        // copied.
        return std::move(*loaded);
    }
    return {Platform::String(""), {}};
}

Platform::Task<std::optional<LoadedLocalizations>> LocalizationParser::LoadDynamicLocalizations(
    TextAssetLoader loadTextAsset, Platform::String languageCode, Platform::CancellationToken ct,
    std::shared_ptr<Korvel::Shared::IKorvelLogger> logger) {
    const Platform::String assetName = CreateAssetName(languageCode);
    if (!IsValidLanguageCode(languageCode)) {
        LogLoadFailure(logger, assetName, "the language code is not a valid asset name", "LoadDynamicLocalizations");
        co_return std::nullopt;
    }
    Platform::String text;
    // The load is started inside the try, so an exception thrown before the first suspension is
    // handled like one from the awaited task.
    try {
        text = co_await Korvel::Shared::TaskExtension::WithCancel(loadTextAsset(assetName, ct), ct,
                                                                 Platform::String("LoadDynamicLocalizations"));
    } catch (const Platform::OperationCanceledException&) {
        // Handlers are tried in order, so this one must stay ahead of the general one, which would
        // turn a cancellation into a logged failure.
        throw;
    } catch (const Platform::AggregateException& error) {
        // Only the first inner exception is looked at. If it is a cancellation, the aggregate
        // itself is rethrown, not the inner exception; otherwise the inner message is logged as
        // the more telling one.
        const auto inner = error.InnerExceptions().empty() ? nullptr : error.InnerExceptions().front();
        if (inner && dynamic_cast<const Platform::OperationCanceledException*>(inner.get())) {
            throw;
        }
        LogLoadFailure(logger, assetName, inner ? inner->Message() : error.Message(), "LoadDynamicLocalizations");
        co_return std::nullopt;
    } catch (const Platform::Exception& error) {
        LogLoadFailure(logger, assetName, error.Message(), "LoadDynamicLocalizations");
        co_return std::nullopt;
    }
    // Null means no asset. An empty text is not null and goes on to Parse.
    if (text.IsNull()) {
        LogLoadFailure(logger, assetName, "there is no such asset", "LoadDynamicLocalizations");
        co_return std::nullopt;
    }
    co_return Parse(assetName.Value(), text.Value(), "LoadDynamicLocalizations", logger);
}

}  // namespace Korvel::Services::Engine
