#include "app/start_scene.h"

#include <string>

#include "app/bootstrap.h"
#include "app/game_environment_factory.h"
#include "app/game_view_factory_asset.h"
#include "platform/engine/prefab_reader.h"
#include "platform/runtime/exception.h"

namespace Korvel::Services::StartScene {

namespace {

using Json = nlohmann::ordered_json;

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
    while (!handle.IsDone()) {
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
    }
    auto loaded = std::dynamic_pointer_cast<T>(handle.Result());
    if (handle.Status() != Platform::AsyncOperationStatus::Succeeded || !loaded) {
        throw Platform::FormatException("The start scene could not load \"" + key + "\": " + handle.Error());
    }
    co_return loaded;
}

}  // namespace

void RegisterPrefabComponents() {
    static const bool registered = [] {
        Platform::PrefabReader::RegisterComponent<Bootstrap>(
            "Bootstrap", [](Bootstrap& bootstrap, const Json& fields, Platform::PrefabReadContext& context) {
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

Bootstrap* FindBootstrap(Platform::SceneObject& scene) {
    Platform::Ref<Bootstrap> bootstrap = scene.GetComponentInChildren<Bootstrap>(true);
    return bootstrap.Get();
}

Platform::Task<Platform::Ref<Platform::SceneObject>> Load(Platform::Addressables& content, Options options,
                                                          Platform::CancellationToken ct) {
    RegisterPrefabComponents();
    const std::shared_ptr<Platform::SceneObject> scene =
        co_await LoadContent<Platform::SceneObject>(content, Key, ct);
    Bootstrap* configured = FindBootstrap(*scene);
    if (configured == nullptr) {
        throw Platform::FormatException(std::string("The start scene \"") + Key + "\" holds no Bootstrap");
    }
    const Platform::String environmentName = options.EnvironmentFactoryName.IsNull()
                                                 ? configured->CurrentEnvironmentFactoryName
                                                 : options.EnvironmentFactoryName;
    const Platform::String viewName =
        options.ViewFactoryName.IsNull() ? configured->CurrentViewFactoryName : options.ViewFactoryName;
    // A missing name leaves the factory unset, which the bootstrap itself reports.
    std::shared_ptr<GameEnvironmentFactory> environmentFactory;
    if (!environmentName.IsNullOrEmpty()) {
        environmentFactory = co_await LoadContent<GameEnvironmentFactory>(
            content, EnvironmentFactoryFolder + environmentName.Value(), ct);
    }
    std::shared_ptr<EngineGameViewFactoryAsset> viewFactory;
    if (!viewName.IsNullOrEmpty()) {
        viewFactory =
            co_await LoadContent<EngineGameViewFactoryAsset>(content, ViewFactoryFolder + viewName.Value(), ct);
    }
    Platform::Ref<Platform::SceneObject> instance = Platform::SceneObject::Instantiate(*scene);
    Bootstrap* bootstrap = FindBootstrap(*instance);
    bootstrap->CurrentEnvironmentFactoryName = environmentName;
    bootstrap->CurrentViewFactoryName = viewName;
    bootstrap->CurrentEnvironmentFactory = std::move(environmentFactory);
    bootstrap->CurrentViewFactory = std::move(viewFactory);
    bootstrap->RunHeadlessly = bootstrap->RunHeadlessly || options.RunHeadlessly;
    co_return instance;
}

}  // namespace Korvel::Services::StartScene
