#pragma once

#include "merge/merge_models.h"
#include "platform/engine/assets.h"
#include "platform/runtime/array.h"
#include "progression/player_configuration_models.h"

namespace Korvel::Models::Engine {

// The configuration asset "PlayerConfiguration": the player's configuration and the board's, which
// the environment writes into the database at start-up.
class PlayerConfiguration : public Platform::Asset {
public:
    PlayerConfiguration() : Platform::Asset("PlayerConfiguration") {}
    std::string TypeName() const override { return "PlayerConfiguration"; }

    PlayerConfigurationModel Configuration;
    MergeBoardConfigurationModel MergeBoardConfiguration;
    Platform::Array<MergeChainConfigurationModel> MergeChainConfigurations;
};

}  // namespace Korvel::Models::Engine
