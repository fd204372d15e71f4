#pragma once

#include <cstdint>

#include "platform/engine/scriptable_object.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Models {

// One merge quest of the quest asset.
struct MergeQuestConfiguration {
    Platform::String Id;
    // Localisation keys of the quest's name and text.
    Platform::String Title;
    Platform::String Description;
    Platform::String CarConfigurationId;
    // Merge item type ids; each entry consumes one board item.
    Platform::List<Platform::String> RequiredMergeItems;
    // Quests that must all be completed first; empty entries are ignored.
    Platform::List<Platform::String> RequiresCompletedMissions;
    // Quests tried at once when this one is completed.
    Platform::List<Platform::String> PotentiallyUnlocksMissions;
    int32_t RewardExperience = 0;
    // Empty for none.
    Platform::String RewardMergeItemId;
    // The last quest of its car.
    bool CompletesCar = false;
    Platform::String GarageCameraPosition;

    bool operator==(const MergeQuestConfiguration&) const = default;
};

}  // namespace Korvel::Models

namespace Korvel::Models::Engine {

// The asset "MergeQuestConfigurations". The list order is the quest order: quests start in it, and
// the quests of one car are the consecutive run that ends with a quest that completes the car.
class MergeQuestConfigurations : public Platform::ScriptableObject {
public:
    static constexpr const char* AssetId = "MergeQuestConfigurations";

    Platform::List<MergeQuestConfiguration> AllMergeQuests;

    // How far the car of the given quest is restored when that quest is the next to do, 0 to 1.
    // An unknown id counts as the first quest. Writes its indexes to the engine log.
    float GetProgress(const Platform::String& mergeQuestId) const;
};

}  // namespace Korvel::Models::Engine

KORVEL_DECLARE_TYPE(Korvel::Models::MergeQuestConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::Engine::MergeQuestConfigurations);
