/*
 * Turns a text key into an object that yields its localized text, and fills named placeholders in
 * translated text. GetLocalization and HasParameters both go through Find, which searches an index
 * built on first use from the table that Registrations() returns. A registered key is built by its
 * own factory; an unknown key, or one whose factory throws a platform exception, becomes a
 * DynamicLocalization that asks the service by key. The index holds pointers into the table, so
 * the table must not move or change once the index exists.
 */
#include "content/localizations_base.h"

#include <unordered_map>

#include "foundation/i_korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"

namespace Korvel::Services::LocalizationCatalogueDetail {

Platform::String FillPlaceholders(const Platform::String& text, std::initializer_list<Placeholder> placeholders) {
    const std::string& source = text.Value();
    std::string result;
    result.reserve(source.size());
    std::size_t i = 0;
    while (i < source.size()) {
        bool replaced = false;
        if (source[i] == '{') {
            for (const Placeholder& placeholder : placeholders) {
                const std::string_view name(placeholder.Name);
                // Requiring the closing brace right after the name keeps "Count" from matching
                // "{Counter}". With Count = 3, "{Count} left" matches at i = 0, finds '}' at index
                // 6, skips 7 characters and gives "3 left".
                if (source.compare(i + 1, name.size(), name) == 0 && i + 1 + name.size() < source.size() &&
                    source[i + 1 + name.size()] == '}') {
                    result += placeholder.Value.Value();
                    i += name.size() + 2;
                    replaced = true;
                    break;
                }
            }
        }
        // An unmatched '{' is copied like any other character and the scan resumes right after it,
        // so "{{Count}" with Count = 3 gives "{3".
        if (!replaced) {
            result += source[i];
            ++i;
        }
    }
    return Platform::String(std::move(result));
}

}  // namespace Korvel::Services::LocalizationCatalogueDetail

namespace Korvel::Services::Localizations {

namespace {

using LocalizationCatalogueDetail::Registration;

// A key known only at run time: its text as it stands.
class DynamicLocalization final : public ILocalization {
public:
    DynamicLocalization(std::shared_ptr<ILocalizationService<>> service, Platform::String key)
        : Key(std::move(key)), Service(std::move(service)) {}

    Platform::String GetLocalizedText() const override { return Service->GetLocalizedTextOrDefault(Key); }
    void AddLanguageChangedListener(const LanguageChangedListener&) override {
        throw Platform::NotImplementedException();
    }
    void RemoveLanguageChangedListener(const LanguageChangedListener&) override {
        throw Platform::NotImplementedException();
    }

private:
    const Platform::String Key;
    const std::shared_ptr<ILocalizationService<>> Service;
};

const std::unordered_map<std::string, const Registration*>& LocalizationKeyToTypeMap() {
    static const auto map = [] {
        std::unordered_map<std::string, const Registration*> byKey;
        for (const Registration& registration : LocalizationCatalogueDetail::Registrations()) {
            // emplace keeps the first entry and reports a duplicate through second. A throw here
            // leaves the static uninitialised, so the next lookup builds the index again.
            if (!byKey.emplace(registration.Key, &registration).second) {
                throw Platform::ArgumentException(std::string("An item with the same key has already been added. Key: ") +
                                                  registration.Key);
            }
        }
        return byKey;
    }();
    return map;
}

const Registration* Find(const Platform::String& key) {
    const auto& map = LocalizationKeyToTypeMap();
    const auto found = map.find(key.Value());
    // A null key counts as unregistered whatever the lookup found.
    return found == map.end() || key.IsNull() ? nullptr : found->second;
}

}  // namespace

std::shared_ptr<ILocalization> GetLocalization(std::shared_ptr<ILocalizationService<>> service,
                                               const Platform::String& key,
                                               const std::vector<Platform::String>& parameters) {
    const Registration* registration = Find(key);
    if (registration == nullptr) {
        return std::make_shared<DynamicLocalization>(std::move(service), key);
    }
    // A factory throws when the number of values is wrong, for example one value for a key class
    // that takes two. Exceptions not derived from Platform::Exception pass through to the caller.
    try {
        return registration->Create(service, parameters);
    } catch (const Platform::Exception& error) {
        if (const auto logger = Korvel::Shared::IKorvelLogger::Instance()) {
            KorvelLoggerExtensions::LogError(logger,
                                             "Unable to create localization with key \"" + key.Value() +
                                                 "\" and type \"" + registration->TypeName + "\". Error: " +
                                                 error.Message(),
                                             "GetLocalization");
        }
        // The fallback is built directly, not through Find and a factory, so it cannot fail on
        // parameters again. It is returned even when there is no logger.
        return std::make_shared<DynamicLocalization>(std::move(service),
                                                     Platform::String("Generic.Errors.InvalidLocalizationKey"));
    }
}

bool HasParameters(const Platform::String& key) {
    const Registration* registration = Find(key);
    return registration != nullptr && !registration->ParameterNames.empty();
}

const std::vector<KeyInfo>& RegisteredKeys() {
    // Copied once, on the first call. Nothing is sorted here: the order is that of the table.
    static const std::vector<KeyInfo> keys = [] {
        std::vector<KeyInfo> all;
        for (const Registration& registration : LocalizationCatalogueDetail::Registrations()) {
            all.push_back(KeyInfo{registration.Key, registration.TypeName, registration.ParameterNames});
        }
        return all;
    }();
    return keys;
}

}  // namespace Korvel::Services::Localizations
