#pragma once

#include "board/merge_models.h"
#include "platform/engine/scriptable_object.h"
#include "platform/runtime/array.h"
#include "progression/player_configuration_models.h"

namespace Korvel::Models::Engine {

// The configuration asset "PlayerConfiguration": the player's configuration and the board's, which
// the environment writes into the database at start-up.
//
// The board and its chains are kept once, in the board content file; BoardContentKey names it and
// the load reads both from it unless the asset's own file carries them.
class PlayerConfiguration : public Platform::ScriptableObject {
public:
    PlayerConfigurationModel Configuration;
    MergeBoardConfigurationModel MergeBoardConfiguration;
    Platform::Array<MergeChainConfigurationModel> MergeChainConfigurations;
    Platform::String BoardContentKey;

    // FormatException naming the key when the board content cannot be read.
    void OnAfterLoad(Platform::ScriptableLoadContext& context) override;
};

}  // namespace Korvel::Models::Engine

KORVEL_DECLARE_TYPE(Korvel::Models::Engine::PlayerConfiguration);
