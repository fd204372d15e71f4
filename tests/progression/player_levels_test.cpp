/*
 * Checks how the player service turns experience into levels, counts finished quests and holds
 * back the level-up popup. The tests start from a synchronised player with a recorder on the
 * level-up event, and those that need a given level, experience and energy write them into the
 * stored player first. They then await a service call and compare the stored player, the recorded
 * events and the analytics. Reading before the awaited call ends would show the old record.
 */
#include <gtest/gtest.h>

#include "progression/progression_fixture.h"

namespace {

using Korvel::Models::LevelUpData;
using Korvel::Models::PlayerModel;
using Korvel::Models::QmResourceModel;

class PlayerLevelsTest : public Testing::ProgressionFixture {
protected:
    Testing::EventRecorder<LevelUpData> levelUps;
    // Declared after levelUps, so it is destroyed first and the recorder outlives the
    // subscription.
    std::shared_ptr<Korvel::Views::ListenerSubscription<LevelUpData>> subscription;

    void SetUp() override {
        ProgressionFixture::SetUp();
        // The subscription follows the synchronisation, so levelUps holds only what comes after
        // start-up.
        Synchronize();
        subscription = player->SubscribeToLevelUpEvent(levelUps.Listener());
    }
    void SetProgress(int32_t level, int32_t experience, int32_t energy) {
        PlayerModel model = Player();
        model.Level = level;
        model.Experience = experience;
        // The energy is changed in a local object and has to be put back. The array is rebuilt
        // whole and then holds just cash, gems and energy.
        QmResourceModel stored = model.GetResource("QmEnergy").Value();
        stored.SetStackCount(energy);
        model.Resources = Platform::Array<QmResourceModel>(
            {model.GetResource("QmCash").Value(), model.GetResource("QmGems").Value(), stored});
        WritePlayer(model);
    }
    // Counts by name, so other analytics events in between do not disturb the result.
    int LevelUpEvents() const {
        int count = 0;
        for (const auto& event : analytics->events) {
            count += event.first == "LevelUp" ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PlayerLevelsTest, ALevelUpKeepsTheRestFillsEnergyAndAnnouncesTheLevel) {
    // 80 + 30 = 110 pays the 100 for level 2 and leaves 10. Energy rises from 12 to 30, which is
    // the 18 in the event.
    SetProgress(1, 80, 12);
    EXPECT_TRUE(Await(player->GiveExperience(30, none)));
    const PlayerModel model = Player();
    EXPECT_EQ(model.Level, 2);
    EXPECT_EQ(model.Experience, 10);
    EXPECT_EQ(model.ExperienceToNextLevel.Value(), 100);
    EXPECT_EQ(Amount("QmEnergy"), 30);
    EXPECT_EQ(levelUps.Events,
              (std::vector<LevelUpData>{LevelUpData(2, 18, Platform::List<Platform::String>({"A+A1"}))}));
    EXPECT_EQ(analytics->events.back(),
              (Korvel::Services::AnalyticsEventEntry{
                  "LevelUp", Korvel::Services::AnalyticsParameters{{"Level", int32_t{2}}}}));
    EXPECT_EQ(LastProperty("PlayerLevel"), 2);
    EXPECT_EQ(LastProperty("PlayerExperience"), 10);
}

TEST_F(PlayerLevelsTest, ExperienceOverTwoLevelsRaisesOneLevelPerGive) {
    SetProgress(1, 0, 30);
    // 250 - 100 leaves 150 at level 2, although 150 would pay for another level. The next give, of
    // 1, makes 151 - 100 = 51 at level 3.
    EXPECT_TRUE(Await(player->GiveExperience(250, none)));
    EXPECT_EQ(Player().Level, 2);
    EXPECT_EQ(Player().Experience, 150);
    EXPECT_EQ(levelUps.Events.size(), 1U);
    // Energy already stood at its maximum of 30, so nothing was added.
    EXPECT_EQ(levelUps.Events[0].ReplenishedEnergy, 0);
    EXPECT_TRUE(Await(player->GiveExperience(1, none)));
    EXPECT_EQ(Player().Level, 3);
    EXPECT_EQ(Player().Experience, 51);
    EXPECT_EQ(levelUps.Events.size(), 2U);
    EXPECT_EQ(levelUps.Events[1].RewardMergeItemIds, Platform::List<Platform::String>({"B+B1", "C+C1"}));
    EXPECT_EQ(LevelUpEvents(), 2);
}

TEST_F(PlayerLevelsTest, TheLastLevelAccumulates) {
    SetProgress(4, 0, 30);
    EXPECT_TRUE(Await(player->GiveExperience(5000, none)));
    EXPECT_EQ(Player().Level, 4);
    EXPECT_EQ(Player().Experience, 5000);
    // The last level has no next threshold: the value is absent rather than 0, and the percentage
    // reads 0 however much experience is stored.
    EXPECT_FALSE(Player().ExperienceToNextLevel.HasValue());
    EXPECT_EQ(Player().GetExperiencePercentage(), 0.0F);
    EXPECT_TRUE(levelUps.Events.empty());
}

TEST_F(PlayerLevelsTest, ZeroAndNegativeExperienceChangeNothing) {
    const PlayerModel before = Player();
    logger->Clear();
    EXPECT_TRUE(Await(player->GiveExperience(0, none)));
    EXPECT_TRUE(Await(player->GiveExperience(-5, none)));
    EXPECT_EQ(Player(), before);
    // Both calls answer true, but just the negative amount leaves a line.
    logger->ExpectLines({"[GiveExperience]: Attempting to give negative experience to player: amount -5"});
}

TEST_F(PlayerLevelsTest, ListenersStartBeforeTheRecordIsWritten) {
    SetProgress(1, 99, 30);
    // No player has level -1, so a listener that never ran fails the check below.
    int levelSeen = -1;
    auto early = player->SubscribeToLevelUpEvent(
        Korvel::Views::Listener<LevelUpData>([&](LevelUpData, Platform::CancellationToken) {
            levelSeen = Player().Level;
            return Platform::FromResult(true);
        }));
    EXPECT_TRUE(Await(player->GiveExperience(1, none)));
    // 99 + 1 meets the threshold of 100 exactly. The listener still reads level 1 from the stored
    // player, so one that needs the new level must take it from LevelUpData.
    EXPECT_EQ(levelSeen, 1);
    EXPECT_EQ(Player().Level, 2);
}

TEST_F(PlayerLevelsTest, QuestCompletedCountsAndReports) {
    EXPECT_TRUE(Await(player->QuestCompleted("TutorialMergeQuest1", none)));
    EXPECT_TRUE(Await(player->QuestCompleted("TutorialMergeQuest2", none)));
    EXPECT_EQ(Player().QuestsCompleted, 2);
    EXPECT_EQ(analytics->events.back(),
              (Korvel::Services::AnalyticsEventEntry{
                  "QuestCompleted",
                  Korvel::Services::AnalyticsParameters{{"QuestId", std::string("TutorialMergeQuest2")}}}));
    EXPECT_EQ(LastProperty("QuestsCompleted"), 2);
}

TEST_F(PlayerLevelsTest, PopupBlockers) {
    EXPECT_TRUE(Await(player->GetLevelUpPopupBlocker(none)));

    Platform::TaskCompletionSource<bool> first;
    player->SetLevelUpPopupBlocker(first.GetTask());
    const Platform::Task<bool> wait = player->GetLevelUpPopupBlocker(none);
    RunFrames(3);
    EXPECT_FALSE(wait.IsCompleted());
    // A blocker registered during the wait is not forgotten with the ones waited for.
    Platform::TaskCompletionSource<bool> second;
    player->SetLevelUpPopupBlocker(second.GetTask());
    first.TrySetResult(true);
    // The wait ends with the first blocker although the second is still pending, because it covers
    // the blockers known when it began.
    EXPECT_TRUE(Await(wait));

    const Platform::Task<bool> next = player->GetLevelUpPopupBlocker(none);
    RunFrames(3);
    EXPECT_FALSE(next.IsCompleted());
    second.TrySetResult(true);
    EXPECT_TRUE(Await(next));
    EXPECT_TRUE(player->LevelUpPopupBlockers.empty());
    const Platform::Task<bool> empty = player->GetLevelUpPopupBlocker(none);
    // With no blockers left the task is complete at once, without a frame being run.
    EXPECT_TRUE(empty.IsCompleted());
}

}  // namespace
