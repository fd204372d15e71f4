/*
 * Takes the services that a view's controllers share, checks the required ones and then keeps them
 * all in public members. The constructor works in two phases, first every check and then every
 * move, so a failed check throws before any member has been filled.
 */
#include "views/view_controller_dependencies.h"

#include "platform/runtime/exception.h"
#include "views/i_ui_root.h"

namespace Korvel::Views {

namespace {
// Accepts whatever type can be tested with `!`, which lets one helper check both shared_ptr and
// ViewRef arguments.
template <typename T>
void RequireNonNull(const T& value, const char* name) {
    if (!value) {
        throw Platform::ArgumentNullException(name);
    }
}
template <typename T>
void Require(const std::shared_ptr<T>& value, const char* name) {
    if (!value) {
        throw Platform::ArgumentException(name);
    }
}
}  // namespace

ViewControllerDependencies::ViewControllerDependencies(
    std::shared_ptr<Services::Engine::IAssetService> assetService,
    std::shared_ptr<Shared::ISynchronousDatabase> database, std::shared_ptr<Shared::IKorvelLogger> logger,
    std::shared_ptr<Services::IAnalyticsAggregationService> analyticsService, ViewRef<Engine::IUIRoot> uiRoot,
    std::shared_ptr<Services::IInventoryService> inventoryService,
    std::shared_ptr<RichTextLocalizationService> localizationService,
    std::shared_ptr<Services::IMergeService> mergeService,
    std::shared_ptr<Services::ISavingService> savingService, std::shared_ptr<Services::IAdService> adService,
    std::shared_ptr<Services::ISoundService> soundService,
    std::shared_ptr<Services::INotificationService> notificationService) {
    // The order decides which name is reported: with both the database and the logger absent, the
    // exception names "database".
    RequireNonNull(assetService, "assetService");
    RequireNonNull(database, "database");
    RequireNonNull(logger, "logger");
    RequireNonNull(analyticsService, "analyticsService");
    RequireNonNull(uiRoot, "uiRoot");
    Require(inventoryService, "inventoryService");
    Require(localizationService, "localizationService");
    Require(mergeService, "mergeService");
    Require(soundService, "soundService");
    // The parameters are this constructor's own copies, so they can be moved from. A moved-from
    // shared_ptr is null, so a check placed below its move would reject a valid service.
    AdService = std::move(adService);
    AnalyticsService = std::move(analyticsService);
    AssetService = std::move(assetService);
    Database = std::move(database);
    InventoryService = std::move(inventoryService);
    LocalizationService = std::move(localizationService);
    Logger = std::move(logger);
    MergeService = std::move(mergeService);
    SavingService = std::move(savingService);
    UIRoot = std::move(uiRoot);
    SoundService = std::move(soundService);
    NotificationService = std::move(notificationService);
}

}  // namespace Korvel::Views
