#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "merge_board_fixture.h"

namespace {

using Korvel::Models::MergeBoardConfigurationModel;
using Korvel::Models::MergeBoardModel;
using Korvel::Models::MergeItemConfigurationModel;
using Korvel::Models::MergeItemModel;
using Korvel::Services::BoardPosition;
using Korvel::Services::SoundType;
using Korvel::Views::ViewRef;
using Korvel::Views::Engine::IMergeItemFrame;
using Korvel::Views::Engine::MergeBoardViewData;

constexpr const char* Bolts1 = "BoltsMergeChain+BoltsMergeItem1";

MergeBoardConfigurationModel Grid(int width, int height) {
    MergeBoardConfigurationModel configuration;
    configuration.Width = width;
    configuration.Height = height;
    return configuration;
}

TEST(MergeBoardViewData, SquareTilesFillTheTighterAxisAndCentreTheOther) {
    struct Case {
        float width, height;
        int columns, rows;
        float tile, offsetX, offsetY;
        BoardPosition cell;
        float cellX, cellY;
    };
    const Case cases[] = {
        {700, 1000, 7, 9, 100, 0, 50, {7, 9}, 600, 850},
        {700, 1000, 7, 9, 100, 0, 50, {1, 1}, 0, 50},
        {900, 900, 3, 3, 300, 0, 0, {2, 3}, 300, 600},
        // Both axes equally tight: either choice, no offsets.
        {700, 900, 7, 9, 100, 0, 0, {4, 5}, 300, 400},
        {1000, 700, 7, 9, 700.0f / 9, (1000 - 700.0f / 9 * 7) * 0.5f, 0, {1, 2}, (1000 - 700.0f / 9 * 7) * 0.5f,
         700.0f / 9},
    };
    for (const Case& c : cases) {
        const MergeBoardViewData data(c.width, c.height, Grid(c.columns, c.rows));
        EXPECT_FLOAT_EQ(data.SquareTileSize, c.tile) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(data.TilePositionOffsetX, c.offsetX);
        EXPECT_FLOAT_EQ(data.TilePositionOffsetY, c.offsetY);
        EXPECT_FLOAT_EQ(data.DeltaSize.x, c.tile);
        EXPECT_FLOAT_EQ(data.DeltaSize.y, c.tile);
        EXPECT_FLOAT_EQ(data.CalculateTilePosition(c.cell).x, c.cellX);
        EXPECT_FLOAT_EQ(data.CalculateTilePosition(c.cell).y, c.cellY);
        EXPECT_EQ(data.CalculateTilePosition(c.cell), data.CalculateMergeItemPosition(c.cell));
    }
}

class MergeBoardScreenTest : public Testing::MergeBoardScreen {};

// A new player's board: one tile per cell, one frame per item on its cell, the holder's first item
// on show, named and identified by the item.
TEST_F(MergeBoardScreenTest, NewPlayerBoardIsLaidOutWithAFramePerItem) {
    Start(0);
    const auto board = Board();
    const MergeBoardModel& model = board->CurrentMergeBoard;
    EXPECT_EQ(model.Configuration.Width, 7);
    std::size_t tiles = 0;
    for (const auto& tile : board->GetBoardFrame()->MergeBoardTileContainer()->GetAll()) {
        tiles += tile ? 1 : 0;
    }
    EXPECT_EQ(tiles, 63u);
    EXPECT_FLOAT_EQ(board->BoardViewData.SquareTileSize, 150.0f);
    for (const MergeItemModel& item : model.MergeItems) {
        ViewRef<IMergeItemFrame> frame;
        ASSERT_TRUE(board->TryGetMergeItem(item.ID, frame)) << item.ID;
        EXPECT_EQ(frame->Model().BoardPosition, item.BoardPosition);
        EXPECT_EQ(frame->RectTransform()->AnchoredPosition(), board->BoardViewData.CalculateMergeItemPosition(item.BoardPosition));
        EXPECT_NE(frame->SceneObject()->Name().Value().find(item.Configuration.TYPEID.Value() + "-" + item.ID.Value()),
                  std::string::npos);
        EXPECT_EQ(frame->CobWebImage()->GetSceneObject().ActiveSelf(), item.IsCobWebbed);
    }
    EXPECT_EQ(board->GetAllMergeItems().size(), model.MergeItems.size() + model.MergeItemHolder.size());
    Shoot("board_new_player");
}

// A new player's board has three free items in its fifth row: two first-tier tool boxes at (3,5)
// and (4,5) and a second-tier one at (5,5), beside a cob-webbed third-tier box (a creator) at
// (6,5). Rows 7 to 9 are empty. The sessions below play it through the drawn board.
constexpr const char* ToolBox2 = "ToolBoxMergeChain+ToolBoxMergeItem2";
constexpr const char* ToolBox3 = "ToolBoxMergeChain+ToolBoxMergeItem3";
constexpr const char* ExperienceStack1 = "ExperienceStackMergeChain+ExperienceStackMergeItem1";

class MergeBoardSessionTest : public Testing::MergeBoardScreen {
protected:
    // The first tool box onto its twin: the second-tier box takes (4,5) and (3,5) is free.
    void MergeTools() {
        driver.Drag(CellPoint(3, 5), CellPoint(4, 5), 8);
        RunFrames(60);
        ASSERT_TRUE(Board()->CurrentMergeBoard.IsPositionFree(BoardPosition(3, 5)));
        ASSERT_EQ(TypeAt(4, 5), ToolBox2);
    }
    // Then the two second-tier boxes: a creator of tier 3 at (5,5), selected.
    void MakeCreator() {
        MergeTools();
        driver.Drag(CellPoint(4, 5), CellPoint(5, 5), 8);
        RunFrames(60);
        ASSERT_EQ(TypeAt(5, 5), ToolBox3);
        ASSERT_TRUE(ItemAt(5, 5)->Model().IsCreator);
        ASSERT_FALSE(ItemAt(5, 5)->Model().IsCobWebbed);
    }
    std::string TypeAt(int x, int y) const {
        const auto frame = ItemAt(x, y);
        return frame ? frame->Model().Configuration.TYPEID.Value() : std::string();
    }
    // The second tap waits until the first one's selection has played out: a button takes no new
    // tap while its last one is still running.
    void TapTwice(Platform::Vector2 at) {
        driver.Tap(at);
        RunFrames(30);
        driver.Tap(at);
        RunFrames(60);
    }
    // A tap that acts on the item: the first tap on an unselected item only selects it.
    void TapToUse(int x, int y) {
        if (!(Board()->SelectedItem == ItemAt(x, y))) {
            driver.Tap(CellPoint(x, y));
            RunFrames(30);
        }
        driver.Tap(CellPoint(x, y));
        RunFrames(60);
    }
    std::size_t BoardItems() const { return Board()->CurrentMergeBoard.MergeItems.size(); }
    bool Played(SoundType sound) const { return std::find(sounds.begin(), sounds.end(), sound) != sounds.end(); }
};

// The load table: the saved board is used only once the first-time tutorial is done; a saved
// action queue's after-board builds the frames and the queue is deleted from the device.
TEST_F(MergeBoardSessionTest, LoadUsesTheSavedBoardOnlyAfterTheTutorial) {
    struct Case {
        int ftue;
        bool saved;
        bool queue;
        bool expectSaved;
    };
    const Case cases[] = {{0, true, false, false}, {1, false, false, false}, {1, true, false, true},
                          {0, false, false, false}, {1, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ftue " << c.ftue << " saved " << c.saved << " queue " << c.queue);
        Start(1);
        MergeTools();
        const MergeBoardModel written = SavedBoard();
        ASSERT_EQ(written.GetCurrentMergeItemCount(), 41);
        if (!c.saved) {
            Await(saving->DeleteSavedData("MetaMergeBoard", {}, true));
        }
        const Platform::String queueKey = Korvel::Services::MergeActionQueueModel::CreateId(written);
        if (c.queue) {
            MergeBoardModel after = written;
            std::vector<MergeItemModel> items = written.MergeItems.Vector();
            items.pop_back();
            after.MergeItems = Platform::Array<MergeItemModel>(items);
            Korvel::Services::MergeActionQueueModel queue;
            queue.SetId(queueKey);
            queue.MergeBoardAfterActionValidation = after;
            queue.MergeBoardBeforeActionValidation = written;
            Await(saving->SaveData(queue, {}, true));
        }
        Restart(c.ftue);
        const auto board = Board();
        const bool usedSaved =
            board->ValidatedMergeBoard.RandomSeed == written.RandomSeed && board->ValidatedMergeBoard.GetCurrentMergeItemCount() == 41;
        EXPECT_EQ(usedSaved, c.expectSaved);
        // Whatever was loaded, the frames show the board the show took from the database.
        EXPECT_EQ(board->GetAllMergeItems().size(), board->CurrentMergeBoard.MergeItems.size());
        if (c.queue) {
            EXPECT_FALSE(Await(saving->GetSavedData<Korvel::Services::MergeActionQueueModel>(queueKey, {})).HasValue());
        }
        Stop();
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            std::filesystem::remove_all(entry.path());
        }
    }
}

// Dropping decides by what is under the finger: an item beats a tile; the own cell, outside the
// board, the holder and an item of another type all bring the item back, and nothing is lost.
TEST_F(MergeBoardSessionTest, DropsBringTheItemBackUnlessAMoveOrMergeIsAccepted) {
    Start(1);
    MergeTools();
    sounds.clear();
    const auto toolbox = ItemAt(5, 5);
    ASSERT_TRUE(toolbox);
    const std::string id = toolbox->Model().ID.Value();
    const BoardPosition home(5, 5);
    const Platform::Vector2 holder = Testing::InputDriver::CenterOf(*Board()->GetMergeItemHolder()->RealSceneObject());
    for (const Platform::Vector2 drop : {CellPoint(5, 5) + Platform::Vector2(30, 30), Platform::Vector2(540, 1880), holder,
                                         CellPoint(6, 6)}) {
        SCOPED_TRACE(testing::Message() << "drop at " << drop.x << "," << drop.y);
        driver.Drag(CellPoint(5, 5), drop, 8);
        RunFrames(40);
        ViewRef<IMergeItemFrame> frame;
        ASSERT_TRUE(Board()->TryGetMergeItem(Platform::String(id), frame));
        EXPECT_EQ(frame->Model().BoardPosition, home);
        EXPECT_EQ(frame->RectTransform()->AnchoredPosition(), Board()->BoardViewData.CalculateMergeItemPosition(home));
        EXPECT_EQ(Board()->CurrentMergeBoard.GetMergeItemOrDefault(Platform::String(id)).Value().BoardPosition, home);
        EXPECT_EQ(BoardItems(), 41u);
    }
    // A drag that ends on a free cell moves the item there and saves it.
    driver.Drag(CellPoint(5, 5), CellPoint(3, 5), 8);
    RunFrames(40);
    EXPECT_EQ(Board()->CurrentMergeBoard.GetMergeItemOrDefault(Platform::String(id)).Value().BoardPosition, BoardPosition(3, 5));
    EXPECT_EQ(SavedBoard().GetMergeItemOrDefault(Platform::String(id)).Value().BoardPosition, BoardPosition(3, 5));
    EXPECT_EQ(ItemAt(3, 5)->RectTransform()->AnchoredPosition(),
              Board()->BoardViewData.CalculateMergeItemPosition(BoardPosition(3, 5)));
    EXPECT_TRUE(sounds.empty()) << "a move plays nothing";
}

// The scripted session through the drawn board: two merges, a move, a drop back, a spawn, an item
// from the holder claimed, a creator emptied onto its cooldown and skipped with gems; then a
// restart on the same folder shows the same items on the same cells.
TEST_F(MergeBoardSessionTest, ScriptedSessionSurvivesARestart) {
    Start(1);
    // Merge: the result is selected, with the tone of its tier.
    MergeTools();
    EXPECT_TRUE(Board()->SelectedItem == ItemAt(4, 5));
    EXPECT_EQ(sounds.back(), SoundType::RisingTone1);
    EXPECT_EQ(Board()->GetBoardFrame()->MergeInfoBoxFrame()->ItemLevelText()->Text(), "Level 2");
    driver.Drag(CellPoint(4, 5), CellPoint(5, 5), 8);
    RunFrames(60);
    EXPECT_EQ(TypeAt(5, 5), ToolBox3);
    EXPECT_EQ(sounds.back(), SoundType::RisingTone2);
    // Move the new creator to a free cell, then drop it back on its own cell.
    driver.Drag(CellPoint(5, 5), CellPoint(4, 7), 8);
    RunFrames(40);
    EXPECT_EQ(TypeAt(4, 7), ToolBox3);
    EXPECT_TRUE(Board()->CurrentMergeBoard.IsPositionFree(BoardPosition(5, 5)));
    driver.Drag(CellPoint(4, 7), CellPoint(4, 7) + Platform::Vector2(25, -25), 8);
    RunFrames(40);
    EXPECT_EQ(TypeAt(4, 7), ToolBox3);
    // Spawn: one item for one energy.
    const int32_t energy = Resource("QmEnergy");
    std::size_t items = BoardItems();
    TapToUse(4, 7);
    EXPECT_EQ(BoardItems(), items + 1);
    EXPECT_EQ(Resource("QmEnergy"), energy - 1);
    EXPECT_TRUE(Played(SoundType::CreatorSpawn));
    // A level-up puts an experience stack in the holder; a tap brings it onto the board.
    ASSERT_TRUE(Await(Board()->AddMergeItemsToHolder({Platform::String(ExperienceStack1)}, lifetime.Token())));
    RunFrames(5);
    const ViewRef<IMergeItemFrame> queued = Board()->GetMergeItemHolder()->MergeItem();
    ASSERT_TRUE(queued);
    driver.Tap(PointOf(queued));
    RunFrames(60);
    EXPECT_TRUE(Played(SoundType::HolderItemSpawn));
    const ViewRef<IMergeItemFrame> experience = ItemOfType(ExperienceStack1);
    ASSERT_TRUE(experience);
    EXPECT_FALSE(Board()->GetMergeItemHolder()->MergeItem());
    // Claim: the experience stack pays and leaves the board.
    const std::string experienceId = experience->Model().ID.Value();
    const int32_t xpBefore = database->GetSingletonOrDefault<Korvel::Models::PlayerModel>("Test").Experience;
    TapTwice(PointOf(experience));
    EXPECT_FALSE(Board()->CurrentMergeBoard.GetMergeItemOrDefault(Platform::String(experienceId)).HasValue());
    EXPECT_FALSE(SavedBoard().GetMergeItemOrDefault(Platform::String(experienceId)).HasValue());
    EXPECT_EQ(database->GetSingletonOrDefault<Korvel::Models::PlayerModel>("Test").Experience, xpBefore + 2);
    EXPECT_TRUE(Played(SoundType::ExperienceGain));
    // Empty the creator: it stays, on its cooldown, with the clock and the skip button.
    for (int taps = 0; taps < 12 && !ItemAt(4, 7)->Model().IsReloading(); ++taps) {
        TapToUse(4, 7);
    }
    const ViewRef<IMergeItemFrame> creator = ItemAt(4, 7);
    ASSERT_TRUE(creator->Model().IsReloading());
    EXPECT_TRUE(creator->ClockObject()->ActiveSelf());
    EXPECT_TRUE(Board()->SelectedItem == creator);
    const auto skip = Board()->GetBoardFrame()->MergeInfoBoxFrame()->ItemCooldownSkipButton();
    ASSERT_TRUE(skip->SceneObject()->IsActive());
    EXPECT_EQ(Board()->GetBoardFrame()->MergeInfoBoxFrame()->ItemCooldownSkipButtonText()->Text(),
              "5 <sprite name=\"QmGems\">");
    items = BoardItems();
    driver.Tap(CellPoint(4, 7));
    RunFrames(60);
    EXPECT_EQ(BoardItems(), items) << "a creator on its cooldown spawns nothing";
    Shoot("board_mid_game");
    const int32_t gems = Resource("QmGems");
    driver.Tap(Testing::InputDriver::CenterOf(*skip->RealSceneObject()));
    RunFrames(30);
    EXPECT_EQ(Resource("QmGems"), gems - 5);
    EXPECT_FALSE(ItemAt(4, 7)->Model().IsReloading());
    EXPECT_FALSE(ItemAt(4, 7)->ClockObject()->ActiveSelf());
    EXPECT_FALSE(SavedBoard().GetMergeItemOrDefault(creator->Model().ID).Value().IsReloading());
    EXPECT_TRUE(Played(SoundType::CreatorRefilled));

    const MergeBoardModel before = Board()->CurrentMergeBoard;
    EXPECT_EQ(SavedBoard().MergeItems.Vector(), before.MergeItems.Vector());
    Restart(1);
    ASSERT_EQ(BoardItems(), before.MergeItems.size());
    for (const MergeItemModel& item : before.MergeItems) {
        const ViewRef<IMergeItemFrame> frame = ItemAt(item.BoardPosition.X, item.BoardPosition.Y);
        ASSERT_TRUE(frame) << item.ID;
        EXPECT_EQ(frame->Model().ID, item.ID);
        EXPECT_EQ(frame->Model().Configuration.TYPEID, item.Configuration.TYPEID);
        EXPECT_EQ(frame->RectTransform()->AnchoredPosition(),
                  Board()->BoardViewData.CalculateMergeItemPosition(item.BoardPosition));
    }
}

// Without energy the creator offers a refill: confirming pays gems for a full bar and spawns
// nothing; without enough gems the store is opened instead; declining does nothing.
TEST_F(MergeBoardSessionTest, CreatorWithoutEnergyOffersARefill) {
    struct Case {
        int gems;
        bool confirm;
        int gemsAfter;
        int energyAfter;
        bool store;
    };
    const Case cases[] = {{25, true, 15, 100, false}, {9, true, 9, 0, true}, {25, false, 25, 0, false}};
    Start(1);
    MakeCreator();
    bool shot = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gems " << c.gems << " confirm " << c.confirm);
        SetResource("QmEnergy", 0);
        SetResource("QmGems", c.gems);
        footer->Pressed.clear();
        const std::size_t items = BoardItems();
        TapToUse(5, 5);
        const auto popup = Board()->OutOfEnergyConfirmationPopupController();
        ASSERT_TRUE(popup->IsShown());
        EXPECT_EQ(popup->LastContent, Korvel::Views::Engine::RefillEnergyContent(10, 100));
        // The same offer whatever the wallet holds.
        EXPECT_EQ(popup->GetView()->RefillAmountText()->Text(), "100 <sprite name=\"QmEnergy\">");
        EXPECT_EQ(popup->GetView()->RefillCostText()->Text(), "-10 <sprite name=\"QmGems\">");
        if (!shot) {
            Shoot("refill_popup");
            shot = true;
        }
        driver.TapOn(c.confirm ? "ConfirmButton" : "DeclineButton");
        RunFrames(60);
        EXPECT_FALSE(popup->IsShown());
        EXPECT_EQ(Resource("QmGems"), c.gemsAfter);
        EXPECT_EQ(Resource("QmEnergy"), c.energyAfter);
        EXPECT_EQ(BoardItems(), items);
        EXPECT_EQ(footer->Pressed, c.store ? std::vector<std::string>{"IQmStoreWindow"} : std::vector<std::string>{});
    }
}

// Gems paid for energy are a purchase: a kill right after it (what the folder holds in the frame the
// refill ends) finds the gems taken and the energy given, both or neither.
TEST_F(MergeBoardSessionTest, ARefillBoughtWithGemsIsOnTheDeviceAtOnce) {
    Start(1);
    MakeCreator();
    SetResource("QmEnergy", 0);
    SetResource("QmGems", 25);
    RunFor(Platform::TimeSpan::FromSeconds(2));
    TapToUse(5, 5);
    ASSERT_TRUE(Board()->OutOfEnergyConfirmationPopupController()->IsShown());
    driver.TapOn("ConfirmButton");
    for (int frame = 0; frame < 60 && Resource("QmEnergy") != 100; ++frame) {
        RunFrames(1);
    }
    ASSERT_EQ(Resource("QmEnergy"), 100);
    Platform::PreferenceStore onDisk(folder.Path());
    Korvel::Services::Engine::SavingService reader(std::make_shared<Korvel::Services::InMemoryDatabase>(logger), logger,
                                                   "Quellmark", onDisk);
    const auto saved = Await(reader.GetSavedData<Korvel::Models::PlayerModel>("PlayerModel", {}));
    ASSERT_TRUE(saved.HasValue());
    const auto gems = saved.Value().GetResource(Platform::String("QmGems"));
    const auto energy = saved.Value().GetResource(Platform::String("QmEnergy"));
    ASSERT_TRUE(gems.HasValue() && energy.HasValue());
    EXPECT_EQ(gems.Value().Amount, 15);
    EXPECT_EQ(energy.Value().Amount, 100);
}

// Two spawn requests at zero energy share the one offer on screen: one Confirm takes the price
// once and gives the refill once, and neither request spawns.
TEST_F(MergeBoardSessionTest, TwoRequestsWithoutEnergyShareOneRefill) {
    Start(1);
    MakeCreator();
    SetResource("QmEnergy", 0);
    SetResource("QmGems", 25);
    const auto creator = ItemAt(5, 5);
    const std::size_t items = BoardItems();
    auto first = creator->TrySpawnItem(creator, {});
    auto second = creator->TrySpawnItem(creator, {});
    RunFrames(60);
    const auto popup = Board()->OutOfEnergyConfirmationPopupController();
    ASSERT_TRUE(popup->IsShown());
    Platform::Ref<Platform::Transform> popups;
    ASSERT_TRUE(uiRoot->PopupsParent()->TryGetEngineTransform(popups));
    EXPECT_EQ(popups->ChildCount(), 1) << "one popup on screen";
    driver.TapOn("ConfirmButton");
    RunFrames(60);
    ASSERT_TRUE(first.IsCompleted());
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_FALSE(first.Result());
    EXPECT_FALSE(second.Result());
    EXPECT_FALSE(popup->IsShown()) << "no second offer follows";
    EXPECT_EQ(Resource("QmGems"), 15);
    EXPECT_EQ(Resource("QmEnergy"), 100);
    EXPECT_EQ(BoardItems(), items);
}

// Waits that overlap on one popup take turns: each gets the popup and an answer of its own.
TEST_F(MergeBoardSessionTest, OverlappingWaitsOnAPopupEachGetTheirOwnAnswer) {
    Start(1);
    const auto popup = Board()->OutOfEnergyConfirmationPopupController();
    auto first = popup->ShowAndWaitForConfirmation(Korvel::Views::Engine::RefillEnergyContent(10, 100), {});
    auto second = popup->ShowAndWaitForConfirmation(Korvel::Views::Engine::RefillEnergyContent(20, 200), {});
    RunFrames(60);
    ASSERT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->GetView()->RefillCostText()->Text(), "-10 <sprite name=\"QmGems\">");
    driver.TapOn("ConfirmButton");
    RunFrames(60);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_TRUE(first.Result());
    EXPECT_FALSE(second.IsCompleted()) << "the press answered the first wait only";
    ASSERT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->GetView()->RefillCostText()->Text(), "-20 <sprite name=\"QmGems\">");
    driver.TapOn("DeclineButton");
    RunFrames(60);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_FALSE(second.Result());
    EXPECT_FALSE(popup->IsShown());
}

// The guide bounces a pair once the board has been idle for four seconds on the merge window: a
// pass that reads 3.95 s leaves it off, one that reads 4.0 s switches it on. Before the
// first-time tutorial is done, or with another window on screen, it stays off.
TEST_F(MergeBoardSessionTest, GuideShowsOnceFourIdleSecondsHavePassed) {
    frameTime = Platform::TimeSpan::FromMilliseconds(50);
    Start(1);
    MergeTools();
    ASSERT_NE(Board()->Guide, nullptr);
    // Runs frames up to and including the next pass of the guide; answers how many it took.
    const auto nextPass = [this] {
        const int reads = footer->Reads;
        int frames = 0;
        while (footer->Reads == reads && frames < 100) {
            RunFrames(1);
            ++frames;
        }
        return frames;
    };
    const auto act = [this] {
        Board()->LastActionTime = Platform::DateTime::UtcNow();
        RunFor(Platform::TimeSpan::FromSeconds(0.3));
        ASSERT_FALSE(Board()->Guide->IsEffectOn());
    };
    nextPass();
    const int64_t period = nextPass() * 50;
    for (const auto& [idleMs, on] : {std::pair<int64_t, bool>{3950, false}, {4000, true}}) {
        SCOPED_TRACE(idleMs);
        act();
        nextPass();
        Board()->LastActionTime = Platform::DateTime::UtcNow() - Platform::TimeSpan::FromMilliseconds(idleMs - period);
        nextPass();
        EXPECT_EQ(Board()->Guide->IsEffectOn(), on);
    }
    EXPECT_TRUE(Board()->GuidedMergeItemFrame1);
    EXPECT_TRUE(Board()->GuidedMergeItemFrame2);
    // Another window on screen takes it away at the next pass; back on the board it shows again,
    // since the idle time kept growing.
    footer->ActiveWindow = "IQmStoreWindow";
    RunFor(Platform::TimeSpan::FromSeconds(0.2));
    EXPECT_FALSE(Board()->Guide->IsEffectOn());
    footer->ActiveWindow = "IQmMetaMergeWindow";
    RunFor(Platform::TimeSpan::FromSeconds(0.2));
    EXPECT_TRUE(Board()->Guide->IsEffectOn());
    // An unfinished first-time tutorial keeps it off however long the board is idle.
    preferences->SetInt("ftuecompleted", 0);
    RunFor(Platform::TimeSpan::FromSeconds(0.2));
    EXPECT_FALSE(Board()->Guide->IsEffectOn());
    RunFor(Platform::TimeSpan::FromSeconds(10));
    EXPECT_FALSE(Board()->Guide->IsEffectOn());
}

// Claims with content that names no whole amount are refused with the item's id in the log; the
// item stays on the board and nothing is paid.
TEST_F(MergeBoardSessionTest, ClaimWithABadAmountIsLoggedAndKeepsTheItem) {
    Start(1);
    MergeTools();
    MergeBoardModel saved = SavedBoard();
    const MergeItemConfigurationModel coins =
        database->GetOrDefault<MergeItemConfigurationModel>("CoinStackMergeChain+CoinStackMergeItem1", "Test");
    MergeItemModel broken = saved.CreateMergeItem(coins, false, 0, Platform::String(""), BoardPosition(3, 5));
    broken.Configuration.ClaimableRewardAmount = "lots";
    saved.MergeItems = Platform::Array<MergeItemModel>([&] {
        std::vector<MergeItemModel> items = saved.MergeItems.Vector();
        items.push_back(broken);
        return items;
    }());
    Await(saving->SaveData(saved, {}, true));
    Restart(1);
    ASSERT_TRUE(ItemAt(3, 5));
    const int32_t cash = Resource("QmCash");
    logger->Clear();
    TapTwice(CellPoint(3, 5));
    EXPECT_TRUE(Board()->CurrentMergeBoard.GetMergeItemOrDefault(broken.ID).HasValue());
    EXPECT_TRUE(SavedBoard().GetMergeItemOrDefault(broken.ID).HasValue());
    EXPECT_TRUE(ItemAt(3, 5));
    EXPECT_EQ(Resource("QmCash"), cash);
    bool named = false;
    for (const std::string& line : logger->Lines()) {
        named = named || line.find(broken.ID.Value()) != std::string::npos;
    }
    EXPECT_TRUE(named) << "the error names the item";
}

// Two taps on one creator in one frame with energy for one spawn spawn once; the second finds the
// energy spent and offers the refill.
TEST_F(MergeBoardSessionTest, TwoTapsInOneFrameSpawnOnlyWhatTheEnergyPays) {
    Start(1);
    MakeCreator();
    SetResource("QmEnergy", 1);
    const auto creator = ItemAt(5, 5);
    const std::size_t items = BoardItems();
    auto first = creator->TrySpawnItem(creator, {});
    auto second = creator->TrySpawnItem(creator, {});
    RunFrames(60);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_TRUE(first.Result());
    ASSERT_TRUE(Board()->OutOfEnergyConfirmationPopupController()->IsShown());
    driver.TapOn("DeclineButton");
    RunFrames(60);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_FALSE(second.Result());
    EXPECT_EQ(BoardItems(), items + 1);
    EXPECT_EQ(Resource("QmEnergy"), 0);
    EXPECT_EQ(SavedBoard().MergeItems.size(), items + 1);
}

// A merge onto an item that left the board in the same frame (a quest took it) is refused and the
// dragged item flies back.
TEST_F(MergeBoardSessionTest, MergeOntoAnItemTakenInTheSameFrameIsRefused) {
    Start(1);
    const auto tool = ItemAt(3, 5);
    const auto twin = ItemAt(4, 5);
    ASSERT_EQ(tool->Model().Configuration.TYPEID, twin->Model().Configuration.TYPEID);
    Board()->CurrentMergeBoard.RemoveMergeItem(twin->Model().ID);
    auto merge = tool->TryMerge(tool, twin, {});
    RunFrames(40);
    ASSERT_TRUE(merge.IsCompleted());
    EXPECT_FALSE(merge.Result());
    EXPECT_TRUE(Board()->CurrentMergeBoard.GetMergeItemOrDefault(tool->Model().ID).HasValue());
    EXPECT_EQ(TypeAt(3, 5), tool->Model().Configuration.TYPEID.Value());
    EXPECT_EQ(tool->RectTransform()->AnchoredPosition(), Board()->BoardViewData.CalculateMergeItemPosition(BoardPosition(3, 5)));
}

// The merge tone follows the merged tier: tiers 1 to 7 rise through the seven tones, tier 8 starts
// again, and a tier below 1 stays among them.
TEST(MergeBoardController, MergeToneFollowsTheMergedTier) {
    using Korvel::Views::Engine::MergeBoardController;
    const std::pair<int, SoundType> cases[] = {{1, SoundType::RisingTone1}, {2, SoundType::RisingTone2},
                                               {7, SoundType::RisingTone7}, {8, SoundType::RisingTone1},
                                               {0, SoundType::RisingTone7}};
    for (const auto& [tier, tone] : cases) {
        EXPECT_EQ(MergeBoardController::MergeTone(tier), tone) << tier;
    }
}

}  // namespace
