#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/is_null_or_default.h"
#include "merge/merge_board_controller.h"
#include "meta/menu_prefab_components.h"
#include "progression/player_models.h"
#include "support/board_header_double.h"
#include "support/fake_ad_service.h"
#include "support/fake_meta_footer.h"
#include "support/game_services_screen.h"
#include "support/offscreen_shot.h"
#include "support/view_bundle_doubles.h"
#include "views/ui_root.h"

namespace Testing {

// Item ids the board tests place, shared so that the tests of one batch name them once.
namespace BoardItems {
inline constexpr const char* Mech1 = "MechanicsToolMergeChain+MechanicsToolMergeItem1";
inline constexpr const char* Mech4 = "MechanicsToolMergeChain+MechanicsToolMergeItem4";
inline constexpr const char* Coin1 = "CoinStackMergeChain+CoinStackMergeItem1";
inline constexpr const char* Energy1 = "EnergyStackMergeChain+EnergyStackMergeItem1";
inline constexpr const char* Gem1 = "GemStackMergeChain+GemStackMergeItem1";
inline constexpr const char* Experience1 = "ExperienceStackMergeChain+ExperienceStackMergeItem1";
// A creator with a cooldown of two minutes.
inline constexpr const char* Creator = "ToolBoxMergeChain+ToolBoxMergeItem3";
}  // namespace BoardItems

// The merge window on a 1080 x 1920 screen with the game's real services over one data folder:
// the content, the merge, saving and player services, a database and a preference store. A
// restart tears all of it down and builds it again on the same folder.
class MergeBoardScreen : public GameServicesScreen {
protected:
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;

    MergeBoardScreen() { Korvel::Views::Engine::RegisterMenuPrefabComponents(); }
    ~MergeBoardScreen() override { Stop(); }

    // Builds the services and shows the window; `ftue` is the "ftuecompleted" preference.
    void Start(int ftue = 1, bool game = true) {
        OpenDevice(ftue);
        MakeBaseServices(false);
        MakeMergeService();
        MakeSoundService(true);
        // The built-in texts and the downloadable ones (item names among them), as a start has them.
        MakeLocalization({"en-US"}, true);
        Await(saving->ForceReadDataFromDisk({}));
        WriteConfigurations();
        WriteTime(Platform::DateTime::UtcNow());
        player = SynchronizedPlayer(std::make_shared<FakeAdService>());
        MakeUiRoot(Width, Height);
        dependencies = std::make_shared<Korvel::Views::ViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            std::make_shared<UnusedInventoryService>(), localization, merge, saving, adverts, sound, nullptr);
        services = nullptr;
        if (game) {
            services = std::make_shared<Korvel::Views::Engine::MergeBoardGameServices>();
            services->PlayerService = player;
            services->Footer = footer;
            if (withQuests) {
                services->MergeQuestService = SynchronizedQuests(player);
            }
            // The header's bars and the particles that fly to them, above the board.
            Platform::Ref<Platform::Transform> screen;
            uiRoot->ScreenParent()->TryGetEngineTransform(screen);
            const auto resources = InlineAtlas("ResourceSpriteAtlas");
            const auto ui = InlineAtlas("UiSpriteAtlas");
            std::map<std::string, Platform::Ref<Platform::Sprite>> icons;
            for (const char* id : {"QmEnergy", "QmCash", "QmGems"}) {
                icons[id] = resources->GetSprite(std::string("ResourceSpriteAtlas+") + id);
            }
            header = std::make_shared<BoardHeaderDouble>(screen, icons);
            icons["EX"] = ui->GetSprite("UiSpriteAtlas+IconExperience");
            particles = BoardParticles::Create(dependencies, screen, icons);
            services->Header = header;
            services->ParticleService = particles.Service;
        }
        window = std::make_shared<Korvel::Views::Engine::MetaMergeWindowController>(
            dependencies, uiRoot->ScreenParent(), 0.0f, services);
        ASSERT_TRUE(Await(window->Load(lifetime.Token())));
        ASSERT_TRUE(Await(window->Show(lifetime.Token())));
        if (header) {
            header->BringToFront();
        }
        RunFrames(2);
    }

    // Ends this run: the window is unloaded and every service let go; the folder stays.
    void Stop() {
        if (!window) {
            return;
        }
        lifetime.Cancel();
        window->Unload();
        window = nullptr;
        Platform::Destroy(uiRoot->SceneObjectRef());
        RunFrames(2);
        soundSubscription = nullptr;
        particles = {};
        header = nullptr;
        player = nullptr;
        dependencies = nullptr;
        CloseDevice();
        lifetime = Platform::CancellationTokenSource();
    }

    void Restart(int ftue = 1) {
        Stop();
        Start(ftue);
    }

public:
    // One item of a crafted board.
    struct Placed {
        const char* type;
        int x = 0;
        int y = 0;
        bool cobWebbed = false;
        // An emptied creator that reloads this many seconds from now (already due when negative).
        std::optional<int> reloadIn = std::nullopt;
    };

protected:
    // Saves a board of just these items (and these holder items) as the device's board, then
    // starts again on it; `tutorial` is the later tutorial's "tutorialcompleted".
    void StartWithBoard(const std::vector<Placed>& placed, const std::vector<const char*>& holder = {},
                        int tutorial = 1) {
        Start(1);
        Korvel::Models::MergeBoardModel board = Board()->CurrentMergeBoard;
        std::vector<Korvel::Models::MergeItemModel> items;
        for (const Placed& p : placed) {
            items.push_back(Item(board, p));
        }
        std::vector<Korvel::Models::MergeItemModel> queued;
        for (const char* type : holder) {
            queued.push_back(Item(board, {type}));
        }
        board.MergeItems = Platform::Array<Korvel::Models::MergeItemModel>(items);
        board.MergeItemHolder = Platform::Array<Korvel::Models::MergeItemModel>(queued);
        Await(saving->SaveData(board, {}, true));
        preferences->SetInt("tutorialcompleted", tutorial);
        preferences->Save();
        Restart(1);
        ASSERT_EQ(Board()->CurrentMergeBoard.MergeItems.size(), placed.size()) << "the crafted board was not loaded";
    }
    Korvel::Models::MergeItemModel Item(Korvel::Models::MergeBoardModel& board, const Placed& p) {
        const auto configuration = database->GetOrDefault<Korvel::Models::MergeItemConfigurationModel>(p.type, "Test");
        EXPECT_FALSE(Korvel::Shared::SharedExtensions::IsNullOrDefault(configuration)) << p.type;
        Korvel::Models::MergeItemModel item = board.CreateMergeItem(configuration, p.cobWebbed, 0, Platform::String(""), Korvel::Services::BoardPosition(p.x, p.y));
        if (p.reloadIn) {
            item.ContainsItemIds = Platform::List<Platform::String>::Empty();
            item.ReloadedDateTimeString = Korvel::Models::MergeItemModel::FormatReloadedDateTime(
                Platform::DateTime::UtcNow() + Platform::TimeSpan::FromSeconds(*p.reloadIn));
        }
        return item;
    }

    std::shared_ptr<Korvel::Views::Engine::MergeBoardController> Board() const { return window->MergeBoardController(); }

    Korvel::Views::ViewRef<Korvel::Views::Engine::IMergeItemFrame> ItemAt(int x, int y) const {
        for (const auto& frame : Board()->GetAllMergeItems()) {
            if (frame && frame->Model().BoardPosition == Korvel::Services::BoardPosition(x, y)) {
                return frame;
            }
        }
        return {};
    }
    // The first board item whose type is `typeId` (in board order).
    Korvel::Views::ViewRef<Korvel::Views::Engine::IMergeItemFrame> ItemOfType(const std::string& typeId,
                                                                             bool cobWebbed = false) const {
        for (const auto& frame : Board()->GetAllMergeItems()) {
            if (frame && frame->Model().Configuration.TYPEID == typeId && !frame->Model().InStack() &&
                frame->Model().IsCobWebbed == cobWebbed) {
                return frame;
            }
        }
        return {};
    }
    // The screen point at the centre of a cell, read from its tile as drawn.
    Platform::Vector2 CellPoint(int x, int y) const {
        for (const auto& tile : Board()->GetBoardFrame()->MergeBoardTileContainer()->GetAll()) {
            if (tile->BoardPosition() == Korvel::Services::BoardPosition(x, y)) {
                return InputDriver::CenterOf(*tile->RealSceneObject());
            }
        }
        ADD_FAILURE() << "no tile " << x << "," << y;
        return {};
    }
    Platform::Vector2 PointOf(const Korvel::Views::ViewRef<Korvel::Views::Engine::IMergeItemFrame>& frame) const {
        return InputDriver::CenterOf(*frame->RealSceneObject());
    }
    // A free cell, row by row.
    Korvel::Services::BoardPosition FreeCell() const {
        const auto empty = Board()->CurrentMergeBoard.GetAllEmptyPositions();
        EXPECT_FALSE(empty.empty());
        return empty.empty() ? Korvel::Services::BoardPosition() : empty.front();
    }

    int32_t Resource(const char* id) const {
        const auto model = database->GetSingletonOrDefault<Korvel::Models::PlayerModel>("Test");
        for (const auto& resource : model.Resources) {
            if (resource.ID == id) {
                return resource.Negative ? -resource.Amount : resource.Amount;
            }
        }
        return 0;
    }
    void SetResource(const char* id, int32_t amount) {
        const int32_t now = Resource(id);
        Await(player->GiveTakeResource(Platform::String(id), amount - now, {}, false));
        ASSERT_EQ(Resource(id), amount);
    }

    // The board saved on the device, as a later start reads it.
    Korvel::Models::MergeBoardModel SavedBoard() {
        const auto saved = Await(saving->GetSavedData<Korvel::Models::MergeBoardModel>("MetaMergeBoard", {}));
        return saved.HasValue() ? saved.Value() : Korvel::Models::MergeBoardModel();
    }

    // Draws the screen offscreen, writes it under `name` and checks it is more than a backdrop.
    void Shoot(const std::string& name) {
        RunFrames(30);
        // Prices show their resource's icon, as the game's presenter draws them.
        Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, name, 40, {InlineAtlas("ResourceSpriteAtlas")});
    }

    std::shared_ptr<Korvel::Services::PlayerService> player;
    std::shared_ptr<RecordingMetaFooter> footer = std::make_shared<RecordingMetaFooter>();
    std::shared_ptr<FakeAdService> adverts = std::make_shared<FakeAdService>();
    // The game's merge quests for the board, when a test needs them.
    bool withQuests = false;
    std::shared_ptr<BoardHeaderDouble> header;
    BoardParticles particles;
    std::shared_ptr<Korvel::Views::Engine::MergeBoardGameServices> services;
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies;
    std::shared_ptr<Korvel::Views::Engine::MetaMergeWindowController> window;
};

}  // namespace Testing
