/*
 * Builds the garage window on real game services and lets a test run it frame by frame. Start goes
 * from services to configurations, an empty board, the player, any saved quest progress, the
 * quests, the cars and last the window, because each step uses what the earlier ones made. The
 * flags for pictures and finished quests are read during Start, so a test sets them before calling
 * it. While the window runs, the sound and particle listeners and the header and footer doubles
 * record what it asks for. Stop takes everything down again and also runs from the destructor.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "meta/menu_prefab_components.h"
#include "platform/presenter/presenter.h"
#include "support/fake_ad_service.h"
#include "support/game_services_screen.h"
#include "support/garage_doubles.h"
#include "support/view_bundle_doubles.h"
#include "views/particle_effects.h"
#include "views/ui_root.h"
#include "windows/garage_window.h"

namespace Testing {

// The garage window on a 1080 x 1920 screen with the game's real merge, quest, car and player
// services over the shipped content, a board the test lays out, and doubles of the header, footer
// and board controller (until the meta shell and the board bring theirs).
class GarageScreen : public GameServicesScreen {
protected:
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;
    using Garage = Korvel::Views::Engine::GarageWindowController;

    // Done in the constructor, so it has happened before Start loads the window.
    GarageScreen() { Korvel::Views::Engine::RegisterMenuPrefabComponents(); }
    // Stop returns at once when there is no window, so a test may also have called it itself.
    ~GarageScreen() override { Stop(); }

    struct Sound {
        Korvel::Services::SoundType Type;
    };

    // With `show` false the window is loaded but not yet shown, for tests of the time before the
    // first Show.
    void Start(bool show = true) {
        OpenDevice(1);
        MakeBaseServices(true);
        MakeMergeService();
        MakeSoundService(false);
        // Nothing is played: the listener notes the type's number, as in "sound 4", and reports
        // success. Sounds and particles go into the same list, so a test can check the order
        // between them.
        soundSubscription = sound->SubscribeToPlaySoundRequestEvent(
            [this](Korvel::Services::SoundPlayData data, Platform::CancellationToken) {
                Effects.push_back("sound " + std::to_string(static_cast<int>(data.SoundType)));
                return Platform::FromResult(true);
            });
        particles = std::make_shared<Korvel::Views::Engine::ParticleService>(logger, assets);
        particleSubscription = particles->SubscribeToPlayParticlesRequestEvent(
            [this](Korvel::Views::Engine::ParticleData data, Platform::CancellationToken) {
                Particles.push_back(data);
                // Type 4 with an amount of 6 is noted as "particles 4 x6".
                Effects.push_back("particles " + std::to_string(static_cast<int>(data.ParticleType)) + " x" +
                                  std::to_string(data.Amount));
                return Platform::FromResult(true);
            });
        MakeLocalization({"en-US"}, true);
        Await(saving->ForceReadDataFromDisk({}));
        std::shared_ptr<Korvel::Models::Engine::PlayerConfiguration> configuration;
        WriteConfigurations(&configuration);
        ASSERT_NE(configuration, nullptr);
        // The board's configuration and the item types have to be set before the first PutBoard,
        // which builds its model from both.
        boardConfiguration = configuration->MergeBoardConfiguration;
        types = ItemTypes(*configuration);
        WriteTime(Platform::DateTime::UtcNow());
        // There is no quest service yet, so this only writes the empty board and skips the status
        // update in PutBoard.
        PutBoard({});
        player = SynchronizedPlayer(std::make_shared<FakeAdService>());
        // The progress has to be saved before the quest service is made below, so that the service
        // starts from it. With neither flag set nothing is written and the player is new.
        if (allQuestsCompleted || questsDone > 0) {
            Platform::List<Platform::String> done = Platform::List<Platform::String>::Empty();
            const auto shipped = Await(assets->LoadAsset<Korvel::Models::Engine::MergeQuestConfigurations>(
                "MergeQuestConfigurations", {}, true));
            for (const auto& quest : shipped->AllMergeQuests) {
                // Takes ids from the front of the shipped list: with `questsDone` at 5 the first
                // five are done and the sixth comes next. A number beyond the list's end marks all
                // of them.
                if (!allQuestsCompleted && done.size() >= questsDone) {
                    break;
                }
                done.push_back(quest.Id);
            }
            Await(saving->SaveData(Korvel::Models::MergeQuestProgressModel(
                                       Platform::List<Korvel::Models::MergeQuestModel>::Empty(), done),
                                   {}, false));
        }
        // The order is fixed by the arguments: quests need the player, and cars need the quests.
        quests = SynchronizedQuests(player);
        cars = SynchronizedCars(quests);
        std::vector<Korvel::Models::MergeItemConfigurationModel> all;
        for (const auto& [id, type] : types) {
            all.push_back(type);
        }
        board = std::make_unique<BoardStandIn>(database, *quests, all);

        MakeUiRoot(Width, Height);
        dependencies = std::make_shared<Korvel::Views::ViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            std::make_shared<UnusedInventoryService>(), localization, merge, saving, nullptr, sound, nullptr);
        pictures = std::make_shared<AtlasItemPictures>();
        pictures->Picture = Await(assets->LoadSprite("UiSpriteAtlas+IconStar", {}));
        game = std::make_shared<Korvel::Views::Engine::GarageGameServices>();
        game->MergeQuestService = quests;
        game->CarCollectionService = cars;
        game->ParticleService = particles;
        if (atlasPictures) {
            game->LoadItemPictures = [this](Platform::CancellationToken) {
                return Platform::FromResult(std::shared_ptr<Korvel::Views::Engine::IMergeItemPictures>(pictures));
            };
        }
        window = std::make_shared<Garage>(dependencies, game, uiRoot->ScreenParent(), 0.0f);
        // The doubles are in place before Load, so no call to the header or footer goes
        // unrecorded.
        window->SetMetaHeaderController(header);
        window->SetMetaFooterController(footer);
        Platform::Task<bool> load = window->Load(lifetime.Token());
        // Loading needs frames to pass, so they are run until the task ends. A fault is checked
        // before the result, so that the failure prints the log.
        ASSERT_TRUE(RunUntilComplete(load, 3000));
        ASSERT_FALSE(load.IsFaulted()) << ::testing::PrintToString(logger->Lines());
        ASSERT_TRUE(load.Result());
        if (show) {
            ASSERT_TRUE(Await(window->Show(lifetime.Token())));
        }
        RunFrames(2);
    }

    void Stop() {
        if (!window) {
            return;
        }
        // The token is cancelled first and given a frame, so that work still waiting on it can end
        // before its window is unloaded.
        lifetime.Cancel();
        RunFrames(1);
        window->Unload();
        window = nullptr;
        board = nullptr;
        Platform::Destroy(uiRoot->SceneObjectRef());
        RunFrames(2);
        soundSubscription = nullptr;
        particleSubscription = nullptr;
        quests = nullptr;
        cars = nullptr;
        player = nullptr;
        dependencies = nullptr;
        CloseDevice();
        // A cancelled source stays cancelled, so another Start needs a new one.
        lifetime = Platform::CancellationTokenSource();
    }

    // A board holding these item types row by row; `webbed` ones cob-webbed.
    void PutBoard(const std::vector<std::string>& items, const std::set<std::string>& webbed = {}) {
        const auto model = BoardOf(boardConfiguration, types, items, webbed);
        Await(database->Upsert(model, {}, "Test"));
        // Writing the board is not enough once the window runs: the quest service has to be told,
        // or badges would keep the state of the old board.
        if (quests) {
            Await(quests->MergeQuestStatusChanged({}));
        }
    }

    Korvel::Views::ViewRef<Korvel::Views::Engine::IGarageWindow> View() const { return window->GetView(); }
    Platform::Ref<Korvel::Views::Engine::GarageWorldController> World() const { return window->GarageWorldController(); }
    Platform::Transform& Camera() const { return World()->GarageCamera->GetTransform(); }
    std::vector<std::string> ButtonIds() const {
        std::vector<std::string> ids;
        for (const auto& frame : window->QuestButtonFrames()) {
            ids.push_back(frame->Id().Value());
        }
        return ids;
    }
    Platform::Vector2 PointOf(const Platform::SceneObject& object) const { return InputDriver::CenterOf(object); }
    // The last child is the popup opened on top of the others. The reference is empty when none is
    // open.
    Platform::Ref<Platform::SceneObject> Popup() const {
        Platform::Ref<Platform::Transform> popups;
        if (!uiRoot->PopupsParent()->TryGetEngineTransform(popups) || popups->ChildCount() == 0) {
            return {};
        }
        return popups->GetChild(popups->ChildCount() - 1)->SceneObjectRef();
    }
    std::string CurrentPercent() const { return View()->CarProgressBarFrame()->Text()->Text().Value(); }

    // Draws the screen offscreen and writes it under `name` in the build's screenshots folder.
    void Shoot(const std::string& name) {
        Platform::Presentation::Presenter presenter{{Platform::Presentation::PresenterMode::Offscreen, Width, Height}};
        presenter.Draw(scene);
        const std::filesystem::path outputFolder = KORVEL_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(outputFolder);
        ASSERT_TRUE(presenter.SaveScreenshot(outputFolder / (name + ".png")));
        // A low bar that catches an empty scene; how the picture looks is not checked.
        EXPECT_GT(presenter.DrawnSceneTriangleCount(), 40) << name << ": the garage is drawn";
    }

    std::shared_ptr<Korvel::Views::Engine::ParticleService> particles;
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Views::Engine::ParticleData>> particleSubscription;
    std::shared_ptr<Korvel::Services::PlayerService> player;
    std::shared_ptr<Korvel::Services::MergeQuestService> quests;
    std::shared_ptr<Korvel::Services::CarCollectionService> cars;
    std::unique_ptr<BoardStandIn> board;
    Korvel::Models::MergeBoardConfigurationModel boardConfiguration;
    std::map<std::string, Korvel::Models::MergeItemConfigurationModel> types;
    // The pictures come from the board's item templates unless a test asks for the stand-in's.
    bool atlasPictures = false;
    // A player who has completed every quest, or the first `questsDone` of them.
    bool allQuestsCompleted = false;
    // Ignored when `allQuestsCompleted` is set.
    size_t questsDone = 0;
    std::shared_ptr<AtlasItemPictures> pictures;
    std::shared_ptr<RecordingGarageHeader> header = std::make_shared<RecordingGarageHeader>();
    std::shared_ptr<RecordingGarageFooter> footer = std::make_shared<RecordingGarageFooter>();
    std::shared_ptr<Korvel::Views::Engine::GarageGameServices> game;
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies;
    std::shared_ptr<Garage> window;
    // Grows for the whole test, so a test that checks a second sequence clears it first.
    std::vector<std::string> Effects;
    std::vector<Korvel::Views::Engine::ParticleData> Particles;
};

}  // namespace Testing
