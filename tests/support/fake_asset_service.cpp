/*
 * Serves view assets from the Assets table after a set number of frames. The sprite, scene object
 * and template loads give empty answers at once and do not count in LoadCount.
 */
#include "support/fake_asset_service.h"

#include "platform/runtime/frame_scheduler.h"

namespace Testing {

Platform::Task<std::shared_ptr<Platform::Object>> FakeAssetService::LoadViewAssetUntyped(
    Platform::String id, Platform::CancellationToken ct, std::function<bool(const Platform::Object&)> accepts,
    std::string typeName) {
    (void)ct;
    (void)typeName;
    // Counted before the wait, so loads still in progress are included.
    ++LoadCount;
    for (int i = 0; i < LoadFrames; ++i) {
        co_await Platform::NextFrame();
    }
    // Looked up after the wait, so an asset added while the load was pending is found.
    const auto found = Assets.find(id.Value());
    // A missing id, a null entry and an object that accepts rejects give the same null answer. The
    // null test must come before the dereference.
    if (found == Assets.end() || !found->second || !accepts(*found->second)) {
        co_return nullptr;
    }
    co_return found->second;
}

Platform::Task<Platform::Ref<Platform::Sprite>> FakeAssetService::LoadSprite(Platform::String,
                                                                             Platform::CancellationToken) {
    co_return Platform::Ref<Platform::Sprite>();
}

Platform::Task<bool> FakeAssetService::SynchronizeWithServers(Platform::CancellationToken) {
    co_return SynchronizeResult;
}

Platform::Task<std::shared_ptr<Korvel::Services::Engine::ISceneObject>> FakeAssetService::LoadSceneObject(
    Platform::String, Platform::CancellationToken) {
    co_return nullptr;
}

Platform::Task<Platform::Ref<Platform::SceneObject>> FakeAssetService::InstantiateTemplate(
    Platform::String, Platform::CancellationToken, std::shared_ptr<Korvel::Services::Engine::ITransform>) {
    co_return Platform::Ref<Platform::SceneObject>();
}

}  // namespace Testing
