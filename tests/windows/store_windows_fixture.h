#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "meta/menu_prefab_components.h"
#include "support/fake_ad_service.h"
#include "support/game_services_screen.h"
#include "support/offscreen_shot.h"
#include "support/store_window_doubles.h"
#include "support/view_bundle_doubles.h"
#include "views/ui_root.h"
#include "windows/qm_store_prefab_components.h"

namespace Testing {

// The store windows on a 1080 x 1920 screen over the game's real player and advert streak services,
// a database, the committed content and language files, a scripted advert service and a store
// inventory double. Windows are placed in the UI root's screen parent; a strip of reward targets
// (the header's three resource icons, the footer's merge button) sits on top.
class StoreWindowsScreen : public GameServicesScreen {
protected:
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;

    StoreWindowsScreen() {
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        Korvel::Views::Engine::RegisterStoreWindowPrefabComponents();
    }
    ~StoreWindowsScreen() override { Stop(); }

    void Start() {
        OpenDevice(1);
        MakeBaseServices(false);
        MakeSoundService(false);
        MakeLocalization({"en-US"}, true);
        WriteTime(clock.UtcNow());
        realPlayer = SynchronizedPlayer(adverts);
        player = std::make_shared<EventRaisingPlayerService>(realPlayer);
        streaks = SynchronizedStreaks(adverts, player);
        inventory = std::make_shared<StoreInventory>(database);

        MakeUiRoot(Width, Height);
        MakeTargets();
        dependencies = std::make_shared<Korvel::Views::ViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            inventory, localization, std::make_shared<UnusedMergeService>(), saving, adverts, sound, nullptr);
        services = std::make_shared<Korvel::Views::Engine::QmWindowServices>();
        services->PlayerService = player;
        services->AdStreakService = streaks;
        services->ParticleService = particles;
        services->Header = targets;
        services->Footer = targets;
    }

    void Stop() {
        if (!uiRoot) {
            return;
        }
        lifetime.Cancel();
        for (auto& window : windows) {
            window->Unload();
        }
        windows.clear();
        Platform::Destroy(uiRoot->SceneObjectRef());
        uiRoot = nullptr;
        RunFrames(2);
        streaks = nullptr;
        player = nullptr;
        realPlayer = nullptr;
        dependencies = nullptr;
        CloseDevice();
    }

    // Loads the window into the screen parent (false when its flag keeps it away) and keeps it.
    template <typename T>
    bool Load(const std::shared_ptr<T>& window) {
        windows.push_back(window);
        const bool loaded = Await(window->Load(lifetime.Token()));
        RunFrames(2);
        return loaded;
    }

    // The footer's navigation button, until the meta menu hosts the windows: a bar along the bottom
    // whose tap runs `open`.
    Platform::Ref<Korvel::Views::Engine::ButtonElement> FooterButton(const std::string& name,
                                                                    std::function<Platform::Task<bool>()> open) {
        std::shared_ptr<Platform::SceneObject> prefab = Platform::SceneObject::CreateTemplate(name, true);
        auto& rect = static_cast<Platform::RectTransform&>(prefab->GetTransform());
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 0});
        rect.SetPivot({0.5f, 0});
        rect.SetSizeDelta({0, 200});
        Platform::Ref<Platform::Ui::Image> image = prefab->AddComponent<Platform::Ui::Image>();
        image->Color = {0.24f, 0.17f, 0.45f, 1};
        Platform::Ref<Platform::Ui::Button> button = prefab->AddComponent<Platform::Ui::Button>();
        button->TargetGraphic = image;
        prefab->AddComponent<Korvel::Views::Engine::ButtonElement>()->Button = button;
        Platform::Ref<Platform::SceneObject> made =
            Platform::SceneObject::Instantiate(*prefab, uiRoot->GetSceneObject().TransformRef());
        Platform::Ref<Korvel::Views::Engine::ButtonElement> element = made->GetComponent<Korvel::Views::Engine::ButtonElement>();
        element->AddListener([open](Platform::String, Platform::CancellationToken) { return open(); });
        return element;
    }

    // The header's three resource icons and the footer's merge button, as reward targets.
    void MakeTargets() {
        Platform::Ref<Platform::SceneObject> strip =
            Platform::SceneObject::CreateWithRect("Targets", uiRoot->GetSceneObject().TransformRef());
        const std::pair<const char*, Platform::Vector2> places[] = {
            {"QmEnergy", {200, 1840}}, {"QmCash", {540, 1840}}, {"QmGems", {880, 1840}}, {"IQmMetaMergeWindow", {540, 80}}};
        for (const auto& [name, at] : places) {
            Platform::Ref<Platform::SceneObject> object = Platform::SceneObject::CreateWithRect(name, strip->TransformRef());
            auto& rect = static_cast<Platform::RectTransform&>(object->GetTransform());
            rect.SetSizeDelta({80, 80});
            rect.SetPosition(Platform::Vector3(at));
            targets->Objects.push_back(object);
        }
    }

    std::string Text(const std::string& key) const {
        return localization->GetLocalizedTextOrDefault(Platform::String(key)).Value();
    }

    // The object's screen centre, for taps.
    static Platform::Vector2 PointOf(const Platform::SceneObject& object) { return InputDriver::CenterOf(object); }
    static Platform::Vector2 PointOf(const Platform::Component& component) {
        return InputDriver::CenterOf(component.GetSceneObject());
    }

    // Draws the screen offscreen, writes it under `name` and checks it is more than a backdrop.
    void Shoot(const std::string& name) {
        RunFrames(30);
        Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, name, 30);
    }

    std::shared_ptr<FakeAdService> adverts = std::make_shared<FakeAdService>();
    std::shared_ptr<Korvel::Services::PlayerService> realPlayer;
    std::shared_ptr<EventRaisingPlayerService> player;
    std::shared_ptr<Korvel::Services::AdStreakService> streaks;
    std::shared_ptr<StoreInventory> inventory;
    std::shared_ptr<RecordingParticleService> particles = std::make_shared<RecordingParticleService>();
    std::shared_ptr<SceneRewardTargets> targets = std::make_shared<SceneRewardTargets>();
    std::shared_ptr<Korvel::Views::Engine::QmWindowServices> services;
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies;
    std::vector<std::shared_ptr<Korvel::Views::IViewController>> windows;
};

}  // namespace Testing
