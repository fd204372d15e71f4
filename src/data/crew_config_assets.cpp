/*
 * Copies, compares, flattens and loads the crew assets and registers their types. A crew asset
 * stores only the keys of its missions; loading turns them into shared mission assets, and
 * flattening then gathers the records of those missions. Flattening a crew whose missions have not
 * been loaded therefore gives the crew asset alone.
 */
#include "data/crew_config_assets.h"

#include <utility>

namespace Korvel::Services::Engine {

// Equality covers the fields listed in Tie(), while assignment lists them by hand, so a new field
// has to be added to both.
bool PLocalMissionConfig::operator==(const PLocalMissionConfig& other) const { return Tie() == other.Tie(); }

PLocalMissionConfig& PLocalMissionConfig::operator=(const PLocalMissionConfig& other) {
    // The base assignment copies Version and leaves the engine object's own state untouched.
    LocalConfigAsset::operator=(other);
    MissionId = other.MissionId;
    ExpReward = other.ExpReward;
    CooldownConfig = other.CooldownConfig;
    return *this;
}

Platform::Array<Platform::String> PLocalMissionConfig::GetMissionIdChoices() {
    return Models::PMissionConfiguration::GetMissionIdChoices();
}

Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> PLocalMissionConfig::Flatten() const {
    return Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>>::From(
        std::vector<Shared::Boxed<Shared::IGameDataModel>>{CooldownConfig, *this});
}

// The mission list compares by pointer: two crews whose missions have equal contents but are
// separate objects are not equal.
bool PLocalCrewConfig::operator==(const PLocalCrewConfig& other) const { return Tie() == other.Tie(); }

PLocalCrewConfig& PLocalCrewConfig::operator=(const PLocalCrewConfig& other) {
    LocalConfigAsset::operator=(other);
    MissionConfigKeys = other.MissionConfigKeys;
    // Copies the pointers, so a change to a mission asset through one crew shows in the other.
    MissionConfigs = other.MissionConfigs;
    return *this;
}

Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> PLocalCrewConfig::Flatten() const {
    std::vector<Shared::Boxed<Shared::IGameDataModel>> records;
    for (const std::shared_ptr<PLocalMissionConfig>& mission : MissionConfigs) {
        // An empty entry adds no records and does not stop the rest.
        if (mission == nullptr) {
            continue;
        }
        // Two missions A and B give five records in all: cooldown A, mission A, cooldown B,
        // mission B, then the crew.
        for (Shared::Boxed<Shared::IGameDataModel>& record : mission->Flatten()) {
            records.push_back(std::move(record));
        }
    }
    records.emplace_back(*this);
    return Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>>::From(std::move(records));
}

void PLocalCrewConfig::OnAfterLoad(Platform::ScriptableLoadContext& context) {
    // Without the clear, a second load would append to the first, and three keys would give six
    // entries. A key listed twice gives two entries.
    MissionConfigs.clear();
    for (const Platform::String& key : MissionConfigKeys) {
        MissionConfigs.push_back(context.Load<PLocalMissionConfig>(key.Value()));
    }
}

bool PLocalPlayerConfig::operator==(const PLocalPlayerConfig& other) const { return Tie() == other.Tie(); }

PLocalPlayerConfig& PLocalPlayerConfig::operator=(const PLocalPlayerConfig& other) {
    LocalConfigAsset::operator=(other);
    PlayerLevelConfig = other.PlayerLevelConfig;
    return *this;
}

// Throws as soon as it is called, so code that flattens a group of assets including this one gets
// the exception.
Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> PLocalPlayerConfig::Flatten() const {
    throw Platform::NotImplementedException();
}

}  // namespace Korvel::Services::Engine

KORVEL_DEFINE_MODEL(Korvel::Services::Engine::PLocalMissionConfig, "Korvel.Services.Engine.PLocalMissionConfig",
             "Korvel.Models.Engine") {
    // Here SemanticVersion is a field bound to Version, not a getter, which lets the asset's file
    // set it.
    type.Base<Platform::ScriptableObject>()
        .Implements<Korvel::Shared::IGameDataModel>()
        .Field("MissionId", &Self::MissionId)
        .Field("ExpReward", &Self::ExpReward)
        .Field("CooldownConfig", &Self::CooldownConfig)
        .Field("SemanticVersion", &Self::Version);
}

KORVEL_SCRIPTABLE(Korvel::Services::Engine::PLocalMissionConfig);

KORVEL_DEFINE_MODEL(Korvel::Services::Engine::PLocalCrewConfig, "Korvel.Services.Engine.PLocalCrewConfig",
             "Korvel.Models.Engine") {
    // MissionConfigs is not registered, since OnAfterLoad rebuilds it from the keys.
    type.Base<Platform::ScriptableObject>()
        .Implements<Korvel::Shared::IGameDataModel>()
        .Field("MissionConfigKeys", &Self::MissionConfigKeys)
        .Field("SemanticVersion", &Self::Version);
}

KORVEL_SCRIPTABLE(Korvel::Services::Engine::PLocalCrewConfig);

KORVEL_DEFINE_MODEL(Korvel::Services::Engine::PLocalPlayerConfig, "Korvel.Services.Engine.PLocalPlayerConfig",
             "Korvel.Models.Engine") {
    type.Base<Platform::ScriptableObject>()
        .Implements<Korvel::Shared::IGameDataModel>()
        .Field("PlayerLevelConfig", &Self::PlayerLevelConfig)
        .Field("SemanticVersion", &Self::Version);
}

KORVEL_SCRIPTABLE(Korvel::Services::Engine::PLocalPlayerConfig);
