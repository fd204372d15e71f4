/*
 * Builds the game's service bundle and refuses to complete it without the game's required
 * services. Twelve pointers go to the base constructor, which runs first; the other five each pass
 * a null check on the way into their member. MissionService has no parameter and starts null, so
 * its readers must allow for that.
 */
#include "meta/qm_view_controller_dependencies.h"

#include "platform/runtime/exception.h"

namespace Korvel::Views {

namespace {

// Returns the pointer it checked, so the test fits inside the initialiser list. A throw there ends
// construction, and no partly filled bundle reaches the caller.
template <typename T>
std::shared_ptr<T> Required(std::shared_ptr<T> service, const char* name) {
    if (!service) {
        throw Platform::ArgumentException(name);
    }
    return service;
}

}  // namespace

// Members are initialised in the order the header declares them, which this list follows. If
// mergeQuestService and playerService are both null, the exception therefore names
// mergeQuestService. The name strings are written by hand and have to follow any renamed
// parameter.
QmViewControllerDependencies::QmViewControllerDependencies(
    std::shared_ptr<Services::Engine::IAssetService> assetService, std::shared_ptr<Shared::ISynchronousDatabase> database,
    std::shared_ptr<Shared::IKorvelLogger> logger, std::shared_ptr<Services::IAnalyticsAggregationService> analyticsService,
    ViewRef<Engine::IUIRoot> uiRoot, std::shared_ptr<Services::IInventoryService> inventoryService,
    std::shared_ptr<RichTextLocalizationService> localizationService, std::shared_ptr<Services::IMergeService> mergeService,
    std::shared_ptr<Services::ISavingService> savingService, std::shared_ptr<Services::IAdService> adService,
    std::shared_ptr<Services::ISoundService> soundService,
    std::shared_ptr<Services::INotificationService> notificationService,
    std::shared_ptr<Services::IMergeQuestService> mergeQuestService, std::shared_ptr<Services::IPlayerService> playerService,
    std::shared_ptr<Services::ICarCollectionService> carCollectionService,
    std::shared_ptr<Services::IAdStreakService> adStreakService, std::shared_ptr<Engine::IParticleService> particleService)
    : ViewControllerDependencies(std::move(assetService), std::move(database), std::move(logger),
                                 std::move(analyticsService), std::move(uiRoot), std::move(inventoryService),
                                 std::move(localizationService), std::move(mergeService), std::move(savingService),
                                 std::move(adService), std::move(soundService), std::move(notificationService)),
      MergeQuestService(Required(std::move(mergeQuestService), "mergeQuestService")),
      PlayerService(Required(std::move(playerService), "playerService")),
      CarCollectionService(Required(std::move(carCollectionService), "carCollectionService")),
      AdStreakService(Required(std::move(adStreakService), "adStreakService")),
      ParticleService(Required(std::move(particleService), "particleService")) {}

}  // namespace Korvel::Views
