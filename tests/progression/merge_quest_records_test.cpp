// The quest records and the car-progress calculation of the quest asset.
#include <gtest/gtest.h>

#include <cmath>

#include "progression/merge_quest_models.h"
#include "progression/mission_models.h"
#include "support/capturing_logger.h"

namespace {

using Korvel::Models::BuildingModel;
using Korvel::Models::MergeQuestConfiguration;
using Korvel::Models::MergeQuestModel;
using Korvel::Models::MergeQuestProgressModel;
using Korvel::Models::VillageModel;
using Korvel::Models::Engine::MergeQuestConfigurations;

// Quests "Q0", "Q1", ... with CompletesCar where the pattern has a 'C'.
MergeQuestConfigurations Asset(const std::string& pattern) {
    MergeQuestConfigurations asset;
    // Set explicitly so that the pattern "" gives an asset with no quests.
    asset.AllMergeQuests = Platform::List<MergeQuestConfiguration>::Empty();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        MergeQuestConfiguration quest;
        quest.Id = "Q" + std::to_string(i);
        // "--C" makes Q0, Q1 and Q2, of which Q2 completes the car.
        quest.CompletesCar = pattern[i] == 'C';
        asset.AllMergeQuests.push_back(quest);
    }
    return asset;
}

// The expected value is (current - start) / (end - start), with end exclusive. For "--C--C" and Q5
// the car covers indices 3 to 5, so the share is (5 - 3) / (6 - 3) = 2/3. For "C-C" and Q2 the car
// starts after the first 'C', which gives (2 - 1) / (3 - 1) = 1/2.
TEST(MergeQuestConfigurations, ProgressIsTheShareOfTheCarsQuestsDoneBeforeTheGivenOne) {
    struct Case {
        const char* pattern;
        const char* quest;
        float progress;
        int start;
        // One past the car's last quest, or the list size when no later quest completes the car.
        int end;
        int current;
    };
    const std::vector<Case> cases{
        // Two cars of three quests each.
        {"--C--C", "Q0", 0.0F, 0, 3, 0},
        {"--C--C", "Q1", 1.0F / 3.0F, 0, 3, 1},
        {"--C--C", "Q2", 2.0F / 3.0F, 0, 3, 2},
        {"--C--C", "Q3", 0.0F, 3, 6, 3},
        {"--C--C", "Q5", 2.0F / 3.0F, 3, 6, 5},
        // An unknown id counts as the first quest.
        {"--C--C", "Nope", 0.0F, 0, 3, 0},
        // Without a car-completing quest after it, the car runs to the end of the list, so even its
        // last quest is still to be done.
        {"----", "Q3", 3.0F / 4.0F, 0, 4, 3},
        {"--C--", "Q4", 1.0F / 2.0F, 3, 5, 4},
        // A car of one quest: the end is searched from the quest after it.
        {"C-C", "Q0", 0.0F, 0, 3, 0},
        {"C-C", "Q2", 1.0F / 2.0F, 1, 3, 2},
        // Nothing to divide.
        {"", "Q0", 0.0F, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.quest);
        // Must exist before GetProgress runs, and is new for each case so that it holds that
        // case's line alone. The logged indices tell apart cases with the same share: Q0 and Q3 of
        // "--C--C" both give 0, but start at 0 and 3.
        Testing::CapturingEngineLog log;
        const float progress = Asset(c.pattern).GetProgress(c.quest);
        // The empty asset has a car of length zero, where a plain division would be 0 / 0 and give
        // NaN.
        EXPECT_FALSE(std::isnan(progress));
        EXPECT_FLOAT_EQ(progress, c.progress);
        log.ExpectLines(
            {{Platform::LogChannel::Info, "Current car started quest index: " + std::to_string(c.start) +
                                              ", current car end quest index: " + std::to_string(c.end) +
                                              ", current merge quest index: " + std::to_string(c.current)}});
    }
}

// An update removes the old record and appends the new one instead of replacing it in place: a, b,
// c becomes b, c, a. Code that takes the first active quest as the current one depends on this
// order.
TEST(MergeQuestProgressModel, UpdateMovesTheRecordToTheEndAndLookupsFailForUnknownIds) {
    MergeQuestProgressModel progress(Platform::List<MergeQuestModel>::Empty(),
                                     Platform::List<Platform::String>::Empty());
    progress.AddModel("a", Platform::List<Platform::String>({"T+A1"}));
    progress.AddModel("b", Platform::List<Platform::String>::Empty());
    progress.AddModel("c", Platform::List<Platform::String>::Empty());
    progress.UpdateMissionModel(MergeQuestModel("a", Platform::List<Platform::String>({"T+A2"})));
    std::vector<std::string> order;
    for (const auto& quest : progress.ActiveMergeQuestModels) {
        order.push_back(quest.Id().Value());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(progress.GetMissionModel("a").RequiredMergeItems, Platform::List<Platform::String>({"T+A2"}));

    // A failed lookup and a failed update report different things: the lookup throws
    // InvalidOperationException, the update an error whose message names the id.
    EXPECT_THROW(progress.GetMissionModel("x"), Platform::InvalidOperationException);
    try {
        progress.UpdateMissionModel(MergeQuestModel("x", {}));
        // FAIL returns from the test at once, so an update that throws nothing cannot pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const Platform::GeneralException& error) {
        EXPECT_EQ(error.Message(), "MissionModel with id x not found.");
    }
}

TEST(VillageModel, BuildingsFollowTheSameScheme) {
    VillageModel village(Platform::List<BuildingModel>::Empty());
    village.AddModel("garage");
    village.AddModel("shed");
    // A local copy. The new level reaches the village only through UpdateBuildingModel.
    BuildingModel garage = village.GetBuildingModel("garage");
    EXPECT_EQ(garage.Level, 0);
    EXPECT_TRUE(garage.CarModels.empty());
    garage.Level = 2;
    village.UpdateBuildingModel(garage);
    // The garage was added first and sits at index 1 after the update, behind the shed.
    EXPECT_EQ(village.BuildingModels[1], garage);
    EXPECT_THROW(village.GetBuildingModel("x"), Platform::InvalidOperationException);
    try {
        village.UpdateBuildingModel(BuildingModel("x", {}));
        FAIL() << "no error";
    } catch (const Platform::GeneralException& error) {
        EXPECT_EQ(error.Message(), "Building model with id x not found.");
    }
}

TEST(MissionProgressModel, UpdateMovesTheRecordToTheEndAndFailsForUnknownIds) {
    Korvel::Models::MissionProgressModel progress(Platform::List<Korvel::Models::MissionModel>::Empty());
    progress.AddModel("a");
    progress.AddModel("b");
    Korvel::Models::MissionModel a = progress.GetMissionModel("a");
    // A mission added by id alone starts locked, with a default end time.
    EXPECT_FALSE(a.Unlocked());
    EXPECT_EQ(a.MissionEndTime, Platform::DateTime());
    a.Level = 1;
    progress.UpdateMissionModel(a);
    // Index 1 again shows the move to the end, since "a" was added before "b".
    EXPECT_EQ(progress.MissionModels[1], a);
    EXPECT_THROW(progress.GetMissionModel("x"), Platform::InvalidOperationException);
    try {
        progress.UpdateMissionModel(Korvel::Models::MissionModel("x"));
        FAIL() << "no error";
    } catch (const Platform::GeneralException& error) {
        EXPECT_EQ(error.Message(), "MissionModel with id x not found.");
    }
}

}  // namespace
