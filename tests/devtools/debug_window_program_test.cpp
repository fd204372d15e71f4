/*
 * Boots the whole game on GameBench and uses the debug window as a developer would: a key press or
 * a three-finger touch opens it, its buttons spawn items and dump the database, and its close
 * button brings the menu back. The first test is one continuous run, so each step starts from the
 * state the step before it left. The second boots with another environment factory and expects no
 * window controller at all. Results are read from the database, the data folder and the scene
 * objects.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "board/merge_models.h"
#include "data/i_database.h"
#include "game_bench.h"
#include "views/view_controller_dependencies.h"

namespace {

using Korvel::Models::MergeBoardModel;

class DebugWindowProgramTest : public Testing::GameBench {
protected:
    std::shared_ptr<Korvel::Shared::ISynchronousDatabase> Database() const {
        return View()->GetViewControllerDependencies()->Database;
    }
    // Items of the type on the board's cells and in its holder.
    int CountOf(const std::string& typeId) const {
        // The board is read from the database on each call, so counts taken before and after a tap
        // can differ.
        const auto board = Database()->GetOrDefault<MergeBoardModel>(MergeBoardModel::MetaMergeBoard, "Test");
        int count = 0;
        for (const auto* items : {&board.MergeItems, &board.MergeItemHolder}) {
            for (const auto& item : *items) {
                count += item.Configuration.TYPEID == Platform::String(typeId) ? 1 : 0;
            }
        }
        return count;
    }
    bool WindowShown() const {
        // The controller is null on a start without the debug window, and that reads as not shown.
        // The view's object must also be active in the hierarchy, so an inactive parent counts as
        // hidden too.
        const auto controller = host.Controller();
        return controller && controller->IsShown() && controller->GetView()->RealSceneObject()->ActiveInHierarchy();
    }
    bool MenuShown() const {
        const auto menu = View()->ActiveMenu;
        return menu && menu->IsShown() && menu->IsVisible();
    }
    std::vector<std::filesystem::path> Dumps() const {
        std::vector<std::filesystem::path> dumps;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.path().filename().string().starts_with("DatabaseDump-")) {
                dumps.push_back(entry.path());
            }
        }
        return dumps;
    }
    // Taps a button of the window and lets its action finish.
    void TapAndSettle(const std::string& name) {
        driver.TapOn(name);
        Frames(30);
    }
};

TEST_F(DebugWindowProgramTest, ADevelopmentStartOpensTheWindowByTheGestureSpawnsItemsAndDumpsTheDatabase) {
    ASSERT_TRUE(Boot());
    ASSERT_NE(host.Controller(), nullptr);
    EXPECT_FALSE(WindowShown());

    driver.KeyDown(Platform::KeyCode::D);
    driver.KeyUp(Platform::KeyCode::D);
    Frames(10);
    ASSERT_TRUE(WindowShown()) << "the D key opens the window";
    EXPECT_TRUE(host.Controller()->IsShown());
    EXPECT_FALSE(MenuShown()) << "the menu under it is hidden";
    Frames(5);
    Shoot("debug_window");

    const std::string four = "MechanicsToolMergeChain+MechanicsToolMergeItem4";
    const std::string three = "MechanicsToolMergeChain+MechanicsToolMergeItem3";
    // Counted before the tap, so the checks hold for whatever the board starts with: only the
    // difference of two is asserted.
    const int fours = CountOf(four);
    const int threes = CountOf(three);
    TapAndSettle("MetaMergeItemButton");
    EXPECT_EQ(CountOf(four), fours + 2);
    EXPECT_EQ(CountOf(three), threes + 2);

    TapAndSettle("DumpDatabaseStateButton");
    const auto dumps = Dumps();
    // The size is asserted fatally because the next lines index dumps[0]. The data folder is fresh
    // for the test, so the one dump comes from the tap above.
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_NE(dumps[0].filename().string().find(application.DeviceUniqueIdentifier()), std::string::npos);
    EXPECT_GT(std::filesystem::file_size(dumps[0]), 100u);

    // The window's own close button: other screens have buttons of that name too.
    driver.Tap(Testing::InputDriver::CenterOf(*host.Controller()->GetView()->CloseButton()->RealSceneObject().Get()));
    Frames(30);
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(MenuShown()) << "the menu comes back";

    // Three fingers down open it again.
    const Platform::Vector2 at{540, 960};
    // All three pointer ids are pressed before the first one is released, so three touches are
    // down at once.
    driver.Press(at, 0);
    driver.Press(at, 1);
    driver.Press(at, 2);
    driver.Release(0);
    driver.Release(1);
    driver.Release(2);
    Frames(10);
    EXPECT_TRUE(WindowShown()) << "a three-finger touch opens the window";
}

TEST_F(DebugWindowProgramTest, AProductionStartHasNoDebugWindow) {
    ASSERT_TRUE(Boot("QmProductionGameEnvironmentFactory"));
    driver.KeyDown(Platform::KeyCode::D);
    driver.KeyUp(Platform::KeyCode::D);
    Frames(20);
    // Stricter than a hidden window: the D key has no controller to act on here.
    EXPECT_EQ(host.Controller(), nullptr);
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(MenuShown());
}

}  // namespace
