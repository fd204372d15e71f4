#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/localization_interfaces.h"
#include "platform/runtime/exception.h"

namespace Korvel::Services::LocalizationCatalogueDetail {

struct Placeholder {
    const char* Name;  // without braces
    const Platform::String& Value;
};

// Replaces every "{Name}" of the text by its value in one pass over the translator's text: a value
// is inserted as it stands and never searched for placeholders itself; a null value removes the
// placeholder; placeholders naming no parameter stay.
Platform::String FillPlaceholders(const Platform::String& text, std::initializer_list<Placeholder> placeholders);

// What every key class shares: the service it asks and the unsupported listener operations.
class KeyLocalization : public ILocalization {
public:
    explicit KeyLocalization(std::shared_ptr<ILocalizationService<>> service) : Service(std::move(service)) {}

    void AddLanguageChangedListener(const LanguageChangedListener&) override {
        throw Platform::NotImplementedException();
    }
    void RemoveLanguageChangedListener(const LanguageChangedListener&) override {
        throw Platform::NotImplementedException();
    }

protected:
    const std::shared_ptr<ILocalizationService<>> Service;
};

// A key class without parameters: the text of Derived::Key as it stands.
template <typename Derived>
class PlainLocalization : public KeyLocalization {
public:
    using KeyLocalization::KeyLocalization;

    static Platform::String GetLocalizedText(ILocalizationService<>& service) {
        return service.GetLocalizedTextOrDefault(Platform::String(Derived::Key));
    }
    Platform::String GetLocalizedText() const override { return GetLocalizedText(*Service); }
};

}  // namespace Korvel::Services::LocalizationCatalogueDetail

namespace Korvel::Services::Localizations {

struct KeyInfo;

}  // namespace Korvel::Services::Localizations

namespace Korvel::Services::LocalizationCatalogueDetail {

// Builds a key class from the service and its parameter values; throws ArgumentException when the
// number of values is not the class's.
using Factory = std::shared_ptr<ILocalization> (*)(const std::shared_ptr<ILocalizationService<>>& service,
                                                   const std::vector<Platform::String>& values);

template <typename T, std::size_t... I>
std::shared_ptr<ILocalization> Construct(const std::shared_ptr<ILocalizationService<>>& service,
                                         const std::vector<Platform::String>& values, std::index_sequence<I...>) {
    return std::make_shared<T>(service, values[I]...);
}

template <typename T, std::size_t N>
std::shared_ptr<ILocalization> Create(const std::shared_ptr<ILocalizationService<>>& service,
                                      const std::vector<Platform::String>& values) {
    if (values.size() != N) {
        throw Platform::ArgumentException("The key class takes " + std::to_string(N) + " parameter values, not " +
                                          std::to_string(values.size()));
    }
    return Construct<T>(service, values, std::make_index_sequence<N>{});
}

struct Registration {
    const char* Key;
    const char* TypeName;
    std::vector<std::string> ParameterNames;
    Factory Create;
};

// The generated table of every key class, in ascending key order.
const std::vector<Registration>& Registrations();

}  // namespace Korvel::Services::LocalizationCatalogueDetail

namespace Korvel::Services::Localizations {

// What the catalogue knows of one key.
struct KeyInfo {
    std::string Key;
    std::string TypeName;  // the key class's full name, e.g. "Korvel.Services.Localizations+Generic+Buttons+Yes"
    std::vector<std::string> ParameterNames;
};

// The localisation of a key with its parameter values, in the key's parameter order. A key the
// catalogue lacks gives its plain text, the values unused; values that do not fit the key's class
// log an Error and give the text of "Generic.Errors.InvalidLocalizationKey".
std::shared_ptr<ILocalization> GetLocalization(std::shared_ptr<ILocalizationService<>> service,
                                               const Platform::String& key,
                                               const std::vector<Platform::String>& parameters = {});

// True only for a registered key whose class takes parameters.
bool HasParameters(const Platform::String& key);

// Every registered key in ascending ordinal order.
const std::vector<KeyInfo>& RegisteredKeys();

}  // namespace Korvel::Services::Localizations
