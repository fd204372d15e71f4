/*
 * Supplies the environment's settings, first resolving the content keys read from the factory
 * asset into loaded objects. The type definitions at the end bind the asset's field names to
 * members, and where a field refers to another asset, they store only its key. LoadReferences must
 * then run before the getters for networking, localisation and adverts can give loaded data. Store
 * link, product and advert getters choose between the iOS and Android settings at the time of the
 * call.
 */
#include "app/game_environment_dependencies.h"

#include <algorithm>
#include <cctype>

#include "foundation/korvel_logger_extensions.h"
#include "platform/engine/application.h"
#include "platform/engine/engine_log.h"
#include "platform/runtime/exception.h"

namespace Korvel::Services {

namespace {

// An empty text counts as blank, because all_of is true for an empty range; so does one of spaces
// and tabs. The unsigned char parameter matters: isspace is undefined for negative values, which
// bytes above 127 can become as plain char.
bool IsBlank(const Platform::String& text) {
    return std::all_of(text.Value().begin(), text.Value().end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// Gives an empty string when no application is current, so callers need no check of their own.
Platform::String ApplicationIdentifier() {
    return Platform::Application::HasCurrent() ? Platform::Application::Current().Identifier()
                                               : std::string();
}

void OpenUrl(const Platform::String& link) {
    if (Platform::Application::HasCurrent()) {
        Platform::Application::Current().OpenURL(link.Value());
    }
}

}  // namespace

Platform::String PlatformSpecificConfigurations::GetStorePageLink() const {
    // For example, a StoreLink of two spaces yields DefaultStoreLink, while any text with a
    // visible character is returned unchanged, without trimming.
    return IsBlank(StoreLink) ? Platform::String(DefaultStoreLink) : StoreLink;
}

void PlatformSpecificConfigurations::OpenStorePage() const {
    OpenUrl(StoreLink);
}

Platform::String PlatformSpecificConfigurations::GetProductId() const {
    return ApplicationIdentifier();
}

void PlatformSpecificConfigurations::LoadReferences(Platform::ScriptableLoadContext& context) {
    // An empty key means no advert asset was named, and AdConfiguration keeps the value it had.
    if (!AdConfigurationKey.empty()) {
        AdConfiguration = context.Load<AdConfigurationAsset>(AdConfigurationKey)->Configuration;
    }
}

// Each key is optional, and an empty one leaves its member as it was. For networking that shows up
// later, when GetNetworkingConfigurationAsset throws; a missing localisation asset is simply
// returned as null.
void GameEnvironmentDependencies::LoadReferences(Platform::ScriptableLoadContext& context) {
    IOSConfigurations.LoadReferences(context);
    AndroidConfigurations.LoadReferences(context);
    if (!NetworkingConfigurationKey.empty()) {
        NetworkingConfiguration =
            context.Load<Engine::PlayFabNetworkingConfiguration>(NetworkingConfigurationKey);
    }
    if (!LocalizationAssetKey.empty()) {
        auto text = context.Load<Platform::TextAsset>(LocalizationAssetKey);
        LocalizationAsset = Views::Engine::LocalizationAsset::FromJson(text->Text());
    }
    // Built anew on each load with the starting language and no languages yet;
    // GameEnvironmentFactory::CreateEnvironment fills in the localisations from the asset.
    LocalizationData = std::make_shared<Models::Engine::RichTextLocalizationData>(
        StartingLanguage, std::vector<Models::Engine::RichTextLanguagePtr>{});
}

std::shared_ptr<INetworkingConfigurationAsset> GameEnvironmentDependencies::GetNetworkingConfigurationAsset()
    const {
    // Throwing here gives a clear message at the first use instead of handing a null pointer to
    // the caller.
    if (!NetworkingConfiguration) {
        throw Platform::NullReferenceException("The environment has no networking configuration");
    }
    return NetworkingConfiguration;
}

std::shared_ptr<Models::Engine::RichTextLocalizationData> GameEnvironmentDependencies::GetLocalizationData()
    const {
    return LocalizationData;
}

std::shared_ptr<Views::Engine::LocalizationAsset> GameEnvironmentDependencies::GetLocalizationAsset() const {
    return LocalizationAsset;
}

Platform::String GameEnvironmentDependencies::GetProjectName() const {
    return ApplicationIdentifier();
}

// Returns a new vector, so a caller can add or remove entries without altering the configured
// list.
std::vector<Shared::ModelBox> GameEnvironmentDependencies::GetModelsToBeAddedOnDisk() const {
    return std::vector<Shared::ModelBox>(ModelsToBeSavedOnDisk.begin(), ModelsToBeSavedOnDisk.end());
}

std::vector<Platform::String> GameEnvironmentDependencies::GetKeysToBeRemovedFromDisk() const {
    return std::vector<Platform::String>(KeysToBeRemovedFromDisk.begin(), KeysToBeRemovedFromDisk.end());
}

// A disabled configuration is still returned, as a copy; the caller has to look at ENABLED itself.
AdConfiguration GameEnvironmentDependencies::GetAdConfiguration() const {
    AdConfiguration configuration = GetCurrentPlatformSpecificConfigurations().AdConfiguration;
    if (!configuration.ENABLED) {
        Platform::EngineLog::Info("Ad configuration is disabled");
    }
    return configuration;
}

Platform::String GameEnvironmentDependencies::GetCustomLoginIdOrDefault() const {
    // Both conditions are needed: an id of "abc" with the flag off, or the flag on with no id,
    // gives the empty string.
    if (UseCustomLoginId && !CustomLoginId.IsNullOrEmpty()) {
        return CustomLoginId;
    }
    return Platform::String();
}

Platform::String GameEnvironmentDependencies::GetStorePageLink() const {
    return GetCurrentPlatformSpecificConfigurations().GetStorePageLink();
}

Platform::String GameEnvironmentDependencies::GetProductId() const {
    return GetCurrentPlatformSpecificConfigurations().GetProductId();
}

// Everything other than an iPhone player gets the Android settings, including a run without a
// current application. The result refers to a member, so it is valid only as long as this object.
const PlatformSpecificConfigurations& GameEnvironmentDependencies::GetCurrentPlatformSpecificConfigurations()
    const {
    const bool iPhone = Platform::Application::HasCurrent() && Platform::Application::Current().Platform() ==
                                                                   Platform::RuntimePlatform::IPhonePlayer;
    return iPhone ? IOSConfigurations : AndroidConfigurations;
}

void GameEnvironmentDependencies::OpenPrivacyPolicyPage() const {
    OpenUrl(PrivacyPolicyLink);
}

}  // namespace Korvel::Services

KORVEL_DEFINE_TYPE(Korvel::Services::PlatformSpecificConfigurations,
                   "Korvel.Services.PlatformSpecificConfigurations", "Korvel.Services") {
    // Under the name "AdConfiguration" the asset holds a key, not the settings themselves. Reading
    // it fills AdConfigurationKey, and LoadReferences later loads the object.
    type.Property(
            "AdConfiguration", [](const Self& self) { return Platform::String(self.AdConfigurationKey); },
            [](Self& self, const Platform::String& key) { self.AdConfigurationKey = key.Value(); })
        .Field("StoreLink", &Self::StoreLink);
}

KORVEL_DEFINE_TYPE(Korvel::Services::GameEnvironmentDependencies, "Korvel.Services.GameEnvironmentDependencies",
            "Korvel.Services") {
    // NetworkingConfiguration and LocalizationAsset are likewise stored as keys. Progress and
    // LocalizationData are not registered, since they are set at run time by CreateEnvironment and
    // LoadReferences.
    type.Property(
            "NetworkingConfiguration",
            [](const Self& self) { return Platform::String(self.NetworkingConfigurationKey); },
            [](Self& self, const Platform::String& key) { self.NetworkingConfigurationKey = key.Value(); })
        .Field("StartingResources", &Self::StartingResources)
        .Field("StartingStore", &Self::StartingStore)
        .Field("UseEditorLoginId", &Self::UseEditorLoginId)
        .Field("CustomLoginId", &Self::CustomLoginId)
        .Field("IOSConfigurations", &Self::IOSConfigurations)
        .Field("AndroidConfigurations", &Self::AndroidConfigurations)
        .Field("StartingLanguage", &Self::StartingLanguage)
        .Property(
            "LocalizationAsset", [](const Self& self) { return Platform::String(self.LocalizationAssetKey); },
            [](Self& self, const Platform::String& key) { self.LocalizationAssetKey = key.Value(); })
        .Field("PrivacyPolicyLink", &Self::PrivacyPolicyLink)
        .Field("KeysToBeRemovedFromDisk", &Self::KeysToBeRemovedFromDisk)
        .Field("ModelsToBeSavedOnDisk", &Self::ModelsToBeSavedOnDisk)
        .Field("UseCustomLoginId", &Self::UseCustomLoginId);
}
