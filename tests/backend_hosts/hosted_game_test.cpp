#include <chrono>
#include <memory>
#include <string>

#include "devtools/game_bench.h"
#include "meta/qm_meta_game_menu_controller.h"
#include "meta/qm_meta_merge_window_controller.h"
#include "merge/merge_board_controller.h"
#include "platform/sdk/backend/backend_emulator.h"
#include "platform/sdk/backend/remote_backend.h"
#include "support/backend_host_process.h"
#include "support/test_backend_store.h"
#include "views/i_ui_root.h"
#include "views/view_controller_dependencies.h"

namespace {

using namespace Platform::Sdk::Backend;

constexpr const char* ToolBox1 = "ToolBoxMergeChain+ToolBoxMergeItem1";
constexpr const char* ToolBox2 = "ToolBoxMergeChain+ToolBoxMergeItem2";

// The whole game in this process, played through its screen against a backend host over loopback.
class HostedGame : public Testing::GameBench {
protected:
    HostedGame() : database(Testing::NewTestPostgresDatabase()), backendHost(database) {}

    void StartBackend() override {
        remote = StartRemoteBackend({.BaseAddress = backendHost.BaseAddress()}, "Quellmark");
    }
    // Answers come in real time, frames on the manual clock: no frame runs while a request is on its
    // way, so that the game's own timeouts see the network as instant.
    void BeforeFrame() override {
        if (remote) {
            EXPECT_TRUE(Testing::WaitUntil([&] { return remote->Client().RunningCount() == 0; },
                                           std::chrono::milliseconds(30000)))
                << "a request to the host went unanswered";
        }
    }

    // Start-up is over for the player once the loading screen has faded out and lets touches through.
    bool Playable() {
        for (int frame = 0; frame < 600; ++frame) {
            if (!View()->GetViewControllerDependencies()->UIRoot->LoadingScreenIsActive()) {
                Frames(10);
                return true;
            }
            Frame();
        }
        return false;
    }

    std::shared_ptr<Korvel::Views::Engine::MergeBoardController> Board() const {
        const auto menu = std::dynamic_pointer_cast<Korvel::Views::Engine::QmMetaGameMenuController>(View()->ActiveMenu);
        return menu ? menu->QmMetaMergeWindowController()->MergeBoardController() : nullptr;
    }
    std::string TypeAt(int x, int y) const {
        for (const auto& frame : Board()->GetAllMergeItems()) {
            if (frame && frame->Model().BoardPosition == Korvel::Services::BoardPosition(x, y)) {
                return frame->Model().Configuration.TYPEID.Value();
            }
        }
        return {};
    }
    // The screen point at the centre of a cell, read from its tile as drawn.
    Platform::Vector2 CellPoint(int x, int y) const {
        for (const auto& tile : Board()->GetBoardFrame()->MergeBoardTileContainer()->GetAll()) {
            if (tile->BoardPosition() == Korvel::Services::BoardPosition(x, y)) {
                return Testing::InputDriver::CenterOf(*tile->RealSceneObject());
            }
        }
        ADD_FAILURE() << "no tile " << x << "," << y;
        return {};
    }

    std::string database;
    Testing::BackendHostProcess backendHost;
    std::shared_ptr<RemoteBackend> remote;
};

TEST_F(HostedGame, APlayerMergesOnTheBoardAndALaterStartAgainstTheHostFindsTheMergedItem) {
    // A fresh device makes its player on the host.
    ASSERT_TRUE(Boot());
    const std::string player = StaticPlayer().PlayFabId;
    ASSERT_FALSE(player.empty());
    EmulatorSettings inspect;
    inspect.DatabaseUrl = database;
    Platform::SystemClock realClock;
    const auto stored = BackendEmulator::Create(inspect, &realClock)
                            ->GetUserData(player, BackendEmulator::ReadOnlyDataStore, std::nullopt, false)
                            .Payload;
    EXPECT_GT(stored.Data.count("AccountModel"), 0u) << "the game synchronised its account to the host";
    Shutdown();

    // Past the first-time tutorial, the board is the player's own from start to start.
    preferences.SetInt("ftuecompleted", 1);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(StaticPlayer().PlayFabId, player) << "the device logs in to its player again";
    ASSERT_TRUE(Playable()) << "the loading screen stays";
    ASSERT_NE(Board(), nullptr) << "the board is on screen";
    ASSERT_EQ(TypeAt(3, 5), ToolBox1);
    ASSERT_EQ(TypeAt(4, 5), ToolBox1);
    driver.Drag(CellPoint(3, 5), CellPoint(4, 5), 8);
    Frames(60);
    ASSERT_EQ(TypeAt(4, 5), ToolBox2) << "the two boxes merged";
    ASSERT_EQ(TypeAt(3, 5), "");
    Shoot("hosted_game_merged");
    Shutdown();

    ASSERT_TRUE(Boot());
    EXPECT_EQ(StaticPlayer().PlayFabId, player);
    ASSERT_NE(Board(), nullptr);
    EXPECT_EQ(TypeAt(4, 5), ToolBox2) << "the merge outlived the start";
    EXPECT_EQ(TypeAt(3, 5), "");
}

}  // namespace
