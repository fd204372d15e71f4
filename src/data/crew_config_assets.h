#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/crew_models.h"
#include "platform/engine/scriptable_object.h"
#include "platform/runtime/array.h"

// The crew prototype's configurations as editor assets. Each is also game data: flattened, it gives
// the configuration records a model cache takes, then the asset itself.
namespace Korvel::Services::Engine {

// Assets cannot be assigned as engine objects, but as game data they are copied field by field.
template <typename Self>
class LocalConfigAsset : public Platform::ScriptableObject,
                         public Shared::IGameDataModel,
                         public Shared::ModelValue<Self> {
public:
    // Editable in the asset's file under "SemanticVersion".
    Shared::SemanticVersion Version = Shared::SemanticVersion::Zero;

    Shared::SemanticVersion SemanticVersion() const override { return Version; }

protected:
    LocalConfigAsset() = default;
    LocalConfigAsset(const LocalConfigAsset&) = default;
    LocalConfigAsset& operator=(const LocalConfigAsset& other) {
        Version = other.Version;
        return *this;
    }
};

class PLocalMissionConfig final : public LocalConfigAsset<PLocalMissionConfig> {
public:
    static constexpr const char* MissionCooldownId = "MissionCooldown";

    Platform::String MissionId;
    int32_t ExpReward = 0;
    Models::PCooldownConfiguration CooldownConfig;

    PLocalMissionConfig() = default;
    PLocalMissionConfig(const PLocalMissionConfig&) = default;
    PLocalMissionConfig& operator=(const PLocalMissionConfig& other);
    bool operator==(const PLocalMissionConfig& other) const;

    // The mission ids, as choices for the editor.
    static Platform::Array<Platform::String> GetMissionIdChoices();
    Platform::String Id() const override { return MissionId; }
    // The cooldown configuration, then the asset.
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override;

private:
    auto Tie() const { return std::tie(Version, MissionId, ExpReward, CooldownConfig); }
};

class PLocalCrewConfig final : public LocalConfigAsset<PLocalCrewConfig> {
public:
    // The content keys of the mission assets, in order; loaded into MissionConfigs.
    Platform::Array<Platform::String> MissionConfigKeys;
    // Shared with every other holder of the same assets, as references are.
    std::vector<std::shared_ptr<PLocalMissionConfig>> MissionConfigs;

    PLocalCrewConfig() = default;
    PLocalCrewConfig(const PLocalCrewConfig&) = default;
    PLocalCrewConfig& operator=(const PLocalCrewConfig& other);
    bool operator==(const PLocalCrewConfig& other) const;

    Platform::String Id() const override { return "PCrew"; }
    // Each mission asset's records in list order, then the asset.
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override;
    // FormatException naming the key when a mission asset cannot be loaded.
    void OnAfterLoad(Platform::ScriptableLoadContext& context) override;

private:
    auto Tie() const { return std::tie(Version, MissionConfigKeys, MissionConfigs); }
};

class PLocalPlayerConfig final : public LocalConfigAsset<PLocalPlayerConfig> {
public:
    Models::PLevelConfiguration PlayerLevelConfig;

    PLocalPlayerConfig() = default;
    PLocalPlayerConfig(const PLocalPlayerConfig&) = default;
    PLocalPlayerConfig& operator=(const PLocalPlayerConfig& other);
    bool operator==(const PLocalPlayerConfig& other) const;

    Platform::String Id() const override { return "Player"; }
    // Not supported: the player's level configuration is game data of its own.
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override;

private:
    auto Tie() const { return std::tie(Version, PlayerLevelConfig); }
};

}  // namespace Korvel::Services::Engine

KORVEL_DECLARE_TYPE(Korvel::Services::Engine::PLocalMissionConfig);
KORVEL_DECLARE_TYPE(Korvel::Services::Engine::PLocalCrewConfig);
KORVEL_DECLARE_TYPE(Korvel::Services::Engine::PLocalPlayerConfig);
