#pragma once

#include <memory>

#include "content/localization_interfaces.h"
#include "platform/ui/font_asset.h"
#include "views/view_ref.h"

namespace Korvel::Shared {
class IKorvelLogger;
class ISynchronousDatabase;
}  // namespace Korvel::Shared

namespace Korvel::Services {
class IAdService;
class IAnalyticsAggregationService;
class IInventoryService;
class IMergeService;
class INotificationService;
class ISavingService;
class ISoundService;
namespace Engine {
class IAssetService;
}
}  // namespace Korvel::Services

namespace Korvel::Views::Engine {
class IUIRoot;
}

namespace Korvel::Views {

using RichTextLocalizationService = Services::ILocalizationService<Platform::Ui::FontAssetPtr>;

// The services every controller of one game view shares. Built once by the game view.
class ViewControllerDependencies {
public:
    // Checks the arguments in order and stops at the first absent one: ArgumentNullException for
    // the asset service, database, logger, analytics and UI root, ArgumentException (message: the
    // parameter's name) for inventory, localisation, merge and sound. The saving, ad and
    // notification services may be absent: no view member uses the last two, and a game without
    // adverts or notifications still shows its screens.
    ViewControllerDependencies(std::shared_ptr<Services::Engine::IAssetService> assetService,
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
                               std::shared_ptr<Services::INotificationService> notificationService);
    virtual ~ViewControllerDependencies() = default;

    std::shared_ptr<Services::IAdService> AdService;
    std::shared_ptr<Services::IAnalyticsAggregationService> AnalyticsService;
    std::shared_ptr<Services::Engine::IAssetService> AssetService;
    std::shared_ptr<Shared::ISynchronousDatabase> Database;
    std::shared_ptr<Services::IInventoryService> InventoryService;
    std::shared_ptr<RichTextLocalizationService> LocalizationService;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    std::shared_ptr<Services::IMergeService> MergeService;
    std::shared_ptr<Services::ISavingService> SavingService;
    ViewRef<Engine::IUIRoot> UIRoot;
    std::shared_ptr<Services::ISoundService> SoundService;
    std::shared_ptr<Services::INotificationService> NotificationService;
};

}  // namespace Korvel::Views
