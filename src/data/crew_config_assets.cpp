#include "data/crew_config_assets.h"

#include <utility>

namespace Korvel::Services::Engine {

bool PLocalMissionConfig::operator==(const PLocalMissionConfig& other) const { return Tie() == other.Tie(); }

PLocalMissionConfig& PLocalMissionConfig::operator=(const PLocalMissionConfig& other) {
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

bool PLocalCrewConfig::operator==(const PLocalCrewConfig& other) const { return Tie() == other.Tie(); }

PLocalCrewConfig& PLocalCrewConfig::operator=(const PLocalCrewConfig& other) {
    LocalConfigAsset::operator=(other);
    MissionConfigKeys = other.MissionConfigKeys;
    MissionConfigs = other.MissionConfigs;
    return *this;
}

Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> PLocalCrewConfig::Flatten() const {
    std::vector<Shared::Boxed<Shared::IGameDataModel>> records;
    for (const std::shared_ptr<PLocalMissionConfig>& mission : MissionConfigs) {
        if (mission == nullptr) {
            continue;
        }
        for (Shared::Boxed<Shared::IGameDataModel>& record : mission->Flatten()) {
            records.push_back(std::move(record));
        }
    }
    records.emplace_back(*this);
    return Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>>::From(std::move(records));
}

void PLocalCrewConfig::OnAfterLoad(Platform::ScriptableLoadContext& context) {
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

Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> PLocalPlayerConfig::Flatten() const {
    throw Platform::NotImplementedException();
}

}  // namespace Korvel::Services::Engine
