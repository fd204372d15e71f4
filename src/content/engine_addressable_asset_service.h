#pragma once

#include <string>
#include <memory>

#include "content/i_asset_service.h"
#include "foundation/i_korvel_logger.h"
#include "platform/engine/addressables.h"
#include "platform/runtime/dictionary.h"

namespace Korvel::Services::Engine {

// The asset service over the addressable content system: one operation handle per content id, so a
// second load of an id reuses the first and one Unload releases it for every user. A load that
// fails is logged with its reason and forgotten (also when the load that started it was cancelled
// before), so a later load of the id tries again.
class EngineAddressableAssetService final : public IAssetService {
public:
    // Uses the content system installed by Platform::Addressables::Scope.
    explicit EngineAddressableAssetService(std::shared_ptr<Shared::IKorvelLogger> logger);
    EngineAddressableAssetService(std::shared_ptr<Shared::IKorvelLogger> logger,
                                  Platform::Addressables& content);

    Platform::Task<Platform::Ref<Platform::Sprite>> LoadSprite(Platform::String spriteId,
                                                               Platform::CancellationToken ct) override;
    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) override;
    Platform::Task<std::shared_ptr<Platform::Object>> LoadViewAssetUntyped(
        Platform::String id, Platform::CancellationToken ct,
        std::function<bool(const Platform::Object&)> accepts, std::string typeName) override;
    Platform::Task<std::shared_ptr<ISceneObject>> LoadSceneObject(Platform::String id,
                                                                  Platform::CancellationToken ct) override;
    Platform::Task<Platform::Ref<Platform::SceneObject>> InstantiateTemplate(
        Platform::String id, Platform::CancellationToken ct, std::shared_ptr<ITransform> parent) override;
    using IAssetService::LoadSceneObject;
    using IAssetService::Unload;
    bool Unload(Platform::String id) override;
    bool UnloadAll() override;
    void UnloadUnusedAssets() override;
    bool IsLoaded(Platform::String id) const override;

    // In load order, so UnloadAll releases in the order things were loaded.
    Platform::Dictionary<std::string, Platform::AsyncOperationHandle> AssetHandles;
    std::shared_ptr<Shared::IKorvelLogger> Logger;

private:
    // Logs the failure, drops the handle from the table and releases it, unless already done.
    void ForgetFailedLoad(const std::string& key, Platform::AsyncOperationHandle handle);

    Platform::Addressables& content_;
};

// Turns a content operation into a task: completes once the operation is done, checking `ct` after
// every frame it waits.
namespace EngineTaskExtensions {
Platform::Task<> ToTask(Platform::AsyncOperationHandle operation, Platform::CancellationToken ct);
}

}  // namespace Korvel::Services::Engine
