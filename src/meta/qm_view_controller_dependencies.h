#pragma once

#include <memory>

#include "views/view_controller_dependencies.h"

namespace Korvel::Services {
class IAdStreakService;
class ICarCollectionService;
class IMergeQuestService;
class IMissionService;
class IPlayerService;
}  // namespace Korvel::Services

namespace Korvel::Views::Engine {
class IParticleService;
}

namespace Korvel::Views {

// The game's service bundle: the framework's twelve services and the game's progression services.
// It owns none of them; the environment's container does.
class QmViewControllerDependencies final : public ViewControllerDependencies {
public:
    // The base checks its twelve; then an absent merge quest, player, car collection, advert streak
    // or particle service throws ArgumentException naming the first absent parameter.
    QmViewControllerDependencies(std::shared_ptr<Services::Engine::IAssetService> assetService,
                                 std::shared_ptr<Shared::ISynchronousDatabase> database,
                                 std::shared_ptr<Shared::IKorvelLogger> logger,
                                 std::shared_ptr<Services::IAnalyticsAggregationService> analyticsService,
                                 ViewRef<Engine::IUIRoot> uiRoot,
                                 std::shared_ptr<Services::IInventoryService> inventoryService,
                                 std::shared_ptr<RichTextLocalizationService> localizationService,
                                 std::shared_ptr<Services::IMergeService> mergeService,
                                 std::shared_ptr<Services::ISavingService> savingService,
                                 std::shared_ptr<Services::IAdService> adService,
                                 std::shared_ptr<Services::ISoundService> soundService,
                                 std::shared_ptr<Services::INotificationService> notificationService,
                                 std::shared_ptr<Services::IMergeQuestService> mergeQuestService,
                                 std::shared_ptr<Services::IPlayerService> playerService,
                                 std::shared_ptr<Services::ICarCollectionService> carCollectionService,
                                 std::shared_ptr<Services::IAdStreakService> adStreakService,
                                 std::shared_ptr<Engine::IParticleService> particleService);

    std::shared_ptr<Services::IMergeQuestService> MergeQuestService;
    // Only the mission window reads it, and that window is switched off; the game view fills it
    // when the environment has one.
    std::shared_ptr<Services::IMissionService> MissionService;
    std::shared_ptr<Services::IPlayerService> PlayerService;
    std::shared_ptr<Services::ICarCollectionService> CarCollectionService;
    std::shared_ptr<Services::IAdStreakService> AdStreakService;
    std::shared_ptr<Engine::IParticleService> ParticleService;
};

}  // namespace Korvel::Views
