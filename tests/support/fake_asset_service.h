#pragma once

#include <map>
#include <memory>
#include <string>

#include "content/i_asset_service.h"
#include "platform/engine/object.h"

namespace Testing {

// An asset service that answers configuration assets from a table, optionally a number of frames
// later, and nothing else.
class FakeAssetService final : public Korvel::Services::Engine::IAssetService {
public:
    std::map<std::string, std::shared_ptr<Platform::Object>> Assets;
    // Frames each load waits before it answers.
    int LoadFrames = 0;
    int LoadCount = 0;
    // What SynchronizeWithServers answers.
    bool SynchronizeResult = true;

    Platform::Task<std::shared_ptr<Platform::Object>> LoadViewAssetUntyped(
        Platform::String id, Platform::CancellationToken ct,
        std::function<bool(const Platform::Object&)> accepts, std::string typeName) override;

    Platform::Task<Platform::Ref<Platform::Sprite>> LoadSprite(Platform::String,
                                                               Platform::CancellationToken) override;
    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken) override;
    Platform::Task<std::shared_ptr<Korvel::Services::Engine::ISceneObject>> LoadSceneObject(
        Platform::String, Platform::CancellationToken) override;
    Platform::Task<Platform::Ref<Platform::SceneObject>> InstantiateTemplate(
        Platform::String, Platform::CancellationToken,
        std::shared_ptr<Korvel::Services::Engine::ITransform>) override;
    bool Unload(Platform::String) override { return false; }
    bool UnloadAll() override { return true; }
    void UnloadUnusedAssets() override {}
    bool IsLoaded(Platform::String id) const override { return Assets.count(id.Value()) != 0; }
};

}  // namespace Testing
