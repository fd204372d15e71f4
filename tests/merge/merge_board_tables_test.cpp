#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/is_null_or_default.h"
#include "merge_board_fixture.h"

namespace {

using namespace Testing::BoardItems;
using Korvel::Models::MergeBoardModel;
using Korvel::Models::MergeItemConfigurationModel;
using Korvel::Models::MergeItemModel;
using Korvel::Services::BoardPosition;
using Korvel::Services::SoundType;
using Korvel::Views::ViewRef;
using Korvel::Views::Engine::IMergeItemFrame;

constexpr const char* Mech2 = "MechanicsToolMergeChain+MechanicsToolMergeItem2";
constexpr const char* Mech3 = "MechanicsToolMergeChain+MechanicsToolMergeItem3";
constexpr const char* Mech5 = "MechanicsToolMergeChain+MechanicsToolMergeItem5";
constexpr const char* Mech7 = "MechanicsToolMergeChain+MechanicsToolMergeItem7";
constexpr const char* Part1 = "CarPartMergeChain+CarPartMergeItem1";

using Placed = Testing::MergeBoardScreen::Placed;

// Every cell not named, filled with cob-webbed car parts: a board with no room left.
std::vector<Placed> FillRest(std::vector<Placed> placed, std::vector<BoardPosition> keepFree = {}) {
    for (int y = 1; y <= 9; ++y) {
        for (int x = 1; x <= 7; ++x) {
            const bool taken = std::any_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.x == x && p.y == y; });
            const bool free = std::find(keepFree.begin(), keepFree.end(), BoardPosition(x, y)) != keepFree.end();
            if (!taken && !free) {
                placed.push_back({Part1, x, y, true});
            }
        }
    }
    return placed;
}

// The board of a returning player, crafted item by item, played through the drawn board.
class MergeBoardTableTest : public Testing::MergeBoardScreen {
protected:
    std::size_t BoardItems() const { return Board()->CurrentMergeBoard.MergeItems.size(); }
    std::string TypeAt(int x, int y) const {
        const auto frame = ItemAt(x, y);
        return frame ? frame->Model().Configuration.TYPEID.Value() : std::string();
    }
    bool Played(SoundType sound) const { return std::find(sounds.begin(), sounds.end(), sound) != sounds.end(); }
    bool Active(const Platform::Ref<Platform::Ui::Image>& image) const {
        return image && image->GetSceneObject().ActiveSelf();
    }
    bool SkipShown() const {
        return Board()->GetBoardFrame()->MergeInfoBoxFrame()->ItemCooldownSkipButton()->SceneObject()->IsActive();
    }
    void Select(int x, int y) {
        if (!(Board()->SelectedItem == ItemAt(x, y))) {
            driver.Tap(CellPoint(x, y));
            RunFrames(30);
        }
    }
    // Selects the item if it is not yet, then taps it once more: the tap that acts.
    void Use(int x, int y) {
        Select(x, y);
        driver.Tap(CellPoint(x, y));
        RunFrames(60);
    }
    void Drag(int fromX, int fromY, int toX, int toY) {
        driver.Drag(CellPoint(fromX, fromY), CellPoint(toX, toY), 8);
        RunFrames(60);
    }
    bool Sent(const std::string& event) const {
        return std::any_of(analytics->events.begin(), analytics->events.end(),
                           [&](const auto& entry) { return entry.first == event; });
    }
};

// A creator's tap, by the energy, the room on the board and the creator's state. Without energy the
// refill is offered (declined here) before the board is asked; a creator still cooling down does
// nothing; one whose cooldown is over reloads and spawns in the same tap.
TEST_F(MergeBoardTableTest, SpawnOutcomeFollowsEnergyRoomAndCreatorState) {
    enum class State { Full, Cooling, Cooled };
    struct Case {
        bool boardFull;
        State state;
        bool offerWithoutEnergy;
        bool spawnsWithEnergy;
    };
    const Case cases[] = {
        {false, State::Full, true, true},   {false, State::Cooling, false, false}, {false, State::Cooled, true, true},
        {true, State::Full, true, false},   {true, State::Cooling, false, false},  {true, State::Cooled, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "full board " << c.boardFull << " state " << static_cast<int>(c.state));
        Placed creator{Creator, 4, 5};
        if (c.state == State::Cooling) {
            creator.reloadIn = 60;
        } else if (c.state == State::Cooled) {
            creator.reloadIn = -5;
        }
        StartWithBoard(c.boardFull ? FillRest({creator}) : std::vector<Placed>{creator});
        const std::size_t items = BoardItems();

        SetResource("QmEnergy", 0);
        Use(4, 5);
        const auto popup = Board()->OutOfEnergyConfirmationPopupController();
        EXPECT_EQ(popup->IsShown(), c.offerWithoutEnergy);
        if (popup->IsShown()) {
            driver.TapOn("DeclineButton");
            RunFrames(60);
        }
        EXPECT_EQ(BoardItems(), items);

        SetResource("QmEnergy", 5);
        sounds.clear();
        const Platform::DateTime before = Board()->LastActionTime;
        Use(4, 5);
        EXPECT_FALSE(popup->IsShown());
        EXPECT_EQ(BoardItems(), items + (c.spawnsWithEnergy ? 1 : 0));
        EXPECT_EQ(Resource("QmEnergy"), c.spawnsWithEnergy ? 4 : 5);
        EXPECT_EQ(Played(SoundType::CreatorSpawn), c.spawnsWithEnergy);
        EXPECT_EQ(SavedBoard().MergeItems.size(), BoardItems());
        EXPECT_EQ(Board()->LastActionTime != before, c.spawnsWithEnergy);
        if (c.spawnsWithEnergy) {
            // The new item lands on the free cell closest to the creator.
            const MergeItemModel spawned = Board()->CurrentMergeBoard.MergeItems.Vector().back();
            EXPECT_EQ(std::abs(spawned.BoardPosition.X - 4) + std::abs(spawned.BoardPosition.Y - 5), 1);
            EXPECT_EQ(Board()->GetMergeItem(spawned.ID)->RectTransform()->AnchoredPosition(),
                      Board()->BoardViewData.CalculateMergeItemPosition(spawned.BoardPosition));
        }
        Stop();
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            std::filesystem::remove_all(entry.path());
        }
    }
}

// The last item of a creator with a cooldown leaves it on the board, cooling down, with its clock.
TEST_F(MergeBoardTableTest, CreatorsLastItemStartsItsCooldown) {
    StartWithBoard({{Creator, 4, 5}});
    const std::size_t contents = ItemAt(4, 5)->Model().ContainsItemIds.size();
    ASSERT_GT(contents, 0u);
    for (std::size_t i = 0; i < contents; ++i) {
        Use(4, 5);
    }
    EXPECT_EQ(BoardItems(), 1 + contents);
    const auto creator = ItemAt(4, 5);
    EXPECT_TRUE(creator->Model().IsReloading());
    EXPECT_TRUE(creator->ClockObject()->ActiveSelf());
    EXPECT_TRUE(Sent("CreatorGoesOnCooldown"));
    EXPECT_TRUE(SkipShown());
    // Once the cooldown has run out the clock goes and the creator refills with its sound.
    sounds.clear();
    frameTime = Platform::TimeSpan::FromMilliseconds(250);
    RunFor(Platform::TimeSpan::FromSeconds(125));
    EXPECT_FALSE(creator->ClockObject()->ActiveSelf());
    EXPECT_TRUE(Played(SoundType::CreatorRefilled));
    EXPECT_FALSE(SkipShown());
}

// A claim pays its reward with the reward's own sound, and the item leaves the board and the save.
TEST_F(MergeBoardTableTest, ClaimsPayTheirReward) {
    struct Case {
        const char* type;
        const char* resource;  // "EX": experience
        int amount;
        SoundType sound;
    };
    const Case cases[] = {{Experience1, "EX", 2, SoundType::ExperienceGain},
                          {Energy1, "QmEnergy", 2, SoundType::CollectResourceEnergy},
                          {Coin1, "QmCash", 5, SoundType::CollectResourceCash},
                          {Gem1, "QmGems", 1, SoundType::CollectResourceGems}};
    std::vector<Placed> placed;
    for (int i = 0; i < 4; ++i) {
        placed.push_back({cases[i].type, 2 + i, 4});
    }
    StartWithBoard(placed);
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.type);
        const auto amount = [&] {
            return std::string(c.resource) == "EX"
                       ? database->GetSingletonOrDefault<Korvel::Models::PlayerModel>("Test").Experience
                       : Resource(c.resource);
        };
        const int32_t before = amount();
        const Platform::String id = ItemAt(2 + i, 4)->Model().ID;
        sounds.clear();
        Use(2 + i, 4);
        EXPECT_EQ(amount(), before + c.amount);
        EXPECT_EQ(sounds, std::vector<SoundType>{c.sound});
        EXPECT_FALSE(ItemAt(2 + i, 4));
        EXPECT_FALSE(Board()->CurrentMergeBoard.GetMergeItemOrDefault(id).HasValue());
        EXPECT_FALSE(SavedBoard().GetMergeItemOrDefault(id).HasValue());
        EXPECT_FALSE(Board()->SelectedItem) << "a claim clears the info box";
    }
    EXPECT_TRUE(Sent("ExperienceItemClaim"));
}

// The skip button shows only for a creator still cooling down; paying for it takes exactly its
// price, and one gem short opens the store and skips nothing.
TEST_F(MergeBoardTableTest, CooldownSkipShowsForACoolingCreatorAndCostsItsPrice) {
    StartWithBoard({{Creator, 1, 2, false, 60}, {Mech1, 2, 2}, {Creator, 3, 2}, {Creator, 4, 2, false, -5},
                    {Creator, 5, 2, false, 60}});
    struct Visibility {
        int x;
        bool shown;
    };
    for (const Visibility& v : {Visibility{1, true}, {2, false}, {3, false}, {4, false}, {5, true}}) {
        SCOPED_TRACE(v.x);
        Select(v.x, 2);
        EXPECT_EQ(SkipShown(), v.shown);
    }
    const auto skip = [this] {
        driver.Tap(Testing::InputDriver::CenterOf(
            *Board()->GetBoardFrame()->MergeInfoBoxFrame()->ItemCooldownSkipButton()->RealSceneObject()));
        RunFrames(40);
    };
    // One gem short.
    SetResource("QmGems", 4);
    Select(5, 2);
    skip();
    EXPECT_EQ(Resource("QmGems"), 4);
    EXPECT_TRUE(ItemAt(5, 2)->Model().IsReloading());
    EXPECT_EQ(footer->Pressed, std::vector<std::string>{"IQmStoreWindow"});
    const std::vector<std::string> lines = logger->Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Not enough hard currency to skip cooldown, cost 5, current amount 4") != std::string::npos;
    }));
    // Exactly the price.
    SetResource("QmGems", 5);
    Select(1, 2);
    sounds.clear();
    skip();
    EXPECT_EQ(Resource("QmGems"), 0);
    EXPECT_FALSE(ItemAt(1, 2)->Model().IsReloading());
    EXPECT_FALSE(ItemAt(1, 2)->ClockObject()->ActiveSelf());
    EXPECT_FALSE(SkipShown());
    EXPECT_TRUE(Played(SoundType::CreatorRefilled));
    EXPECT_FALSE(SavedBoard().GetMergeItemOrDefault(ItemAt(1, 2)->Model().ID).Value().IsReloading());
    // The refilled creator spawns at once.
    Use(1, 2);
    EXPECT_EQ(BoardItems(), 6u);
}

// The pair the guide bounces: the first pair in board order of equal, mergeable items that are not
// both cob-webbed, not walled in and not in the holder.
TEST_F(MergeBoardTableTest, HintPairIsTheFirstQualifyingPairInBoardOrder) {
    using Cells = std::pair<BoardPosition, BoardPosition>;
    struct Case {
        const char* name;
        std::vector<Placed> board;
        std::vector<const char*> holder;
        std::optional<Cells> pair;
    };
    // A cob-webbed tool walled in at (4,4) by cob-webbed parts on its four sides.
    const std::vector<Placed> walledIn = {
        {Mech1, 1, 1}, {Mech1, 4, 4, true}, {Part1, 3, 4, true}, {Part1, 5, 4, true}, {Part1, 4, 3, true}, {Part1, 4, 5, true}};
    const Case cases[] = {
        {"only B and C", {{Coin1, 1, 1}, {Mech1, 3, 1}, {Mech1, 5, 1}}, {}, Cells{{3, 1}, {5, 1}}},
        {"A and B both cob-webbed", {{Mech1, 1, 1, true}, {Mech1, 3, 1, true}, {Mech1, 5, 1}}, {}, Cells{{1, 1}, {5, 1}}},
        {"two cob-webbed", {{Mech1, 1, 1, true}, {Mech1, 3, 1, true}}, {}, std::nullopt},
        {"cob-webbed first", {{Mech1, 1, 1, true}, {Mech1, 3, 1}}, {}, Cells{{1, 1}, {3, 1}}},
        {"cob-webbed second", {{Mech1, 1, 1}, {Mech1, 3, 1, true}}, {}, Cells{{1, 1}, {3, 1}}},
        {"top tier", {{Mech7, 1, 1}, {Mech7, 3, 1}}, {}, std::nullopt},
        {"twin in the holder", {{Mech1, 1, 1}}, {Mech1}, std::nullopt},
        {"twin walled in", walledIn, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithBoard(c.board, c.holder);
        ViewRef<IMergeItemFrame> first;
        ViewRef<IMergeItemFrame> second;
        const bool found = Board()->GetAnyMergableItemSet(first, second);
        ASSERT_EQ(found, c.pair.has_value());
        if (found) {
            EXPECT_EQ(first->Model().BoardPosition, c.pair->first);
            EXPECT_EQ(second->Model().BoardPosition, c.pair->second);
        }
        Stop();
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            std::filesystem::remove_all(entry.path());
        }
    }
}

// A merge whose result is of tier 5 adds an experience stack, flown from the merge cell to the
// closest free cell (the first column first), or, on a full board, to the dragged item's old cell;
// a merge to tier 3 adds none. Each merge plays the tone of the merged tier.
TEST_F(MergeBoardTableTest, MergeToTierFiveAddsAnExperienceStack) {
    struct Case {
        const char* name;
        const char* type;
        bool boardFull;
        std::optional<BoardPosition> experience;
        SoundType tone;
    };
    const Case cases[] = {{"tier 4, room", Mech4, false, BoardPosition(1, 1), SoundType::RisingTone4},
                          {"tier 4, full board", Mech4, true, BoardPosition(5, 1), SoundType::RisingTone4},
                          {"tier 2", Mech2, false, std::nullopt, SoundType::RisingTone2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Placed> pair = {{c.type, 5, 1}, {c.type, 2, 1}};
        StartWithBoard(c.boardFull ? FillRest(pair) : pair);
        const std::size_t items = BoardItems();
        sounds.clear();
        Drag(5, 1, 2, 1);
        EXPECT_EQ(TypeAt(2, 1), c.type == Mech4 ? Mech5 : Mech3);
        EXPECT_EQ(sounds.back(), c.tone);
        EXPECT_EQ(BoardItems(), items - 1 + (c.experience ? 1 : 0));
        if (c.experience) {
            const auto stack = ItemAt(c.experience->X, c.experience->Y);
            ASSERT_TRUE(stack);
            EXPECT_EQ(stack->Model().Configuration.TYPEID, Experience1);
            EXPECT_EQ(stack->RectTransform()->AnchoredPosition(),
                      Board()->BoardViewData.CalculateMergeItemPosition(*c.experience));
            EXPECT_TRUE(SavedBoard().GetMergeItemOrDefault(stack->Model().ID).HasValue());
        }
        Stop();
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            std::filesystem::remove_all(entry.path());
        }
    }
}

// Merging onto a cob-webbed target frees its four orthogonal neighbours from their boxes; the
// diagonal ones, 1.41 cells away, stay walled in.
TEST_F(MergeBoardTableTest, MergeOntoACobWebRevealsTheFourNeighboursOnly) {
    // Everything is cob-webbed but the dragged tool in the corner; (4,5) is empty, so the target
    // at (4,4) is not walled in and can be merged onto.
    StartWithBoard(FillRest({{Mech1, 1, 9}, {Mech1, 4, 4, true}}, {BoardPosition(4, 5)}));
    const auto boxed = [this](int x, int y) { return Active(ItemAt(x, y)->BoxedInImage()); };
    for (const auto& [x, y] : {std::pair{3, 4}, {5, 4}, {4, 3}, {3, 3}, {5, 3}}) {
        ASSERT_TRUE(boxed(x, y)) << x << "," << y;
    }
    Drag(1, 9, 4, 4);
    EXPECT_EQ(TypeAt(4, 4), Mech2);
    EXPECT_FALSE(ItemAt(4, 4)->Model().IsCobWebbed);
    for (const auto& [x, y, walled] : {std::tuple{3, 4, false}, {5, 4, false}, {4, 3, false}, {3, 3, true}, {5, 3, true}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(boxed(x, y), walled);
        EXPECT_EQ(Active(ItemAt(x, y)->ItemImage()), !walled);
    }
    EXPECT_TRUE(Sent("UnlockCobWebItem"));
}

// The creator-full finger is a hint between the first-time tutorial and the later one, for a full
// creator on the board only.
TEST_F(MergeBoardTableTest, CreatorFullFingerShowsBetweenTheTwoTutorials) {
    const auto finger = [](const ViewRef<IMergeItemFrame>& frame) {
        const auto concrete = frame.template As<Korvel::Views::Engine::MergeItemFrame>();
        return concrete->CreatorFullFingerImageField->GetSceneObject().ActiveSelf();
    };
    struct Case {
        int tutorial;
        bool onBoard;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.tutorial);
        StartWithBoard({{Creator, 2, 2}, {Creator, 3, 2, false, 60}}, {Creator}, c.tutorial);
        // The finger waits ten quiet seconds before it shows; the wait begins again here.
        Board()->UpdateCreatorItemVisual(ItemAt(2, 2), true, {});
        RunFor(Platform::TimeSpan::FromSeconds(9.9));
        EXPECT_FALSE(finger(ItemAt(2, 2)));
        RunFor(Platform::TimeSpan::FromSeconds(0.2));
        EXPECT_EQ(finger(ItemAt(2, 2)), c.onBoard);
        EXPECT_FALSE(finger(ItemAt(3, 2))) << "an emptied creator is not full";
        EXPECT_FALSE(finger(Board()->GetMergeItemHolder()->MergeItem())) << "nor is one in the holder";
        Stop();
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            std::filesystem::remove_all(entry.path());
        }
    }
    // Before the first-time tutorial is done the board is a new one; its full creator shows none.
    Start(0);
    preferences->SetInt("tutorialcompleted", 0);
    const auto creator = ItemAt(6, 5);
    ASSERT_TRUE(creator->Model().IsCreatorFull());
    EXPECT_FALSE(finger(creator));
}

// A tap on an item tries select, then the holder, then spawning, then collecting, and stops at the
// first that answers true.
TEST_F(MergeBoardTableTest, TapFallsThroughUntilACallbackAccepts) {
    Start(1);
    const auto frame = ItemAt(3, 5);
    std::vector<std::string> calls;
    for (int accepting = 0; accepting <= 4; ++accepting) {
        SCOPED_TRACE(accepting);
        calls.clear();
        const auto answer = [&](const char* name, int index) {
            calls.push_back(name);
            return Platform::FromResult(index == accepting);
        };
        frame->TrySelectItem = [&](ViewRef<IMergeItemFrame>, bool, Platform::CancellationToken) { return answer("select", 0); };
        frame->TryMoveFromHolder = [&](ViewRef<IMergeItemFrame>, Platform::CancellationToken) { return answer("holder", 1); };
        frame->TrySpawnItem = [&](ViewRef<IMergeItemFrame>, Platform::CancellationToken) { return answer("spawn", 2); };
        frame->TryCollectItem = [&](ViewRef<IMergeItemFrame>, Platform::CancellationToken) { return answer("collect", 3); };
        driver.Tap(CellPoint(3, 5));
        RunFrames(10);
        const std::vector<std::string> all = {"select", "holder", "spawn", "collect"};
        EXPECT_EQ(calls, std::vector<std::string>(all.begin(), all.begin() + std::min(accepting + 1, 4)));
    }
}

// The selection marker: a tap shows it on the item, a tap elsewhere moves it there, a drag hides
// it, and a drop back on the own cell selects again.
TEST_F(MergeBoardTableTest, SelectionMarkerFollowsTapsAndHidesWhileDragging) {
    Start(1);
    const auto board = Board()->GetBoardFrame().template As<Korvel::Views::Engine::MergeBoardFrame>();
    const auto marker = board->SelectionIndicatorField;
    const auto shownOn = [&](int x, int y) {
        const Platform::Vector3 at = marker->Position();
        const Platform::Vector3 item = ItemAt(x, y)->RectTransform()->Position();
        return board->SelectionIndicatorVisible && marker->LocalScale().x > 0.99f && at.x == item.x && at.y == item.y;
    };
    EXPECT_FALSE(board->SelectionIndicatorVisible) << "the start clears the info box";
    driver.Tap(CellPoint(3, 5));
    RunFrames(30);
    EXPECT_TRUE(shownOn(3, 5));
    driver.Tap(CellPoint(5, 5));
    RunFrames(30);
    EXPECT_TRUE(shownOn(5, 5));
    driver.Press(CellPoint(4, 5));
    for (int i = 1; i <= 4; ++i) {
        driver.Move(CellPoint(4, 5) + Platform::Vector2(0, 40.0f * i));
    }
    RunFrames(20);
    EXPECT_FALSE(board->SelectionIndicatorVisible);
    EXPECT_LT(marker->LocalScale().x, 0.01f);
    EXPECT_TRUE(Board()->SelectedItem == ItemAt(4, 5)) << "dragging selects";
    driver.Move(CellPoint(4, 5));
    driver.Release();
    RunFrames(40);
    EXPECT_TRUE(shownOn(4, 5));
}

// A save resynchronises the frames with the saved board: frames of items that stayed are the same
// frames, a new holder item gets one, and a removed item's frame goes.
TEST_F(MergeBoardTableTest, ResyncKeepsTheFramesOfItemsThatStay) {
    Start(1);
    std::map<std::string, ViewRef<IMergeItemFrame>> before;
    for (const auto& frame : Board()->GetAllMergeItems()) {
        before[frame->Model().ID.Value()] = frame;
    }
    ASSERT_TRUE(Await(Board()->AddMergeItemsToHolder({Platform::String(Experience1), Platform::String(Coin1)},
                                                     lifetime.Token())));
    const Platform::String removed = ItemAt(1, 6)->Model().ID;
    ASSERT_TRUE(Await(Board()->RemoveMergeItem(removed, lifetime.Token())));
    RunFrames(5);
    std::size_t kept = 0;
    for (const auto& frame : Board()->GetAllMergeItems()) {
        const auto old = before.find(frame->Model().ID.Value());
        if (old != before.end()) {
            EXPECT_TRUE(old->second == frame) << "a new frame for " << old->first;
            ++kept;
        }
    }
    EXPECT_EQ(kept, before.size() - 1);
    EXPECT_FALSE(Board()->DoesMergeItemExist(removed));
    EXPECT_FALSE(before.at(removed.Value())) << "the removed item's frame is gone";
    const auto shown = Board()->GetMergeItemHolder()->MergeItem();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Model().Configuration.TYPEID, Experience1);
    EXPECT_TRUE(shown->RealSceneObject()->ActiveSelf());
    EXPECT_EQ(Board()->GetAllMergeItems().size(), before.size() - 1 + 2);
}

// A holder item tapped onto the board plays as a board item from then on, through every later
// resync: dragged onto its twin it merges, and a tap on it never takes another item from the holder.
TEST_F(MergeBoardTableTest, AHolderItemPlacedOnTheBoardPlaysAsABoardItem) {
    StartWithBoard({{Mech1, 2, 2}}, {Mech1, Mech1, Mech1});
    const auto first = Board()->GetMergeItemHolder()->MergeItem();
    ASSERT_TRUE(first);
    const Platform::String placed = first->Model().ID;
    driver.Tap(PointOf(first));
    RunFrames(60);
    ASSERT_EQ(Board()->CurrentMergeBoard.MergeItemHolder.size(), 2u);
    const BoardPosition cell = Board()->GetMergeItem(placed)->Model().BoardPosition;
    ASSERT_FALSE(cell == BoardPosition(2, 2));

    Use(cell.X, cell.Y);
    EXPECT_EQ(Board()->CurrentMergeBoard.MergeItemHolder.size(), 2u) << "a board item takes nothing from the holder";
    Drag(cell.X, cell.Y, 2, 2);
    EXPECT_EQ(TypeAt(2, 2), Mech2);
    EXPECT_EQ(SavedBoard().MergeItems.size(), 1u);
}

// An item taken off the board while the player drags it (another screen removed it) ends the drag
// without a trace: nothing is moved onto its cell, and the next drag of another item works.
TEST_F(MergeBoardTableTest, ItemRemovedMidDragLeavesTheBoardConsistent) {
    Start(1);
    const Platform::String id = ItemAt(3, 5)->Model().ID;
    driver.Press(CellPoint(3, 5));
    for (int i = 1; i <= 4; ++i) {
        driver.Move(CellPoint(3, 5) + Platform::Vector2(0, 60.0f * i));
    }
    ASSERT_TRUE(Await(Board()->RemoveMergeItem(id, lifetime.Token())));
    RunFrames(2);
    driver.Move(CellPoint(3, 7));
    driver.Release();
    RunFrames(40);
    EXPECT_FALSE(Board()->DoesMergeItemExist(id));
    EXPECT_FALSE(Board()->CurrentMergeBoard.GetMergeItemOrDefault(id).HasValue());
    EXPECT_FALSE(SavedBoard().GetMergeItemOrDefault(id).HasValue());
    EXPECT_TRUE(Board()->CurrentMergeBoard.IsPositionFree(BoardPosition(3, 7)));
    EXPECT_EQ(Board()->GetAllMergeItems().size(), BoardItems());
    // The other tool box still moves.
    Drag(4, 5, 3, 7);
    EXPECT_EQ(TypeAt(3, 7), "ToolBoxMergeChain+ToolBoxMergeItem1");
    EXPECT_EQ(SavedBoard().MergeItems.size(), BoardItems());
}

}  // namespace
