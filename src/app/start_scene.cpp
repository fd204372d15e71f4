/*
 * Turns the start scene's content into a running scene in two stages. Load registers the component
 * readers, loads the template, decides which factory names apply and loads those assets into a
 * LoadedScene. Instantiate then copies the template and hands the names, assets and flag to the
 * copy's Bootstrap. Registration has to come before the template is loaded, since it tells the
 * prefab reader how to fill the components.
 */
#include "app/start_scene.h"

#include <string>

#include "app/bootstrap.h"
#include "app/game_environment_factory.h"
#include "app/game_view_factory_asset.h"
#include "app/korvel_game_environment.h"
#include "meta/menu_prefab_components.h"
#include "meta/meta_frames.h"
#include "monetization/korvel_application_insights_manager.h"
#include "monetization/monetization_prefab_components.h"
#include "platform/engine/prefab_reader.h"
#include "platform/runtime/exception.h"
#include "views/ui_root.h"
#include "windows/qm_store_prefab_components.h"

namespace Korvel::Services::StartScene {

namespace {

using Json = nlohmann::ordered_json;

// A missing field or one that is not a string gives a default String rather than an exception.
Platform::String ReadName(const Json& fields, const char* name) {
    if (const auto found = fields.find(name); found != fields.end() && found->is_string()) {
        return Platform::String(found->get<std::string>());
    }
    return Platform::String();
}

// The loaded content of `key` as a T; FormatException naming the key otherwise.
template <typename T>
Platform::Task<std::shared_ptr<T>> LoadContent(Platform::Addressables& content, std::string key,
                                               Platform::CancellationToken ct) {
    Platform::AsyncOperationHandle handle = content.LoadAssetAsync<T>(key);
    // Checks once per frame. Cancellation is tested after each wait, so an operation that is
    // already done returns without looking at the token.
    while (!handle.IsDone()) {
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
    }
    // The cast gives null for an asset of another type as well as for no asset, so a load that
    // succeeded with the wrong type also ends in the exception below.
    auto loaded = std::dynamic_pointer_cast<T>(handle.Result());
    if (handle.Status() != Platform::AsyncOperationStatus::Succeeded || !loaded) {
        throw Platform::FormatException("The start scene could not load \"" + key + "\": " + handle.Error());
    }
    co_return loaded;
}

}  // namespace

void RegisterPrefabComponents() {
    // The static initialiser runs the registrations once per process, however often Load calls
    // this. If one of them throws, the next call starts again from the top.
    static const bool registered = [] {
        // The scene's content is the game's: its views, controllers and animations.
        Views::Engine::RegisterMenuPrefabComponents();
        Engine::RegisterMonetizationPrefabComponents();
        Views::Engine::RegisterStoreWindowPrefabComponents();
        Views::Engine::RegisterMetaPrefabComponents();
        Platform::PrefabReader::RegisterComponent<Views::KorvelApplicationInsightsManager>(
            "KorvelApplicationInsightsManager",
            [](Views::KorvelApplicationInsightsManager& insights, const nlohmann::ordered_json& fields,
               Platform::PrefabReadContext& context) {
                // A reference missing from the fields leaves the member at its default.
                if (const auto bootstrap = fields.find("Bootstrap"); bootstrap != fields.end()) {
                    context.Reference(insights.Bootstrap, *bootstrap);
                }
                if (const auto client = fields.find("BacktraceClient"); client != fields.end()) {
                    context.Reference(insights.BacktraceClient, *client);
                }
                Platform::ReadField(fields, "UseBacktraceErrorLimit", insights.UseBacktraceErrorLimit);
                Platform::ReadField(fields, "TreatExceptionsAsErrors", insights.TreatExceptionsAsErrors);
                Platform::ReadField(fields, "SessionErrorLimit", insights.SessionErrorLimit);
                Platform::ReadField(fields, "PerformanceSampleFrameRate", insights.PerformanceSampleFrameRate);
            });
        // The insights component beside the bootstrap reaches the running game's services through it.
        Views::KorvelApplicationInsightsManager::SetServiceLookup(
            [](Platform::Object& object, const ServiceType& type) -> std::shared_ptr<void> {
                // Null is the answer for an object that is no Bootstrap and for one whose game is
                // not running yet, so callers must expect it.
                auto* bootstrap = dynamic_cast<Bootstrap*>(&object);
                if (bootstrap == nullptr || !bootstrap->ActiveGameInstance) {
                    return nullptr;
                }
                const auto environment = bootstrap->ActiveGameInstance->ActiveEnvironment;
                // An environment whose container is not built yet has nothing to hand out.
                if (!environment || !environment->DependencyService || !environment->IsRegistered(type)) {
                    return nullptr;
                }
                return environment->Resolve(type);
            });
        Platform::PrefabReader::RegisterComponent<Bootstrap>(
            "Bootstrap", [](Bootstrap& bootstrap, const Json& fields, Platform::PrefabReadContext& context) {
                // The prefab supplies only the names; the factory assets themselves are set by
                // Instantiate.
                bootstrap.CurrentEnvironmentFactoryName = ReadName(fields, "CurrentEnvironmentFactory");
                bootstrap.CurrentViewFactoryName = ReadName(fields, "CurrentViewFactory");
                if (const auto camera = fields.find("InitialCamera"); camera != fields.end()) {
                    context.Reference(bootstrap.InitialCamera, *camera);
                }
                Platform::ReadField(fields, "RunHeadlessly", bootstrap.RunHeadlessly);
            });
        return true;
    }();
    (void)registered;
}

// The pointer is not const although the scene is: Load only reads through it, while Instantiate
// writes to the copy's bootstrap. It owns nothing and must not be used after the scene object is
// gone.
Bootstrap* FindBootstrap(const Platform::SceneObject& scene) {
    Platform::Ref<Bootstrap> bootstrap = scene.GetComponentInChildren<Bootstrap>(true);
    return bootstrap.Get();
}

Platform::Task<LoadedScene> Load(Platform::Addressables& content, Options options, Platform::CancellationToken ct) {
    RegisterPrefabComponents();
    LoadedScene loaded;
    loaded.Template = co_await LoadContent<Platform::SceneObject>(content, Key, ct);
    const Bootstrap* configured = FindBootstrap(*loaded.Template);
    if (configured == nullptr) {
        throw Platform::FormatException(std::string("The start scene \"") + Key + "\" holds no Bootstrap");
    }
    // Only a null option falls back to the scene's name. An empty one that is not null replaces
    // it, and the factory is then not loaded at all.
    loaded.EnvironmentFactoryName = options.EnvironmentFactoryName.IsNull() ? configured->CurrentEnvironmentFactoryName
                                                                            : options.EnvironmentFactoryName;
    loaded.ViewFactoryName =
        options.ViewFactoryName.IsNull() ? configured->CurrentViewFactoryName : options.ViewFactoryName;
    // The option can switch headless running on but cannot switch off a scene that asks for it.
    loaded.RunHeadlessly = configured->RunHeadlessly || options.RunHeadlessly;
    if (!loaded.EnvironmentFactoryName.IsNullOrEmpty()) {
        // The key is folder plus name: a factory called "Test" is loaded from "Environments/Test".
        loaded.EnvironmentFactory = co_await LoadContent<GameEnvironmentFactory>(
            content, EnvironmentFactoryFolder + loaded.EnvironmentFactoryName.Value(), ct);
    }
    if (!loaded.ViewFactoryName.IsNullOrEmpty()) {
        loaded.ViewFactory = co_await LoadContent<EngineGameViewFactoryAsset>(
            content, ViewFactoryFolder + loaded.ViewFactoryName.Value(), ct);
    }
    co_return loaded;
}

Platform::Ref<Platform::SceneObject> Instantiate(const LoadedScene& loaded) {
    Platform::Ref<Platform::SceneObject> instance = Platform::SceneObject::Instantiate(*loaded.Template);
    // Load refuses a template without a Bootstrap, so the copy has one. A LoadedScene filled in
    // any other way must meet the same condition, as the pointer is used unchecked.
    Bootstrap* bootstrap = FindBootstrap(*instance);
    // The names are replaced along with the assets, so the bootstrap's names match the factories
    // it holds even when the options overrode the scene.
    bootstrap->CurrentEnvironmentFactoryName = loaded.EnvironmentFactoryName;
    bootstrap->CurrentViewFactoryName = loaded.ViewFactoryName;
    bootstrap->CurrentEnvironmentFactory = loaded.EnvironmentFactory;
    bootstrap->CurrentViewFactory = loaded.ViewFactory;
    bootstrap->RunHeadlessly = loaded.RunHeadlessly;
    return instance;
}

}  // namespace Korvel::Services::StartScene
