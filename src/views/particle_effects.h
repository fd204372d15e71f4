#pragma once

#include <memory>
#include <vector>

#include "content/i_asset_service.h"
#include "foundation/option.h"
#include "platform/engine/ui_particle_image.h"
#include "views/listener_collection.h"
#include "views/view_controller.h"
#include "views/view_kinds.h"

namespace Korvel::Views {
class QmViewControllerDependencies;
}

namespace Korvel::Views::Engine {

// The one-shot flying effects; the numbers are stored in scene content.
enum class ParticleType : int32_t {
    None = 0,
    FlyingResourceEnergy = 1,
    FlyingResourceCash = 2,
    FlyingResourceGems = 3,
    FlyingResourceExperience = 4,
    FlyingMergeItem = 5,
    FlyingMergeItemSpent = 6,
};

// The member's name as log lines show it; a value without a member shows its number.
std::string ParticleTypeName(ParticleType type);

namespace ParticleTypeMethods {
// The flying-resource type of a resource id, by exact comparison; None for any other id.
ParticleType GetFromResourceId(ParticleType particleType, const Platform::String& resourceId);
}  // namespace ParticleTypeMethods

// One request. The burst uses Amount clamped to 0…MaxBurst.
struct ParticleData {
    static constexpr int MaxBurst = 25;

    Engine::ParticleType ParticleType = Engine::ParticleType::None;
    int Amount = 0;
    std::shared_ptr<Services::Engine::IRectTransform> Source;
    std::shared_ptr<Services::Engine::IRectTransform> Target;
    bool AttractorTarget = true;
    Shared::Option<Platform::Ref<Platform::Sprite>> Sprite;
    // Counts as absent at (0, 0).
    Shared::Option<Platform::Vector2> Offset;

    ParticleData() = default;
    ParticleData(Engine::ParticleType particleType, int amount,
                 std::shared_ptr<Services::Engine::IRectTransform> source,
                 std::shared_ptr<Services::Engine::IRectTransform> target, bool attractorTarget,
                 Shared::Option<Platform::Ref<Platform::Sprite>> sprite,
                 Shared::Option<Platform::Vector2> offset)
        : ParticleType(particleType),
          Amount(amount),
          Source(std::move(source)),
          Target(std::move(target)),
          AttractorTarget(attractorTarget),
          Sprite(std::move(sprite)),
          Offset(offset) {}
};

class IParticleService {
public:
    virtual ~IParticleService() = default;
    virtual std::shared_ptr<Korvel::Views::ListenerSubscription<ParticleData>> SubscribeToPlayParticlesRequestEvent(
        Korvel::Views::Listener<ParticleData> listener) = 0;
    // Attraction on, the template's sprite, from the source's centre.
    virtual Platform::Task<bool> PlayParticles(ParticleType particleType, int amount,
                                               std::shared_ptr<Services::Engine::IRectTransform> source,
                                               std::shared_ptr<Services::Engine::IRectTransform> target,
                                               Platform::CancellationToken ct) = 0;
    // Hands the request to the listeners without waiting for them; true once they are started.
    virtual Platform::Task<bool> PlayParticles(ParticleData particleData, Platform::CancellationToken ct) = 0;
};

// Only raises requests: the game's meta screen's particle controller plays them.
class ParticleService final : public IParticleService {
public:
    ParticleService(std::shared_ptr<Shared::IKorvelLogger> logger,
                    std::shared_ptr<Services::Engine::IAssetService> assetService);

    std::shared_ptr<Korvel::Views::ListenerSubscription<ParticleData>> SubscribeToPlayParticlesRequestEvent(
        Korvel::Views::Listener<ParticleData> listener) override;
    Platform::Task<bool> PlayParticles(ParticleType particleType, int amount,
                                       std::shared_ptr<Services::Engine::IRectTransform> source,
                                       std::shared_ptr<Services::Engine::IRectTransform> target,
                                       Platform::CancellationToken ct) override;
    Platform::Task<bool> PlayParticles(ParticleData particleData, Platform::CancellationToken ct) override;

    std::shared_ptr<Shared::IKorvelLogger> Logger;
    std::shared_ptr<Services::Engine::IAssetService> AssetService;
    Korvel::Views::ListenerCollection<ParticleData> PlayParticlesRequestListeners;
};

class IParticleFrame : public virtual IFrame<IParticleFrame> {
public:
    virtual Platform::Ref<Platform::UiParticleImage> ParticleEffect() const = 0;
    virtual Engine::ParticleType ParticleType() const = 0;
    // Configures the effect for the request and plays it.
    virtual Platform::Task<> PlayParticles(ParticleData data, Platform::CancellationToken ct) = 0;
    virtual void Delete() = 0;
};

class ParticleFrame final : public Platform::ComponentOf<ParticleFrame, Frame<IParticleFrame>>,
                            public virtual IParticleFrame {
public:
    Platform::Ref<Platform::UiParticleImage> ParticleEffectField;
    Engine::ParticleType ParticleTypeField = Engine::ParticleType::None;

    Platform::Ref<Platform::UiParticleImage> ParticleEffect() const override { return ParticleEffectField; }
    Engine::ParticleType ParticleType() const override { return ParticleTypeField; }
    Platform::Task<> PlayParticles(ParticleData data, Platform::CancellationToken ct) override;
    void Delete() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(ParticleEffectField); }
};

class IParticleParentFrame : public virtual IFrame<IParticleParentFrame> {
public:
    virtual std::shared_ptr<Services::Engine::IRectTransform> ParticleParent() = 0;
    virtual bool GetParticleFrame(ParticleType particleType, ViewRef<IParticleFrame>& particleFrame) = 0;
};

class ParticleParentFrame final
    : public Platform::ComponentOf<ParticleParentFrame, Frame<IParticleParentFrame>>,
      public virtual IParticleParentFrame {
public:
    std::vector<Platform::Ref<ParticleFrame>> ParticleFramesField;
    Platform::Ref<Platform::RectTransform> ParticleParentField;

    std::shared_ptr<Services::Engine::IRectTransform> ParticleParent() override;
    bool GetParticleFrame(ParticleType particleType, ViewRef<IParticleFrame>& particleFrame) override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        for (auto& frame : ParticleFramesField) {
            visitor.Visit(frame);
        }
        visitor.Visit(ParticleParentField);
    }
};

// Plays the particle service's requests as the sound controller plays sounds: at most
// MaxCopiesPerType live copies per type, each deleted once its effect has stopped; a copy whose
// configuration fails is destroyed at once.
class ParticleController final : public ViewController<IParticleParentFrame> {
public:
    static constexpr int MaxCopiesPerType = 10;

    // The game's meta screen: the particle service is the game bundle's.
    static std::shared_ptr<ParticleController> Create(std::shared_ptr<QmViewControllerDependencies> dependencies,
                                                      ViewRef<IParticleParentFrame> view,
                                                      std::shared_ptr<Services::Engine::ITransform> viewParent);
    // Any bundle with a particle service of its own, for screens the game's bundle does not reach.
    static std::shared_ptr<ParticleController> Create(
        std::shared_ptr<ViewControllerDependencies> dependencies,
        std::shared_ptr<IParticleService> particleService, ViewRef<IParticleParentFrame> view,
        std::shared_ptr<Services::Engine::ITransform> viewParent);
    ~ParticleController() override;

    Platform::Task<bool> OnPlayParticleRequestEvent(ParticleData particleData,
                                                    Platform::CancellationToken ct);
    Platform::Task<> DeleteObjectAfterParticleIsFinished(ViewRef<IParticleFrame> particleFrame);
    void Dispose();

    // Set only when the controller was built with the game's bundle.
    std::shared_ptr<QmViewControllerDependencies> QmDependencies;
    std::vector<ViewRef<IParticleFrame>> InstantiatedParticleSources;

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    ParticleController(std::shared_ptr<ViewControllerDependencies> dependencies,
                       ViewRef<IParticleParentFrame> view);
    std::shared_ptr<Korvel::Views::ListenerSubscription<ParticleData>> subscription_;
    Platform::CancellationTokenSource lifetime_;
};

}  // namespace Korvel::Views::Engine
