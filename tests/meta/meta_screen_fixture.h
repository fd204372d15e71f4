#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "content/localization_asset.h"
#include "data/store_models.h"
#include "meta/menu_prefab_components.h"
#include "meta/qm_game_view.h"
#include "meta/qm_meta_game_menu_controller.h"
#include "meta/settings_popup_controller.h"
#include "support/fake_ad_service.h"
#include "support/game_services_screen.h"
#include "support/offscreen_shot.h"
#include "support/store_window_doubles.h"
#include "support/view_bundle_doubles.h"
#include "views/particle_effects.h"
#include "views/ui_root.h"
#include "windows/car_collection_window.h"
#include "windows/garage_window.h"
#include "windows/qm_store_prefab_components.h"
#include "windows/qm_store_window.h"

namespace Testing {

// The tutorial as the meta menu meets it: records each start.
class RecordingMenuTutorial final : public Korvel::Views::Engine::IQmMetaMenuTutorial {
public:
    int Starts = 0;
    Platform::Task<> FtueFunnel(std::shared_ptr<Korvel::Views::Engine::QmMetaGameMenuController>,
                                std::shared_ptr<Korvel::Views::QmViewControllerDependencies>,
                                Platform::CancellationToken) override {
        ++Starts;
        return Platform::CompletedTask();
    }
};

// The game's meta screen on a portrait screen with the game's real services over one data folder.
class MetaScreen : public GameServicesScreen {
protected:
    using Menu = Korvel::Views::Engine::QmMetaGameMenuController;

    MetaScreen() {
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        Korvel::Views::Engine::RegisterMetaPrefabComponents();
        Korvel::Views::Engine::RegisterStoreWindowPrefabComponents();
    }
    ~MetaScreen() override { Stop(); }

    // Builds the services and shows the menu; `ftue` is the "ftuecompleted" preference.
    void Start(int ftue = 1, int width = 1080, int height = 1920) {
        Width = width;
        Height = height;
        Platform::ApplicationSettings settings;
        settings.ScreenWidth = width;
        settings.ScreenHeight = height;
        OpenDevice(ftue, settings);
        MakeBaseServices(true);
        MakeMergeService();
        MakeSoundService(true);
        particles = std::make_shared<Korvel::Views::Engine::ParticleService>(logger, assets);
        particleSubscription = particles->SubscribeToPlayParticlesRequestEvent(
            [this](Korvel::Views::Engine::ParticleData data, Platform::CancellationToken) {
                flights.push_back(data);
                return Platform::FromResult(true);
            });
        // As the game's environment makes it: with the localisation asset, so that a language's
        // downloadable texts can be added.
        std::ifstream assetFile(std::filesystem::path(KORVEL_TEST_ASSETS_DIR) / "Localization" / "LocalizationAsset.json");
        std::stringstream assetText;
        assetText << assetFile.rdbuf();
        const auto localizationAsset = Korvel::Views::Engine::LocalizationAsset::FromJson(assetText.str());
        localization = Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(
            logger, Korvel::Models::Engine::RichTextLocalizationData("en-US", localizationAsset->GetInitialRuntimeData()),
            localizationAsset);
        Await(saving->ForceReadDataFromDisk({}));
        WriteConfigurations();
        if (boardItems) {
            PutBoard(*boardItems);
        }
        WriteTime(Platform::DateTime::UtcNow());
        Korvel::Models::StoreModel store;
        store.featureFlag = true;
        Await(database->Upsert(store, {}, "Test"));
        ads = MakeAdverts();
        player = SynchronizedPlayer(ads);
        quests = SynchronizedQuests(player);
        cars = SynchronizedCars(quests);
        streaks = SynchronizedStreaks(ads, player);

        inventory = std::make_shared<StoreInventory>(database);
        inventory->ReadsStoreRecord = true;
        // As the program's UI root: the 1080 x 1920 layout scaled onto the screen.
        MakeUiRoot(width, height, true);
        bundle = std::make_shared<Korvel::Views::QmViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            inventory, localization, merge, saving, ads, sound, nullptr, quests,
            player, cars, streaks, particles);
        tutorial = std::make_shared<RecordingMenuTutorial>();
        menu = std::make_shared<Menu>(bundle, uiRoot->ScreenParent(), tutorial);
        ASSERT_TRUE(Await(menu->Load(lifetime.Token())));
        ASSERT_TRUE(Await(menu->Show(lifetime.Token())));
        RunFrames(2);
    }

    void Stop() {
        if (!menu) {
            return;
        }
        lifetime.Cancel();
        menu->Unload();
        menu = nullptr;
        Platform::Destroy(uiRoot->SceneObjectRef());
        RunFrames(2);
        soundSubscription = nullptr;
        particleSubscription = nullptr;
        bundle = nullptr;
        streaks = nullptr;
        cars = nullptr;
        quests = nullptr;
        player = nullptr;
        CloseDevice();
        lifetime = Platform::CancellationTokenSource();
    }

    // The advert service the game's services show their adverts with: a scripted one unless a test
    // brings the game's own. Called once the logger, the analytics and the saving service exist.
    virtual std::shared_ptr<Korvel::Services::IAdService> MakeAdverts() { return std::make_shared<FakeAdService>(); }

    // The board saved on the device holds these item types row by row, in place of a new player's.
    void PutBoard(const std::vector<std::string>& items) {
        const auto configuration =
            Await(assets->LoadAsset<Korvel::Models::Engine::PlayerConfiguration>("PlayerConfiguration", {}, true));
        const auto model = BoardOf(configuration->MergeBoardConfiguration, ItemTypes(*configuration), items);
        Await(database->Upsert(model, {}, "Test"));
        Await(saving->SaveData(model, {}, false));
    }

    std::shared_ptr<Korvel::Views::Engine::QmMetaFooterController> Footer() const { return menu->FooterController(); }
    std::shared_ptr<Korvel::Views::Engine::QmMetaHeaderController> Header() const { return menu->HeaderController(); }
    std::string Active() const { return Footer()->ActiveWindowViewTypeName(); }
    // The rectangle of a window's view in the row.
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> WindowRect(const std::string& windowId) const {
        return WindowRectOf<Korvel::Views::Engine::MetaPlaceholderWindowController,
                            Korvel::Views::Engine::QmMetaMergeWindowController,
                            Korvel::Views::Engine::GarageWindowController, Korvel::Views::Engine::QmStoreWindowController,
                            Korvel::Views::Engine::CarCollectionController>(
            menu->WindowController(Platform::String(windowId)));
    }
    template <typename First, typename... Rest>
    static std::shared_ptr<Korvel::Services::Engine::IRectTransform> WindowRectOf(
        const std::shared_ptr<Korvel::Views::IMetaWindowController>& window) {
        if (const auto typed = std::dynamic_pointer_cast<First>(window)) {
            return typed->GetView()->RectTransform();
        }
        if constexpr (sizeof...(Rest) > 0) {
            return WindowRectOf<Rest...>(window);
        } else {
            return nullptr;
        }
    }
    float RowX() const { return menu->GetMenuView()->WindowParent()->LocalPosition().x; }
    Platform::Vector2 ButtonPoint(const std::string& windowId) const {
        return InputDriver::CenterOf(*Footer()->GetFooterButton(Platform::String(windowId))->RealSceneObject());
    }
    void TapFooter(const std::string& windowId) { driver.Tap(ButtonPoint(windowId)); }
    int SoundCount(Korvel::Services::SoundType type) const {
        int count = 0;
        for (auto sound : sounds) {
            count += sound == type ? 1 : 0;
        }
        return count;
    }
    std::string BarText(const char* id) const {
        return Header()->GetResourceBar(Platform::String(id)).Value()->TextElement()->Text().Value();
    }
    int32_t Resource(const char* id) {
        const auto model = database->GetOrDefault<Korvel::Models::PlayerModel>("PlayerModel", "Test");
        const auto resource = model.GetResource(Platform::String(id));
        return resource.HasValue() ? resource.Value().Amount : 0;
    }

    // Draws the screen offscreen, writes it under `name` and checks it is more than a backdrop.
    void Shoot(const std::string& name) {
        RunFrames(30);
        // Texts with a price or a reward show their resource's picture, as the program draws them.
        Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, name, 40);
    }

    int Width = 1080;
    int Height = 1920;
    // Set before Start: the board the player left, in place of a new player's.
    std::optional<std::vector<std::string>> boardItems;
    std::shared_ptr<Korvel::Views::Engine::ParticleService> particles;
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Views::Engine::ParticleData>> particleSubscription;
    std::vector<Korvel::Views::Engine::ParticleData> flights;
    std::shared_ptr<Korvel::Services::PlayerService> player;
    std::shared_ptr<Korvel::Services::MergeQuestService> quests;
    std::shared_ptr<Korvel::Services::CarCollectionService> cars;
    std::shared_ptr<Korvel::Services::AdStreakService> streaks;
    std::shared_ptr<Korvel::Services::IAdService> ads;
    std::shared_ptr<StoreInventory> inventory;
    std::shared_ptr<Korvel::Views::QmViewControllerDependencies> bundle;
    std::shared_ptr<RecordingMenuTutorial> tutorial;
    std::shared_ptr<Menu> menu;
};

}  // namespace Testing
