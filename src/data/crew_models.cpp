/*
 * Carries changes to a crew or a player into their records, and registers the record types with
 * their fields and properties. A cooldown set on a mission climbs through setter and commit
 * actions into the mission's record and from there into the crew's, all in memory. Experience goes
 * through the model cache instead: the level upserts its record, and the player's listener copies
 * the reported level into the player's record and stores that as well. The cache must hold the
 * player's and the level's records before a player is constructed.
 */
#include "data/crew_models.h"

#include "data/model_extensions.h"

namespace Korvel::Models {

Platform::TimeSpan Game::TimeSpanConfig::ToTimeSpan() const {
    return Platform::TimeSpan(Hours * Platform::TimeSpan::TicksPerHour +
                              Minutes * Platform::TimeSpan::TicksPerMinute +
                              Seconds * Platform::TimeSpan::TicksPerSecond);
}

Game::TimeSpanConfig Game::TimeSpanConfigExtensions::ToTimeSpanConfig(Platform::TimeSpan duration) {
    // Keeping only the hour component would turn 26 h 30 min into 2 h 30 min.
    Game::TimeSpanConfig config;
    // Dividing the whole tick count keeps days as hours: 26 h 30 min gives 26 here, and Minutes()
    // supplies the 30.
    config.Hours = static_cast<int32_t>(duration.Ticks / Platform::TimeSpan::TicksPerHour);
    config.Minutes = duration.Minutes();
    config.Seconds = duration.Seconds();
    return config;
}

// The id comes from the configuration, which lets PCrew::GetMission pair the two later; the
// cooldown stays at its default.
PMissionModel::PMissionModel(const PMissionConfiguration& config) : id_(config.MissionId) {}

PMissionModel::PMissionModel(const PMissionConfiguration& config, PCooldownModel cooldown)
    : CooldownModel(std::move(cooldown)), id_(config.MissionId) {}

Platform::Array<Platform::String> PMissionConfiguration::GetMissionIdChoices() {
    return Platform::Array<Platform::String>{PMission::Mission1, PMission::Mission2, PMission::Mission3};
}

// Goes through the missions in array order and puts the crew last. Missions A and B give A's
// nested records, A, B's nested records, B, crew; without missions the crew is the only record.
Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> PCrewModel::Flatten() const {
    std::vector<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> records;
    for (const PMissionModel& mission : MissionModels) {
        for (auto& record : mission.Flatten()) {
            records.push_back(std::move(record));
        }
    }
    records.emplace_back(*this);
    return Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>>::From(std::move(records));
}

Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> PCrewConfiguration::Flatten() const {
    std::vector<Shared::Boxed<Shared::IGameDataModel>> records;
    for (const PMissionConfiguration& mission : MissionConfigs) {
        for (auto& record : mission.Flatten()) {
            records.push_back(std::move(record));
        }
    }
    records.emplace_back(*this);
    return Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>>::From(std::move(records));
}

PLevelModel::PLevelModel(const Platform::String& parentId)
    : id_(ModelExtensions::CreateCompositeId("Level", parentId)) {}

PPlayerModel PPlayerModel::Create() {
    PPlayerModel player;
    // A default level record has an empty id, and PPlayer looks the level up in the cache by this
    // id, so it is set here.
    player.Level = PLevelModel("Player");
    return player;
}

Platform::DateTime PCooldown::SetCooldown(Platform::DateTime now) {
    CurrentModel.CooldownCompleted = now + CooldownTime();
    // The record is changed first because the commit hands the current record to the mission,
    // which then hands its own to the crew.
    CommitChanges();
    return CurrentModel.CooldownCompleted;
}

// The cooldown is made after the base is complete, since MakeCooldown reads the base's record,
// configuration and liveness handle.
PMission::PMission(PMissionModel currentModel, PMissionConfiguration config, Setter modelSetterAction,
                   Commit commitAction)
    : PSubAggregationModel(std::move(currentModel), std::move(config), std::move(modelSetterAction),
                           std::move(commitAction)),
      CooldownField(MakeCooldown()) {}

// The base copy brings the parent actions along, while the cooldown is made anew so that its
// actions lead to this mission.
PMission::PMission(const PMission& other) : PSubAggregationModel(other), CooldownField(MakeCooldown()) {}

PMission& PMission::operator=(const PMission& other) {
    if (this != &other) {
        PSubAggregationModel::operator=(other);
        // Has to follow the base assignment, which replaces the record and the liveness handle the
        // new cooldown binds to. References taken from Cooldown() earlier end here.
        CooldownField = MakeCooldown();
    }
    return *this;
}

std::unique_ptr<PCooldown> PMission::MakeCooldown() {
    return std::make_unique<PCooldown>(
        CurrentModel.CooldownModel, Config.CooldownConfig,
        WhileAlive<PMission, const PCooldownModel&>([](PMission& mission, const PCooldownModel& cooldown) {
            mission.CurrentModel.CooldownModel = cooldown;
        }),
        WhileAlive<PMission, const PCooldownModel&, const PCooldown::Setter&>(
            [](PMission& mission, const PCooldownModel& cooldown, const PCooldown::Setter& setter) {
                // Applies the setter above and then commits the mission itself, so the change goes
                // on to the crew.
                mission.CommitSubModelChanges(cooldown, setter);
            }));
}

// Returns a mission built earlier, or pairs the first record and the first configuration with this
// id. Both are found before anything is added, so a failed lookup leaves the crew as it was. The
// reference ends when the crew is destroyed or assigned to.
PMission& PCrew::GetMission(const Platform::String& id) {
    std::shared_ptr<PMission> found;
    if (TryGetSubAggregationModel(id, found)) {
        return *found;
    }
    const PMissionModel* model = nullptr;
    for (const PMissionModel& candidate : CurrentModel.MissionModels) {
        if (candidate.Id() == id) {
            model = &candidate;
            break;
        }
    }
    const PMissionConfiguration* config = nullptr;
    for (const PMissionConfiguration& candidate : Config.MissionConfigs) {
        if (candidate.Id() == id) {
            config = &candidate;
            break;
        }
    }
    if (model == nullptr || config == nullptr) {
        throw Platform::InvalidOperationException("Sequence contains no matching element");
    }
    auto mission = std::make_shared<PMission>(
        *model, *config,
        WhileAlive<PCrew, const PMissionModel&>([](PCrew& crew, const PMissionModel& changed) {
            // Searched by id at every commit, with no saved position or pointer, so a reordered or
            // reallocated array does no harm.
            for (PMissionModel& stored : crew.CurrentModel.MissionModels) {
                if (stored.Id() == changed.Id()) {
                    stored = changed;
                    return;
                }
            }
            // Reached when the crew's record no longer lists the mission; the commit appends it
            // again.
            crew.CurrentModel.MissionModels.push_back(changed);
        }),
        WhileAlive<PCrew, const PMissionModel&, const PMission::Setter&>(
            [](PCrew& crew, const PMissionModel& changed, const PMission::Setter& setter) {
                // The crew is the root, so this applies the setter and the climb ends here.
                crew.CommitSubModelChanges(changed, setter);
            }));
    return *AddNewSubAggregationModel(std::move(mission));
}

// Follows the order of the records and builds missions not yet requested. A record without a
// configuration makes GetMission throw; an id listed twice gives the same pointer twice.
std::vector<PMission*> PCrew::GetAllMissions() {
    std::vector<Platform::String> ids;
    for (const PMissionModel& mission : CurrentModel.MissionModels) {
        ids.push_back(mission.Id());
    }
    std::vector<PMission*> missions;
    for (const Platform::String& id : ids) {
        missions.push_back(&GetMission(id));
    }
    return missions;
}

std::vector<const IPMission*> PCrew::GetAllMissionsReadOnly() {
    std::vector<const IPMission*> missions;
    for (PMission* mission : GetAllMissions()) {
        missions.push_back(mission);
    }
    return missions;
}

// Levels count from 1, the array from 0: with costs 100, 200, 300, level 3 costs 300 and level 4
// gives 0.
int32_t PLevel::GetLevelExpRequirement(int32_t level) const {
    if (level < 1 || level > MaxLevel()) {
        return 0;
    }
    return Config.ExperienceCostPerLevel[static_cast<std::size_t>(level - 1)];
}

// Spends experience level by level and keeps the remainder. With costs 100, 200, 300, level 1 and
// 50 experience, a gain of 300 makes 350; 100 and 200 are spent, leaving level 3 with 50, and 2 is
// returned.
int32_t PLevel::GainExperience(int32_t expGained) {
    if (expGained < 0) {
        throw Platform::ArgumentOutOfRangeException("expGained", std::to_string(expGained),
                                                    "Experience gained cannot be negative.");
    }
    if (IsMaxLevel()) {
        return 0;
    }
    int64_t experience = static_cast<int64_t>(CurrentExperience()) + expGained;
    int32_t gained = 0;
    while (CurrentLevel() + gained < MaxLevel()) {
        // Level 0 has a requirement of 0, so a new record passes to level 1 at no cost: a gain of
        // 30 against a first cost of 100 ends at level 1 with 30.
        const int32_t requirement = GetLevelExpRequirement(CurrentLevel() + gained);
        if (experience < requirement) {
            break;
        }
        experience -= requirement;
        ++gained;
    }
    // Checked before the record is touched, so a remainder too large for int32_t throws with level
    // and experience unchanged.
    if (experience > INT32_MAX || experience < INT32_MIN) {
        throw Platform::OverflowException();
    }
    CurrentModel.CurrentExperience = static_cast<int32_t>(experience);
    CurrentModel.CurrentLevel = CurrentLevel() + gained;
    CommitChanges();
    return gained;
}

// The base has read the player's record by the time the body runs, so the level id comes from
// stored data. PLevel then reads its own record under that id.
PPlayer::PPlayer(PPlayerConfiguration config, std::shared_ptr<Shared::IModelCache> modelCache,
                 std::shared_ptr<Shared::IKorvelLogger> logger)
    : PAggregationModel("Player", std::move(config), modelCache, logger) {
    LevelField = std::make_unique<PLevel>(CurrentModel.Level.Id(), Config.LevelConfig, ModelCache, Logger);
    // A reported level change is copied into the player's record, which is then upserted, so the
    // nested level follows the separate one.
    SubscribeToSubModelChanges<PLevelModel>(CurrentModel.Level,
                                            [this](const PLevelModel& level) { CurrentModel.Level = level; });
}

}  // namespace Korvel::Models

KORVEL_DEFINE_TYPE(Korvel::Models::Game::TimeSpanConfig, "Korvel.Models.Game.TimeSpanConfig", "Korvel.Models") {
    type.Field("Hours", &Self::Hours).Field("Minutes", &Self::Minutes).Field("Seconds", &Self::Seconds);
}

KORVEL_DEFINE_MODEL(Korvel::Models::PCooldownModel, "Korvel.Models.PCooldown+Model", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Field("CooldownCompleted", &Self::CooldownCompleted)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::PCooldownConfiguration, "Korvel.Models.PCooldown+Configuration",
             "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>()
        .Field("CooldownTime", &Self::CooldownTime)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// Id has a setter because it is kept in a private member, unlike the constant ids of the cooldown
// and crew records.
KORVEL_DEFINE_MODEL(Korvel::Models::PMissionModel, "Korvel.Models.PMission+Model", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Field("CooldownModel", &Self::CooldownModel)
        .Property("Id", &Self::Id, &Self::SetId)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::PMissionConfiguration, "Korvel.Models.PMission+Configuration", "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>()
        .Field("MissionId", &Self::MissionId)
        .Field("ExpReward", &Self::ExpReward)
        .Field("CooldownConfig", &Self::CooldownConfig)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::PCrewModel, "Korvel.Models.PCrew+Model", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Field("MissionModels", &Self::MissionModels)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::PCrewConfiguration, "Korvel.Models.PCrew+Configuration", "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>()
        .Field("MissionConfigs", &Self::MissionConfigs)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::PLevelModel, "Korvel.Models.PLevel+Model", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Property("Id", &Self::Id, &Self::SetId)
        .Field("CurrentExperience", &Self::CurrentExperience)
        .Field("CurrentLevel", &Self::CurrentLevel)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// MaxLevel and the costs are separate fields and can be set apart from each other; PLevel goes by
// the number of costs.
KORVEL_DEFINE_MODEL(Korvel::Models::PLevelConfiguration, "Korvel.Models.PLevel+Configuration", "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>()
        .Field("MaxLevel", &Self::MaxLevel)
        .Field("ExperienceCostPerLevel", &Self::ExperienceCostPerLevel)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::PPlayerModel, "Korvel.Models.PPlayer+Model", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Field("Level", &Self::Level)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::PPlayerConfiguration, "Korvel.Models.PPlayer+Configuration", "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>()
        .Field("LevelConfig", &Self::LevelConfig)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
