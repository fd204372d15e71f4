/*
 * Turns the game's environment into the service bundle that view controllers share, and builds the
 * view that uses it. Most services are required, and their failure to resolve ends the creation; a
 * few are optional and stay null in the bundle. The factory supplies the single default menu with
 * its tutorial, and registers the view types before it creates the view.
 */
#include "meta/qm_game_view.h"

#include "backend/i_inventory_service.h"
#include "board/i_merge_service.h"
#include "content/i_saving_service.h"
#include "data/i_database.h"
#include "meta/meta_frames.h"
#include "meta/qm_meta_ftue_screens.h"
#include "monetization/i_ad_service.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "monetization/i_notification_service.h"
#include "progression/i_ad_streak_service.h"
#include "progression/i_car_collection_service.h"
#include "progression/i_merge_quest_service.h"
#include "progression/i_mission_service.h"
#include "progression/i_player_service.h"
#include "views/game_environment.h"
#include "views/particle_effects.h"
#include "views/sound_service.h"

namespace Korvel::Views::Engine {

namespace {

// Turns a failed Resolve into null. A service that is absent and one that throws a
// Platform::Exception while being resolved look the same to the caller; exceptions of other types
// pass through.
template <typename T>
std::shared_ptr<T> ResolveOptional(Services::GameEnvironment& environment) {
    try {
        return environment.Resolve<T>();
    } catch (const Platform::Exception&) {
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<ViewControllerDependencies> QmGameView::CreateViewControllerDependencies(
    std::shared_ptr<Services::GameEnvironment> environment, std::shared_ptr<Services::Engine::IAssetService> assets,
    ViewRef<IUIRoot> uiRoot) {
    // Services resolved directly must exist, as an exception leaves this method before there is a
    // bundle. Ads, notifications and missions go through ResolveOptional, so users of the bundle
    // must check those for null.
    auto database = environment->Resolve<Shared::ISynchronousDatabase>();
    auto logger = environment->Resolve<Shared::IKorvelLogger>();
    auto analytics = environment->Resolve<Services::IAnalyticsAggregationService>();
    auto inventory = environment->Resolve<Services::IInventoryService>();
    auto localization = environment->Resolve<RichTextLocalizationService>();
    auto merge = environment->Resolve<Services::IMergeService>();
    auto saving = environment->Resolve<Services::ISavingService>();
    auto ads = ResolveOptional<Services::IAdService>(*environment);
    auto mergeQuests = environment->Resolve<Services::IMergeQuestService>();
    auto player = environment->Resolve<Services::IPlayerService>();
    auto sound = environment->Resolve<Services::ISoundService>();
    auto cars = environment->Resolve<Services::ICarCollectionService>();
    auto streaks = environment->Resolve<Services::IAdStreakService>();
    auto notifications = ResolveOptional<Services::INotificationService>(*environment);
    auto particles = environment->Resolve<IParticleService>();
    // The services are matched by position, and the order differs from the one they are resolved
    // in: sound and notifications, for example, come before mergeQuests here. Moving an argument
    // needs a look at the constructor.
    auto bundle = std::make_shared<QmViewControllerDependencies>(
        std::move(assets), database, logger, analytics, std::move(uiRoot), inventory, localization, merge, saving, ads,
        sound, notifications, mergeQuests, player, cars, streaks, particles);
    // The mission window is switched off, but the bundle carries the service wherever there is one.
    bundle->MissionService = ResolveOptional<Services::IMissionService>(*environment);
    return bundle;
}

GameView::MenuFactories QmEngineGameViewFactory::CreateDefaultMenuControllerFactories() {
    auto meta = std::make_shared<QmMetaGameMenuFactory>();
    // The menu factory shares the tutorial object with this factory. Set Tutorial before the
    // default list is made, since a later change does not reach this copy of the pointer.
    meta->Tutorial = Tutorial;
    return {meta};
}

std::shared_ptr<GameView> QmEngineGameViewFactory::ConstructGameView(
    std::shared_ptr<Services::GameEnvironment> environment, GameView::MenuFactories menus, Platform::String initialMenu,
    std::shared_ptr<Services::Engine::IAssetService> assets, ViewRef<IUIRoot> uiRoot, Platform::CancellationToken ct) {
    // Templates can use these view types only once they are registered, so this comes before the
    // view is created.
    RegisterMetaPrefabComponents();
    return GameView::Create<QmGameView>(std::move(environment), std::move(menus), std::move(initialMenu),
                                        std::move(assets), std::move(uiRoot), GlobalAnimationData, std::move(ct));
}

}  // namespace Korvel::Views::Engine
