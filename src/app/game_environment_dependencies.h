#pragma once

#include <memory>
#include <string>

#include "content/localization_asset.h"
#include "data/model.h"
#include "data/store_models.h"
#include "foundation/task_extension.h"
#include "monetization/ad_configuration.h"
#include "platform/engine/scriptable_object.h"
#include "platform/runtime/array.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/type_registry.h"
#include "services/networking_configuration.h"
#include "views/game_environment.h"

namespace Korvel::Services {

// What differs between the platform builds of the game.
struct PlatformSpecificConfigurations {
    static constexpr const char* DefaultStoreLink = "https://play.google.com/store/apps";

    // Loaded from the advert configuration asset AdConfigurationKey names.
    Services::AdConfiguration AdConfiguration;
    Platform::String StoreLink;
    std::string AdConfigurationKey;

    void LoadReferences(Platform::ScriptableLoadContext& context);

    // StoreLink unless it is blank, else the store's own web page.
    Platform::String GetStorePageLink() const;
    // Opens StoreLink as it stands.
    void OpenStorePage() const;
    Platform::String GetProductId() const;

    bool operator==(const PlatformSpecificConfigurations&) const = default;
};

// The environment's configuration, read from the environment factory asset. The networking
// configuration and the localisation asset are content of their own, named by key and loaded with
// the factory (LoadReferences).
class GameEnvironmentDependencies final : public IGameEnvironmentDependencies {
public:
    std::shared_ptr<INetworkingConfigurationAsset> NetworkingConfiguration;
    Platform::List<Models::ResourceModel> StartingResources = Platform::List<Models::ResourceModel>::Empty();
    Models::StoreModel StartingStore;
    bool UseEditorLoginId = false;
    Platform::String CustomLoginId;
    PlatformSpecificConfigurations IOSConfigurations;
    PlatformSpecificConfigurations AndroidConfigurations;
    std::shared_ptr<Models::Engine::RichTextLocalizationData> LocalizationData;
    std::shared_ptr<Views::Engine::LocalizationAsset> LocalizationAsset;
    Platform::String PrivacyPolicyLink;
    Platform::List<Platform::String> KeysToBeRemovedFromDisk = Platform::List<Platform::String>::Empty();
    Platform::Array<Shared::ModelBox> ModelsToBeSavedOnDisk = Platform::Array<Shared::ModelBox>::Empty();
    std::shared_ptr<Shared::KorvelProgress> Progress;
    bool UseCustomLoginId = false;

    // Content keys of the referenced assets, as the file names them.
    std::string NetworkingConfigurationKey;
    std::string LocalizationAssetKey;
    Platform::String StartingLanguage;

    // Loads the networking configuration and the localisation asset named by their keys.
    void LoadReferences(Platform::ScriptableLoadContext& context);

    std::shared_ptr<INetworkingConfigurationAsset> GetNetworkingConfigurationAsset() const;
    const Platform::List<Models::ResourceModel>& GetStartingResources() const { return StartingResources; }
    const Models::StoreModel& GetStartingStore() const { return StartingStore; }
    std::shared_ptr<Models::Engine::RichTextLocalizationData> GetLocalizationData() const;
    std::shared_ptr<Views::Engine::LocalizationAsset> GetLocalizationAsset() const;
    std::shared_ptr<Shared::KorvelProgress> GetProgress() const { return Progress; }
    // The application's identifier.
    Platform::String GetProjectName() const;
    std::vector<Shared::ModelBox> GetModelsToBeAddedOnDisk() const;
    std::vector<Platform::String> GetKeysToBeRemovedFromDisk() const;
    // The running platform's advert configuration; "Ad configuration is disabled" on the engine log
    // when it is switched off.
    Services::AdConfiguration GetAdConfiguration() const;
    // CustomLoginId when enabled and set, else absent.
    Platform::String GetCustomLoginIdOrDefault() const;
    Platform::String GetStorePageLink() const override;
    Platform::String GetPrivacyPolicyLink() const override { return PrivacyPolicyLink; }
    Platform::String GetProductId() const;
    const PlatformSpecificConfigurations& GetCurrentPlatformSpecificConfigurations() const;
    void OpenPrivacyPolicyPage() const;
};

}  // namespace Korvel::Services

KORVEL_DECLARE_TYPE(Korvel::Services::PlatformSpecificConfigurations);
KORVEL_DECLARE_TYPE(Korvel::Services::GameEnvironmentDependencies);
