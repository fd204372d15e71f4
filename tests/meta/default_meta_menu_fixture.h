/*
 * Builds a running set of screen services for a test and takes it down again in a fixed order.
 * Start opens the device, makes the services, fills the database and gathers everything in a
 * dependency bundle; GameBundle, called after it, adds the game's own services over the same
 * database, adverts and UI root. Tests put the view controllers they create into a shared list,
 * which Stop unloads before it destroys the UI root and lets the services go.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/store_models.h"
#include "meta/default_meta_menu.h"
#include "meta/menu_prefab_components.h"
#include "meta/qm_view_controller_dependencies.h"
#include "support/fake_ad_service.h"
#include "support/game_services_screen.h"
#include "support/offscreen_shot.h"
#include "support/store_window_doubles.h"
#include "views/particle_effects.h"
#include "views/ui_root.h"

namespace Testing {

// The framework's screens on a 1080 x 1920 screen over the framework's service bundle: a real
// database, merge service and sound service, the committed templates and language files, the
// store inventory double with a small catalog, a scripted advert service. Popups and menus go
// under the UI root's parents as the game places them.
class FrameworkScreen : public GameServicesScreen {
protected:
    // Both the UI root and the offscreen shot take their size from these two, so a shot has the
    // size the screen was laid out for.
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;

    FrameworkScreen() { Korvel::Views::Engine::RegisterMenuPrefabComponents(); }
    // A test may call Stop itself; the second call from here then finds no UI root and returns at
    // once.
    ~FrameworkScreen() override { Stop(); }

    void Start() {
        OpenDevice(std::nullopt);
        MakeBaseServices(true);
        MakeMergeService();
        MakeSoundService(false);
        MakeLocalization({"en-US", "fi-FI"}, true);
        localization->ChangeLanguage("en-US");
        // Awaited so that the read from disk is over before WriteContent puts the test's rows into
        // the database.
        Await(saving->ForceReadDataFromDisk({}));
        WriteContent();
        inventory = std::make_shared<StoreInventory>(database);

        // Made before the bundle, which takes a reference to it.
        MakeUiRoot(Width, Height);
        dependencies = std::make_shared<Korvel::Views::ViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            inventory, localization, merge, saving, adverts, sound, nullptr);
    }

    // The game's bundle over the same services, for the game's own popups.
    std::shared_ptr<Korvel::Views::QmViewControllerDependencies> GameBundle() {
        // Order matters: the quests take the player service, the cars take the quests, and the
        // streaks take the player. A second call replaces all five services, while a bundle
        // returned earlier keeps the old ones.
        player = SynchronizedPlayer(adverts);
        quests = SynchronizedQuests(player);
        cars = std::make_shared<Korvel::Services::CarCollectionService>(assets, logger, quests);
        streaks = std::make_shared<Korvel::Services::AdStreakService>(assets, saving, logger, database, adverts, player);
        particles = std::make_shared<Korvel::Views::Engine::ParticleService>(logger, assets);
        return std::make_shared<Korvel::Views::QmViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            inventory, localization, merge, saving, adverts, sound, nullptr, quests, player, cars, streaks, particles);
    }

    void Stop() {
        // The UI root marks a started screen, so without Start, or after an earlier Stop, nothing
        // is torn down.
        if (!uiRoot) {
            return;
        }
        // Cancelled first, so work holding the lifetime token is told to end before its
        // controllers and services go.
        lifetime.Cancel();
        for (auto& controller : controllers) {
            controller->Unload();
        }
        controllers.clear();
        Platform::Destroy(uiRoot->SceneObjectRef());
        uiRoot = nullptr;
        // These frames run while the services are still held, so anything the destruction sets off
        // in them can still reach them.
        RunFrames(2);
        dependencies = nullptr;
        streaks = nullptr;
        cars = nullptr;
        quests = nullptr;
        player = nullptr;
        particles = nullptr;
        CloseDevice();
    }

    // The board's configuration, the store's flag, the player's coins and gems and a small catalog.
    void WriteContent() {
        WriteConfigurations();
        WriteTime(clock.UtcNow());
        SetStoreFlag(true);
        // The holdings cover some prices and not others: 250 SC pays for TestBundle at 100, and 20
        // HC pays for CoinProduct1 at 10 but not for CoinProduct2 at 45.
        SetHolding("SC", 250);
        SetHolding("HC", 20);
        for (const auto& product :
             {Product("TestBundle", "SC", 100, {Currency("HC", 5), Currency("EN", 10)}),
              Product("CoinProduct1", "HC", 10, {Currency("SC", 100)}), Product("CoinProduct2", "HC", 45, {Currency("SC", 500)}),
              Product("CoinProduct3", "HC", 80, {Currency("SC", 1000)}), Product("GemProduct1", "RM", 199, {Currency("HC", 20)}),
              Product("GemProduct2", "RM", 499, {Currency("HC", 60)}), Product("GemProduct3", "RM", 999, {Currency("HC", 130)})}) {
            Await(database->Upsert(product, {}, "Test"));
        }
    }
    static Korvel::Models::ProductModel Product(const std::string& id, const std::string& currency, int32_t price,
                                                Platform::Array<Korvel::Models::ResourceModel> resources) {
        // The text keys come from the id: "GemProduct1" gives "Products.GemProduct1.Name" and
        // "Products.GemProduct1.Description".
        return Korvel::Models::ProductModel(Platform::String(id), Currency(currency, price), {}, std::move(resources), 0,
                                            Platform::String("Products." + id + ".Description"),
                                            Platform::String("Products." + id + ".Name"));
    }
    static Korvel::Models::ResourceModel Currency(const std::string& id, int32_t amount) {
        return Korvel::Models::ResourceModel(Platform::String(id), amount, false);
    }
    // An upsert, so a test can call it again after Start to change an amount already written.
    void SetHolding(const char* id, int32_t amount) { Await(database->Upsert(Currency(id, amount), {}, "Test")); }
    void SetStoreFlag(bool on) {
        Korvel::Models::StoreModel store;
        store.featureFlag = on;
        Await(database->Upsert(store, {}, "Test"));
    }

    // Draws the screen offscreen, writes it under `name` and checks it is more than a backdrop.
    void Shoot(const std::string& name, size_t minColours = 30) {
        // Gives the screen 30 frames to settle before it is drawn.
        RunFrames(30);
        Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, name, minColours);
    }

    // Exists from construction, so a test can set it up before Start hands it to the bundle.
    std::shared_ptr<FakeAdService> adverts = std::make_shared<FakeAdService>();
    std::shared_ptr<StoreInventory> inventory;
    // This and the four services below stay null until GameBundle is called.
    std::shared_ptr<Korvel::Services::PlayerService> player;
    std::shared_ptr<Korvel::Services::MergeQuestService> quests;
    std::shared_ptr<Korvel::Services::CarCollectionService> cars;
    std::shared_ptr<Korvel::Services::AdStreakService> streaks;
    std::shared_ptr<Korvel::Views::Engine::ParticleService> particles;
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies;
    // Nothing in the fixture fills this list: a controller left out of it is not unloaded by Stop.
    std::vector<std::shared_ptr<Korvel::Views::IViewController>> controllers;
};

}  // namespace Testing
