/*
 * Registers the merge quest record and the asset that lists the quests under explicit names. The
 * asset's GetProgress is defined in merge_quest_models.cpp, beside the progress records, and is
 * not registered here.
 */
#include "progression/merge_quest_configurations.h"

KORVEL_DEFINE_TYPE(Korvel::Models::MergeQuestConfiguration, "Korvel.Models.MergeQuestConfiguration",
            "Korvel.Views.Engine") {
    // The two lists named after missions hold merge quest ids; the registered names repeat the
    // member names exactly.
    type.Field("Id", &Self::Id)
        .Field("Title", &Self::Title)
        .Field("Description", &Self::Description)
        .Field("CarConfigurationId", &Self::CarConfigurationId)
        .Field("RequiredMergeItems", &Self::RequiredMergeItems)
        .Field("RequiresCompletedMissions", &Self::RequiresCompletedMissions)
        .Field("PotentiallyUnlocksMissions", &Self::PotentiallyUnlocksMissions)
        .Field("RewardExperience", &Self::RewardExperience)
        .Field("RewardMergeItemId", &Self::RewardMergeItemId)
        .Field("CompletesCar", &Self::CompletesCar)
        .Field("GarageCameraPosition", &Self::GarageCameraPosition);
}

KORVEL_DEFINE_TYPE(Korvel::Models::Engine::MergeQuestConfigurations, "Korvel.Models.Engine.MergeQuestConfigurations",
            "Korvel.Views.Engine") {
    type.Base<Platform::ScriptableObject>().Field("AllMergeQuests", &Self::AllMergeQuests);
}

KORVEL_SCRIPTABLE(Korvel::Models::Engine::MergeQuestConfigurations);
