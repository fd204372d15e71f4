#pragma once

#include <cstdint>
#include <utility>

#include "board/merge_board_action.h"
#include "data/model.h"
#include "platform/engine/scriptable_object.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/nullable.h"

// Missions: timed errands with levels, their saved progress and their configuration asset.
namespace Korvel::Models {

// One mission of the player. Level 0 is locked; each claimed reward raises the level by one.
struct MissionModel final : Shared::ModelValue<MissionModel> {
    Platform::String IdField;
    int32_t Level = 0;
    bool InProgress = false;
    Platform::DateTime MissionStartTime;
    Platform::DateTime MissionEndTime;

    MissionModel() = default;
    explicit MissionModel(Platform::String id) : IdField(std::move(id)) {}

    bool Unlocked() const { return Level > 0; }
    Platform::String Id() const override { return IdField; }
    bool operator==(const MissionModel&) const = default;
};

// All missions of the player, kept on the device only. List order is display order: a record that
// changes moves to the end.
struct MissionProgressModel final : Shared::ModelValue<MissionProgressModel> {
    static constexpr const char* PreferencesId = "MissionProgressModel";

    Platform::List<MissionModel> MissionModels;

    MissionProgressModel() = default;
    explicit MissionProgressModel(Platform::List<MissionModel> missionModels)
        : MissionModels(std::move(missionModels)) {}

    // InvalidOperationException ("no matching element") when there is none.
    const MissionModel& GetMissionModel(const Platform::String& id) const;
    bool HasMissionModel(const Platform::String& id) const;
    // GeneralException when no record has the id.
    void UpdateMissionModel(const MissionModel& model);
    MissionModel AddModel(Platform::String missionId);

    Platform::String Id() const override { return PreferencesId; }
    bool operator==(const MissionProgressModel&) const = default;
};

struct MissionConfiguration {
    Platform::String Id;
    // Localisation keys; the mission window shows the title as "{0} - Level {1}".
    Platform::String Title;
    Platform::String Description;
    Platform::String UnlockMissionId;
    // 0 = unlocked from the outset.
    int32_t UnlockMissionLevel = 0;
    // Sprite key ("Atlas+Name").
    Platform::String IconSprite;
    int32_t DurationSeconds = 0;
    int32_t DangerLevel = 0;
    // Every RewardIds entry is one reward item; CreateCount is not read.
    Services::DropTable DropTable;

    bool operator==(const MissionConfiguration&) const = default;
};

}  // namespace Korvel::Models

namespace Korvel::Models::Engine {

// The asset "MissionConfigurations".
class MissionConfigurations : public Platform::ScriptableObject {
public:
    static constexpr const char* AssetId = "MissionConfigurations";

    Platform::List<MissionConfiguration> AllMissions;
};

}  // namespace Korvel::Models::Engine

KORVEL_DECLARE_TYPE(Korvel::Models::MissionModel);
KORVEL_DECLARE_TYPE(Korvel::Models::MissionProgressModel);
KORVEL_DECLARE_TYPE(Korvel::Models::MissionConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::Engine::MissionConfigurations);
