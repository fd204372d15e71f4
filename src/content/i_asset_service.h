#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/engine_interfaces.h"
#include "platform/engine/assets.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"

namespace Korvel::Services::Engine {

// The one road to addressable content: templates, configuration and text assets, sprite atlases,
// by string id. The typed operations are templates over the untyped core below.
class IAssetService {
public:
    virtual ~IAssetService() = default;

    static constexpr const char* AtlasSeparator = "+";
    // The text before the first "+"; false (and a null id) when there is none.
    static bool TryGetAtlasId(const Platform::String& key, Platform::String& atlasId);
    static Platform::String CreateCompositeKey(const Platform::String& configurationId,
                                               const Platform::String& id);

    // The sprite of "Atlas+Name" (looked up in the atlas under the whole id); null, with a warning,
    // for an id without "+".
    virtual Platform::Task<Platform::Ref<Platform::Sprite>> LoadSprite(Platform::String spriteId,
                                                                       Platform::CancellationToken ct) = 0;
    // Initialises the content system; true unless an exception (cancellation included) ends it.
    virtual Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) = 0;

    // Loads (or reuses) the asset of `id`, accepted as `typeName` by `accepts`; null when the load failed.
    virtual Platform::Task<std::shared_ptr<Platform::Object>> LoadViewAssetUntyped(
        Platform::String id, Platform::CancellationToken ct,
        std::function<bool(const Platform::Object&)> accepts, std::string typeName) = 0;

    template <typename T>
    Platform::Task<std::shared_ptr<T>> LoadViewAsset(Platform::String id, Platform::CancellationToken ct,
                                                     bool log = true) {
        (void)log;
        return Cast<T>(LoadViewAssetUntyped(
            std::move(id), ct,
            [](const Platform::Object& o) { return dynamic_cast<const T*>(&o) != nullptr; },
            Platform::ShortTypeName(typeid(T))));
    }
    template <typename T>
    Platform::Task<std::shared_ptr<T>> LoadAsset(Platform::String id, Platform::CancellationToken ct,
                                                 bool log = true) {
        return LoadViewAsset<T>(std::move(id), ct, log);
    }
    template <typename T>
    Platform::Task<std::shared_ptr<T>> LoadScriptable(Platform::String id, Platform::CancellationToken ct,
                                                      bool log = true) {
        return LoadViewAsset<T>(std::move(id), ct, log);
    }

    // The template of `id` wrapped without an explicit id (a wrapper of nothing when it failed).
    virtual Platform::Task<std::shared_ptr<ISceneObject>> LoadSceneObject(Platform::String id,
                                                                          Platform::CancellationToken ct) = 0;
    template <typename T>
    Platform::Task<std::shared_ptr<ISceneObject>> LoadSceneObject(Platform::CancellationToken ct) {
        return LoadSceneObject(Platform::String(Platform::ShortTypeName(typeid(T))), ct);
    }

    // An inactive instance of the template of `id` under `parent` (the scene root when none), as its
    // component T. The caller owns the instance; a missing component throws and leaves it in the scene.
    virtual Platform::Task<Platform::Ref<Platform::SceneObject>> InstantiateTemplate(
        Platform::String id, Platform::CancellationToken ct, std::shared_ptr<ITransform> parent) = 0;
    template <typename T>
    Platform::Task<Platform::Ref<T>> InstantiateSceneObject(Platform::String id,
                                                            Platform::CancellationToken ct,
                                                            std::shared_ptr<ITransform> parent = nullptr) {
        return TakeComponent<T>(InstantiateTemplate(id, ct, std::move(parent)), id);
    }
    template <typename T>
    Platform::Task<Platform::Ref<T>> InstantiateSceneObject(Platform::CancellationToken ct,
                                                            std::shared_ptr<ITransform> parent = nullptr) {
        return InstantiateSceneObject<T>(Platform::String(Platform::ShortTypeName(typeid(T))), ct,
                                         std::move(parent));
    }

    template <typename T>
    bool Unload() {
        return Unload(Platform::String(Platform::ShortTypeName(typeid(T))));
    }
    // Releases the handle of `id` (for all its users); false with a warning when there is none.
    virtual bool Unload(Platform::String id) = 0;
    virtual bool UnloadAll() = 0;
    virtual void UnloadUnusedAssets() = 0;
    virtual bool IsLoaded(Platform::String id) const = 0;

private:
    template <typename T>
    static Platform::Task<std::shared_ptr<T>> Cast(Platform::Task<std::shared_ptr<Platform::Object>> load) {
        co_return std::dynamic_pointer_cast<T>(co_await load);
    }
    template <typename T>
    static Platform::Task<Platform::Ref<T>> TakeComponent(
        Platform::Task<Platform::Ref<Platform::SceneObject>> instantiate, Platform::String id) {
        Platform::Ref<Platform::SceneObject> instance = co_await instantiate;
        Platform::Ref<T> component = instance->template GetComponent<T>();
        if (!component) {
            throw Platform::GeneralException(
                "Tried to get component " + Platform::ShortTypeName(typeid(T)) +
                " from an instantiated object with id " + id.Value() + " and name " + instance->Name() +
                " but it was not present. Did you forget to add that component to the object?");
        }
        instance->SetActive(false);
        co_return component;
    }
};

}  // namespace Korvel::Services::Engine
