/*
 * Loads assets by id through the addressables system and turns them into scene objects, template
 * copies and sprites. AssetHandles maps an id to the handle of its load, so a repeated request
 * waits on the same operation instead of starting another. An entry stays until Unload, UnloadAll
 * or a failed load removes it, and its handle is released along with it. Users are not counted, so
 * one Unload drops the handle for everybody who asked for that id.
 */
#include "content/engine_addressable_asset_service.h"

#include "content/engine_scene_object_wrapper.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Services::Engine {

using Services::KorvelLoggerExtensions::LogWarning;

// Cuts at the first separator. If that is +, ui+coin gives ui, ui+a+b gives ui too, and +coin
// gives an empty atlas id with a true result. A null key or one with no separator gives false and
// a null atlasId, so no earlier value is left in it.
bool IAssetService::TryGetAtlasId(const Platform::String& key, Platform::String& atlasId) {
    const size_t separator = key.Value().find(AtlasSeparator);
    if (key.IsNull() || separator == std::string::npos) {
        atlasId = Platform::String(nullptr);
        return false;
    }
    atlasId = Platform::String(key.Value().substr(0, separator));
    return true;
}

// TryGetAtlasId gets configurationId back only if that has no separator in it: a+b joined with c
// becomes a+b+c, from which it reads a.
Platform::String IAssetService::CreateCompositeKey(const Platform::String& configurationId,
                                                   const Platform::String& id) {
    return Platform::String(configurationId.Value() + AtlasSeparator + id.Value());
}

EngineAddressableAssetService::EngineAddressableAssetService(std::shared_ptr<Shared::IKorvelLogger> logger)
    : EngineAddressableAssetService(std::move(logger), Platform::Addressables::Current()) {}

EngineAddressableAssetService::EngineAddressableAssetService(std::shared_ptr<Shared::IKorvelLogger> logger,
                                                             Platform::Addressables& content)
    : Logger(std::move(logger)), content_(content) {}

void EngineAddressableAssetService::ForgetFailedLoad(const std::string& key,
                                                     Platform::AsyncOperationHandle handle) {
    // Keeping a failed handle would turn every later load of the id into a type mismatch.
    const auto stored = AssetHandles.find(key);
    // Several waiters can see one failure. The first removes and releases the handle; the others
    // find no entry, or a newer load under the same id that must stay. Hence the comparison of
    // handles and not just of keys.
    if (stored == AssetHandles.end() || !(stored->second == handle)) {
        return;  // forgotten already, by whoever saw the failure first
    }
    LogWarning(Logger, "Loading asset with id \"" + key + "\" failed: " + handle.Error(), "LoadViewAsset");
    AssetHandles.erase(stored);
    content_.Release(handle);
}

Platform::Task<std::shared_ptr<Platform::Object>> EngineAddressableAssetService::LoadViewAssetUntyped(
    Platform::String id, Platform::CancellationToken ct, std::function<bool(const Platform::Object&)> accepts,
    std::string typeName) {
    const std::string key = id.Value();
    if (const auto found = AssetHandles.find(key); found != AssetHandles.end()) {
        // A copy, because Unload may erase the entry while this coroutine is suspended, and the
        // iterator would then dangle.
        Platform::AsyncOperationHandle handle = found->second;
        const bool failedBefore =
            handle.IsDone() && handle.Status() == Platform::AsyncOperationStatus::Failed;
        if (!failedBefore) {
            co_await Shared::TaskExtension::WithCancel(handle.Completion(), ct);
            if (handle.Status() == Platform::AsyncOperationStatus::Failed) {
                ForgetFailedLoad(key, handle);
                co_return nullptr;
            }
            std::shared_ptr<Platform::Object> result = handle.Result();
            if (!result) {
                LogWarning(Logger, "Loaded asset with id \"" + key + "\" not found.", "LoadViewAsset");
            }
            // The stored handle may stem from a request for another type, so the type is tested
            // again for this one. A null asset ends in the exception too, with an empty actual
            // type.
            if (result && accepts(*result)) {
                co_return result;
            }
            throw Platform::ArgumentException(
                "Loaded asset with id: \"" + key + "\" type does not match requested type: \"" + typeName +
                "\", is \"" + (result ? result->TypeName() : std::string()) + "\"");
        }
        // A load whose waiter was cancelled failed after it: nothing of it stays, this load starts afresh.
        ForgetFailedLoad(key, handle);
    }
    Platform::AsyncOperationHandle handle = content_.LoadAssetAsync(key, accepts, typeName);
    // Stored before the first suspension, so a second request for the id during the load finds it.
    // If the wait is cancelled the entry stays, and a later request can still pick up the load.
    AssetHandles[key] = handle;
    co_await Shared::TaskExtension::WithCancel(handle.Completion(), ct);
    if (handle.Status() == Platform::AsyncOperationStatus::Failed) {
        ForgetFailedLoad(key, handle);
        co_return nullptr;
    }
    co_return handle.Result();
}

Platform::Task<std::shared_ptr<ISceneObject>> EngineAddressableAssetService::LoadSceneObject(
    Platform::String id, Platform::CancellationToken ct) {
    std::shared_ptr<Platform::SceneObject> loaded = co_await LoadViewAsset<Platform::SceneObject>(id, ct);
    co_return std::make_shared<EngineSceneObjectWrapper>(Platform::Ref<Platform::SceneObject>(loaded));
}

Platform::Task<Platform::Ref<Platform::SceneObject>> EngineAddressableAssetService::InstantiateTemplate(
    Platform::String id, Platform::CancellationToken ct, std::shared_ptr<ITransform> parent) {
    std::shared_ptr<Platform::SceneObject> loaded = co_await LoadViewAsset<Platform::SceneObject>(id, ct);
    if (!loaded) {
        throw Platform::ArgumentException(
            "The Object you want to instantiate is null: no template with id \"" + id.Value() + "\".");
    }
    Platform::Ref<Platform::Transform> parentTransform;
    // A parent that cannot give an engine transform counts as no parent; the reset discards
    // anything the failed call wrote.
    if (parent && !parent->TryGetEngineTransform(parentTransform)) {
        parentTransform = {};
    }
    co_return Platform::SceneObject::Instantiate(*loaded, parentTransform, false);
}

Platform::Task<Platform::Ref<Platform::Sprite>> EngineAddressableAssetService::LoadSprite(
    Platform::String spriteId, Platform::CancellationToken ct) {
    Platform::String atlasId;
    // A missing separator is logged and gives an empty reference, while a missing atlas or sprite
    // throws, so callers have to handle both.
    if (!TryGetAtlasId(spriteId, atlasId)) {
        LogWarning(Logger,
                   "Unable to find atlas separator for sprite " + spriteId.Value() + ". Id should contain +",
                   "GetSpriteFromAtlas");
        co_return Platform::Ref<Platform::Sprite>();
    }
    std::shared_ptr<Platform::SpriteAtlas> atlas = co_await Shared::TaskExtension::WithCancel(
        LoadViewAsset<Platform::SpriteAtlas>(atlasId, ct, false), ct, Platform::String("LoadSprite"));
    if (!atlas) {
        throw Platform::InvalidOperationException("Sprite atlas \"" + atlasId.Value() + "\" for sprite \"" +
                                                  spriteId.Value() + "\" could not be loaded.");
    }
    // The atlas is asked for the full id, prefix included: for ui+coin the atlas ui must hold a
    // sprite named ui+coin.
    Platform::Ref<Platform::Sprite> sprite = atlas->GetSprite(spriteId.Value());
    if (!sprite) {
        throw Platform::GeneralException("Sprite with id \"" + spriteId.Value() + "\" not found in " +
                                         atlas->Name() + ".");
    }
    co_return sprite;
}

Platform::Task<bool> EngineAddressableAssetService::SynchronizeWithServers(Platform::CancellationToken ct) {
    Platform::AsyncOperationHandle initialization = content_.InitializeAsync();
    co_await Shared::TaskExtension::WithCancel(initialization.Completion(), ct);
    content_.Release(initialization);
    co_return true;
}

bool EngineAddressableAssetService::Unload(Platform::String id) {
    const auto found = AssetHandles.find(id.Value());
    if (found == AssetHandles.end()) {
        LogWarning(Logger, "Cannot find handle with Id \"" + id.Value() + "\" to unload.", "Unload");
        return false;
    }
    // Release comes first, because the handle lives in the entry that erase destroys.
    content_.Release(found->second);
    AssetHandles.erase(found);
    return true;
}

bool EngineAddressableAssetService::UnloadAll() {
    for (auto& [id, handle] : AssetHandles) {
        content_.Release(handle);
    }
    AssetHandles.clear();
    return true;
}

// Leaves AssetHandles as it is, so ids loaded earlier stay listed.
void EngineAddressableAssetService::UnloadUnusedAssets() {
    content_.UnloadUnusedAssets();
}

// True as soon as a load has been started, since the handle is stored before the wait; it does not
// tell that the load has finished.
bool EngineAddressableAssetService::IsLoaded(Platform::String id) const {
    return AssetHandles.contains(id.Value());
}

Platform::Task<> EngineTaskExtensions::ToTask(Platform::AsyncOperationHandle operation,
                                              Platform::CancellationToken ct) {
    // Looks once per frame. An operation that is already done returns without a look at the token,
    // and one that ended in failure returns normally too, so the status is for the caller to read.
    while (!operation.IsDone()) {
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
    }
}

}  // namespace Korvel::Services::Engine
