// The shipped content played from a new board to the last quest by a greedy player, with the real
// merge, quest and player services on the manual clock. Creator contents are drawn unseeded, so each
// run of a seed plays differently: the content has to hold whatever the draws give.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/merge_service.h"
#include "content/engine_addressable_asset_service.h"
#include "platform/engine/addressables.h"
#include "progression/merge_quest_configurations.h"
#include "progression/merge_quest_service.h"
#include "progression/progression_fixture.h"
#include "support/merge_service_doubles.h"

namespace {

using Korvel::Models::LevelUpData;
using Korvel::Models::MergeBoardModel;
using Korvel::Models::MergeItemConfigurationModel;
using Korvel::Models::MergeItemModel;
using Korvel::Models::MergeQuestCompleteData;
using Korvel::Services::BoardPosition;

// Outcome of one game. Stuck holds the reason the game ended early and stays empty when all quests
// were completed; Finished is derived from it.
struct Playthrough {
    bool Finished = false;
    // Rounds in which the player did something; rounds spent waiting are not counted.
    int Actions = 0;
    double Hours = 0;
    int Level = 0;
    int CarsRestored = 0;
    std::string Stuck;
};

// The part of a type id before the '+', which items of one chain share: "Wheel+3" gives "Wheel".
// Without a '+', find returns npos and the whole id comes back.
std::string ChainOf(const Platform::String& typeId) {
    const std::string& text = typeId.Value();
    return text.substr(0, text.find('+'));
}

// Plays one game per seed. Play asks the move methods in a fixed order for one action a round and
// lets time pass when none applies. Each move method returns true when it changed the game, and
// the player trusts that to count an action. The board member is the live state, the database
// holds a copy of it, and the quest service reports back through the listeners set up in NewGame.
class ContentPlaythroughTest : public Testing::ProgressionFixture, public ::testing::WithParamInterface<int32_t> {
protected:
    // Ends a game that keeps finding moves without getting nearer to the last quest.
    static constexpr int MaxActions = 6000;
    static constexpr const char* Energy = "QmEnergy";

    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};
    std::shared_ptr<Korvel::Models::Engine::PlayerConfiguration> playerAsset;
    std::shared_ptr<Korvel::Models::Engine::MergeQuestConfigurations> questAsset;
    // Configurations by type id. Lookups use at(), so an id that the chains do not define throws
    // instead of adding an empty entry. References into the map stay valid while the board
    // changes.
    std::map<std::string, MergeItemConfigurationModel> types;
    std::shared_ptr<Korvel::Services::MergeService> merge;
    std::shared_ptr<Korvel::Services::MergeQuestService> quests;
    // The two subscriptions differ in type; a shared_ptr to void holds both and still destroys
    // each one properly.
    std::vector<std::shared_ptr<void>> subscriptions;
    MergeBoardModel board;
    // Creator id to the moment its cooldown ends. Spawn adds an entry when a creator runs empty,
    // and RefreshCreators removes it after the refill.
    std::map<std::string, Platform::DateTime> reloadEnds;
    int carsRestored = 0;

    void SetUp() override {
        ProgressionFixture::SetUp();
        auto shipped = std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);
        playerAsset = Await(shipped->LoadAsset<Korvel::Models::Engine::PlayerConfiguration>("PlayerConfiguration",
                                                                                            none));
        questAsset = Await(shipped->LoadAsset<Korvel::Models::Engine::MergeQuestConfigurations>(
            "MergeQuestConfigurations", none));
        // A fatal check, because the lines below dereference both assets.
        ASSERT_TRUE(playerAsset && questAsset);
        // The shipped assets go into the fixture's asset table before NewGame builds the services,
        // so these play by the shipped content.
        assets->Assets["PlayerConfiguration"] = playerAsset;
        assets->Assets["MergeQuestConfigurations"] = questAsset;
        for (const auto& chain : playerAsset->MergeChainConfigurations) {
            for (const auto& type : chain.MergeChain) {
                types.emplace(type.TYPEID.Value(), type);
            }
        }
    }

    // A new game on a new board built from `seed`, as the environment and the board controller start it.
    void NewGame(int32_t seed) {
        subscriptions.clear();
        reloadEnds.clear();
        carsRestored = 0;
        Build();
        // The board and chain configurations are in the database before the merge service is built
        // and anything is synchronised.
        Await(database->Upsert(playerAsset->MergeBoardConfiguration, none, "test"));
        for (const auto& chain : playerAsset->MergeChainConfigurations) {
            std::vector<Korvel::Shared::ModelBox> records;
            // Boxing lets the flattened records of a chain go to the database in one call.
            for (const auto& record : chain.Flatten()) {
                records.emplace_back(record);
            }
            Await(database->UpsertUnsafe(Platform::Enumerable<Korvel::Shared::ModelBox>::From(std::move(records)),
                                         none, "test"));
        }
        merge = std::make_shared<Korvel::Services::MergeService>(
            std::make_shared<Korvel::Services::ServiceDependencies>(
                "1.0.0", database, std::make_shared<Korvel::Services::InMemoryCache>(logger), logger, analytics),
            Korvel::Services::NetworkConfig::CreateDefaultWithHost("", "", nullptr),
            std::make_shared<Testing::LocalBackendDatabase>(database));
        quests = std::make_shared<Korvel::Services::MergeQuestService>(assets, saving, logger, analytics, database,
                                                                       merge, player);
        // Player side first, then the quests, whose service was given the player and merge
        // services.
        Synchronize();
        ASSERT_TRUE(Await(quests->SynchronizeWithServers(game->Token())));

        std::vector<MergeItemConfigurationModel> initial;
        for (const auto& entry : playerAsset->MergeBoardConfiguration.InitialBoardItems) {
            initial.push_back(types.at(entry.TYPEID.Value()));
        }
        board = MergeBoardModel(MergeBoardModel::MetaMergeBoard, playerAsset->MergeBoardConfiguration, seed, initial);
        Save();

        // What the board controller and the meta menu do with the two events. The board lives here, as
        // in the board controller; it is saved when a service reads it.
        subscriptions.push_back(quests->SubscribeToMergeQuestCompletedEvent(
            Korvel::Views::Listener<MergeQuestCompleteData>([this](MergeQuestCompleteData data, Platform::CancellationToken) {
                for (const auto& removed : data.RemovedItems) {
                    board.RemoveMergeItem(removed.ID);
                }
                ToHolder(data.MergeQuestConfiguration.RewardMergeItemId);
                carsRestored += data.MergeQuestConfiguration.CompletesCar ? 1 : 0;
                // No animation plays here, so the listener reports its end at once; code awaiting
                // this source would otherwise wait for good.
                data.QuestAnimationCompleteTaskCompletionSource.TrySetResult(true);
                return Platform::FromResult(true);
            })));
        subscriptions.push_back(player->SubscribeToLevelUpEvent(
            Korvel::Views::Listener<LevelUpData>([this](LevelUpData data, Platform::CancellationToken) {
                for (const auto& reward : data.RewardMergeItemIds) {
                    ToHolder(reward);
                }
                return Platform::FromResult(true);
            })));
    }

    // The stored board falls behind with every move, so this has to run before a service reads it.
    void Save() { Await(database->Upsert(board, none, "Playthrough")); }
    void ToHolder(const Platform::String& typeId) {
        // A quest or level may give no item; an empty id is passed over instead of failing the
        // lookup.
        if (!typeId.IsNullOrEmpty()) {
            board.AddMergeItemToHolder(board.CreateMergeItem(types.at(typeId.Value()), false, 0, "", BoardPosition()));
        }
    }
    // Spawning, cooldown ends and waiting all use this one clock, so their times can be compared.
    Platform::DateTime Now() { return player->TrueNow(); }
    int32_t EnergyLeft() { return Amount(Energy); }

    // The active quest's required type ids, with repeats.
    std::vector<std::string> ActiveRequirements() {
        std::vector<std::string> required;
        for (const auto& quest : quests->CachedMergeQuestProgressModel.ActiveMergeQuestModels) {
            for (const auto& item : quest.RequiredMergeItems) {
                required.push_back(item.Value());
            }
        }
        return required;
    }
    // Chains the active quests still lack an item of, so a creator that drops them is worth a tap.
    std::set<std::string> NeededChains() {
        std::multiset<std::string> free;
        // Cob-webbed items do not count as owned here, so a chain with just a webbed copy is still
        // wanted.
        for (const auto& item : board.MergeItems) {
            if (!item.IsCobWebbed) {
                free.insert(item.Configuration.TYPEID.Value());
            }
        }
        std::set<std::string> chains;
        for (const std::string& required : ActiveRequirements()) {
            const auto found = free.find(required);
            if (found != free.end()) {
                // Erasing by iterator takes out a single copy; erasing by value would take out all
                // equal ones. If two of a type are required and one lies on the board, the first
                // requirement uses it and the second marks the chain as needed.
                free.erase(found);
            } else {
                chains.insert(ChainOf(required));
            }
        }
        return chains;
    }

    bool CompleteAQuest() {
        const auto completable = Korvel::Services::MergeQuestService::GetCompletableActiveQuests(
            quests->CachedMergeQuestProgressModel, board.MergeItems.Vector());
        if (completable.empty()) {
            return false;
        }
        // The quest service reads the board from the database.
        Save();
        // The completed event runs the listener from NewGame, which takes the used items off the
        // live board and puts the reward in the holder. One quest is completed per call, since the
        // list of completable quests is out of date afterwards.
        EXPECT_TRUE(Await(quests->TryCompletingMergeQuest(completable[0], none)));
        return true;
    }

    bool Claim() {
        for (std::size_t i = 0; i < board.MergeItems.size(); ++i) {
            if (!board.MergeItems[i].Configuration.IsClaimable) {
                continue;
            }
            // A copy, because collecting takes the item off the board and its reward is read after
            // that.
            const MergeItemModel item = board.MergeItems[i];
            if (!board.TryCollectItem(item.ID)) {
                // An item the board will not collect is left there and the next claimable one is
                // tried.
                continue;
            }
            const int32_t amount = std::stoi(item.Configuration.ClaimableRewardAmount.Value());
            // Experience has its own call, which may raise a level and send reward items to the
            // holder; any other id is a resource.
            if (item.Configuration.ClaimableRewardId == "EX") {
                Await(player->GiveExperience(amount, none));
            } else {
                Await(player->GiveTakeResource(item.Configuration.ClaimableRewardId, amount, none, false));
            }
            return true;
        }
        return false;
    }

    // Refills every creator whose cooldown has run out, as the board does when it is shown.
    void RefreshCreators() {
        for (auto it = reloadEnds.begin(); it != reloadEnds.end();) {
            // An end equal to the present counts as run out. erase returns the next entry, so the
            // iterator moves on in the else branch alone.
            if (it->second <= Now()) {
                board.RefreshMergeItemModel(it->first);
                it = reloadEnds.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Taken by value: the caller's item lies in the board's own array, which spawning changes, and
    // the creator's id and cooldown are read afterwards.
    bool Spawn(const MergeItemModel creator) {
        if (EnergyLeft() <= 0) {
            return false;
        }
        MergeItemModel spawned;
        // The creator's first contained id names the item that comes out next, so its
        // configuration is passed along.
        const auto result = board.TrySpawnItemFromCreator(creator.ID, creator.BoardPosition,
                                                          types.at(creator.ContainsItemIds[0].Value()), Now(), spawned);
        if (!result.Spawned) {
            return false;
        }
        // A creator that is disposed of once empty gets no entry, as there is nothing left to
        // refill.
        if (result.Emptied && !result.ShouldDispose) {
            reloadEnds[creator.ID.Value()] = Now() + Platform::TimeSpan::FromSeconds(creator.Configuration.CooldownSeconds);
        }
        // One unit is paid after the item has come out, so a spawn the board refuses costs
        // nothing.
        EXPECT_TRUE(Await(player->GiveTakeResource(Energy, -1, none, false)));
        return true;
    }

    // A creator without a cooldown that holds only claimables is opened at once; any creator without a
    // cooldown is opened when the board runs short of room.
    bool OpenRewardCreator() {
        // Below six empty positions, creators whose contents are not all claimable are opened too.
        const bool roomIsShort = board.GetNumberOfEmptyPositions() < 6;
        for (std::size_t i = 0; i < board.MergeItems.size(); ++i) {
            const MergeItemModel& item = board.MergeItems[i];
            if (!item.CanSpawnFromCreator() || item.HasCooldown) {
                continue;
            }
            const bool onlyClaimables = std::all_of(item.ContainsItemIds.begin(), item.ContainsItemIds.end(),
                                                    [&](const Platform::String& id) { return types.at(id.Value()).IsClaimable; });
            // Spawn is tried only when one of the two reasons holds; if it fails, the search goes
            // on with the next creator.
            if ((onlyClaimables || roomIsShort) && Spawn(MergeItemModel(item))) {
                return true;
            }
        }
        return false;
    }

    // Merges a pair the active quests do not hold on to, onto a cob-webbed copy first.
    bool Merge() {
        // How many loose items of each type the active quests need. Merging below that number
        // would undo a quest's progress.
        std::map<std::string, int> reserved;
        for (const std::string& required : ActiveRequirements()) {
            ++reserved[required];
        }
        // Pointers into the board's array, good until the first successful merge, after which the
        // method returns.
        std::map<std::string, std::vector<const MergeItemModel*>> loose;
        std::map<std::string, std::vector<const MergeItemModel*>> webbed;
        for (const MergeItemModel& item : board.MergeItems) {
            // A top-tier item has no child type to merge into.
            if (item.Configuration.IsMaxTier()) {
                continue;
            }
            auto& group = item.IsCobWebbed ? webbed : loose;
            group[item.Configuration.TYPEID.Value()].push_back(&item);
        }
        for (const auto& [type, items] : loose) {
            // Types that no quest asks for read as 0 here. With 3 loose and 2 reserved, 1 is
            // spare, enough for a webbed copy but not for a pair; with 4 loose, 2 are spare and
            // can merge together.
            const int spare = static_cast<int>(items.size()) - reserved[type];
            const MergeItemModel* target = nullptr;
            for (const MergeItemModel* candidate : webbed[type]) {
                // A webbed copy enclosed by other cobwebs is no target, so the first one that can
                // be reached is taken.
                if (!board.IsSurroundedByCobwebs(candidate->BoardPosition)) {
                    target = candidate;
                    break;
                }
            }
            if (spare < 1 || (target == nullptr && spare < 2)) {
                continue;
            }
            // The board's arrays change with the merge: keep what it needs first.
            const Platform::String merged = items.back()->ID;
            // The second last loose item is read only without a webbed target. The check above
            // then guarantees at least two spare items, so the index is in range.
            const MergeItemModel& onto = target != nullptr ? *target : *items[items.size() - 2];
            const Platform::String ontoId = onto.ID;
            const MergeItemConfigurationModel& child = types.at(onto.Configuration.ChildTypeId.Value());
            MergeItemModel result;
            MergeItemModel bonus;
            // If the board refuses this pair, the next type gets its turn.
            if (board.TryMergeItems(merged, ontoId, child, types.at(MergeBoardModel::ExperienceItemTypeId), result,
                                    bonus)) {
                return true;
            }
        }
        return false;
    }

    // Taps the creator most likely to give a needed item; false when no creator could.
    bool SpawnNeeded() {
        // Scores each creator by the share of its drops that belong to needed chains. Needed
        // weights of 30 out of 100 give 0.3; if the next item out is needed as well, 1 is added
        // for 1.3, so a useful next item outweighs a merely promising table.
        const std::set<std::string> needed = NeededChains();
        std::optional<std::size_t> best;
        double bestChance = 0;
        for (std::size_t i = 0; i < board.MergeItems.size(); ++i) {
            const MergeItemModel& item = board.MergeItems[i];
            if (!item.CanSpawnFromCreator()) {
                continue;
            }
            double chance = 0;
            if (item.HasCooldown) {
                const auto& table = item.Configuration.mergeItemDropTable;
                for (const auto& drop : table.DropInstances) {
                    chance += needed.contains(ChainOf(drop.TypeId)) ? drop.weight : 0;
                }
                // At least 1, so an empty drop table does not divide by zero.
                chance /= std::max(1, table.GetTotalWeight());
            } else {
                for (const auto& id : item.ContainsItemIds) {
                    chance += needed.contains(ChainOf(id)) ? 1 : 0;
                }
                chance /= static_cast<double>(item.ContainsItemIds.size());
            }
            chance += needed.contains(ChainOf(item.ContainsItemIds[0])) ? 1 : 0;
            // Strictly greater from a start of 0: a creator with no needed item is not tapped, and
            // on a tie the earlier one stays.
            if (chance > bestChance) {
                best = i;
                bestChance = chance;
            }
        }
        return best.has_value() && Spawn(MergeItemModel(board.MergeItems[*best]));
    }

    // Lets game time pass until the recharge gives one more energy unit.
    bool WaitForEnergy() {
        const int32_t before = EnergyLeft();
        // At most 200 jumps of 10 seconds, 2000 seconds in all, so a recharge that gives nothing
        // ends as a failed wait instead of an endless loop.
        for (int step = 0; step < 200 && EnergyLeft() <= before; ++step) {
            Jump(Platform::TimeSpan::FromSeconds(10));
        }
        return EnergyLeft() > before;
    }
    // Lets game time pass up to the first cooldown's end.
    bool WaitForCooldown() {
        // With no cooldown running, waiting would bring no new creator contents.
        if (reloadEnds.empty()) {
            return false;
        }
        Platform::DateTime first = reloadEnds.begin()->second;
        for (const auto& [id, end] : reloadEnds) {
            first = std::min(first, end);
        }
        // One second past the earliest end, so the RefreshCreators call of the next round finds it
        // over.
        Jump(first - Now() + Platform::TimeSpan::FromSeconds(1));
        return true;
    }

    Playthrough Play(int32_t seed) {
        NewGame(seed);
        const Platform::DateTime start = Now();
        Playthrough run;
        const std::size_t questCount = questAsset->AllMergeQuests.size();
        while (quests->CachedMergeQuestProgressModel.CompletedMergeQuestIds.size() < questCount) {
            if (run.Actions >= MaxActions) {
                run.Stuck = "out of actions";
                break;
            }
            RefreshCreators();
            MergeItemModel moved;
            // The order is the player's strategy, and evaluation stops at the first move that
            // succeeds. Quests, the holder and claims come before merges, and tapping a creator
            // for needed items comes last.
            const bool acted = CompleteAQuest() || (board.CanMoveFromHolder() && board.TryMoveFromHolder(moved)) ||
                               Claim() || OpenRewardCreator() || Merge() || SpawnNeeded();
            if (acted) {
                ++run.Actions;
                continue;
            }
            // Time would refill energy and creators, but neither frees a position.
            if (board.IsFull()) {
                run.Stuck = "a full board with no move";
                break;
            }
            // Without energy no creator can be tapped, so that comes first; with energy left, the
            // player lacks a useful creator and waits for a refill.
            const bool waited = EnergyLeft() <= 0 ? WaitForEnergy() : WaitForCooldown();
            if (!waited) {
                run.Stuck = "nothing left to do";
                break;
            }
        }
        run.Finished = run.Stuck.empty();
        run.Hours = (Now() - start).TotalHours();
        run.Level = Player().Level;
        run.CarsRestored = carsRestored;
        if (!run.Finished) {
            for (const auto& item : board.MergeItems) {
                // Lists what lies on the board as the part after the '+', with a star for
                // cob-webbed items. For an id without '+', npos + 1 wraps to 0 and the whole id is
                // printed.
                run.Stuck += " " + item.Configuration.TYPEID.Value().substr(item.Configuration.TYPEID.Value().find('+') + 1) +
                             (item.IsCobWebbed ? "*" : "");
            }
        }
        return run;
    }
};

// One seed per case, so the cases run side by side.
TEST_P(ContentPlaythroughTest, TheSeedFinishesEveryQuestAndRestoresEveryCar) {
    // Several quests may work on one car, so distinct ids are counted; exactly one quest per car
    // has to be marked as completing it for the totals to match.
    std::set<std::string> cars;
    for (const auto& quest : questAsset->AllMergeQuests) {
        cars.insert(quest.CarConfigurationId.Value());
    }
    logger->SilenceContaining("");
    const int32_t seed = GetParam();
    const Playthrough run = Play(seed);
    std::cout << "seed " << seed << ": " << run.Actions << " actions, " << run.Hours << " h of game time, level "
              << run.Level << (run.Finished ? "" : ", stuck: " + run.Stuck) << "\n";
    EXPECT_TRUE(run.Finished) << run.Stuck;
    EXPECT_EQ(run.CarsRestored, static_cast<int>(cars.size()));
    // Game time on the manual clock, waiting included, not the running time of the test.
    EXPECT_LT(run.Hours, 48.0);
    EXPECT_EQ(run.Level, static_cast<int>(playerAsset->Configuration.Levels.size()))
        << "the quests' experience reaches the last level";
}

// The end of the range is left out, so the seeds are 1 to 20.
INSTANTIATE_TEST_SUITE_P(Seeds, ContentPlaythroughTest, ::testing::Range(1, 21));

}  // namespace
