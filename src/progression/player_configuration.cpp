/*
 * Completes the player configuration asset after loading by filling the board and its chains from
 * a separate JSON file, and registers the asset's fields.
 */
#include "progression/player_configuration.h"

#include <nlohmann/json.hpp>

#include "foundation/serialization_extension.h"
#include "platform/engine/assets.h"

namespace Korvel::Models::Engine {

void PlayerConfiguration::OnAfterLoad(Platform::ScriptableLoadContext& context) {
    // Without a key there is no content file to read, and the asset stays as it was loaded.
    if (BoardContentKey.IsNullOrEmpty()) {
        return;
    }
    const std::string key = BoardContentKey.Value();
    const std::shared_ptr<Platform::TextAsset> text = context.Load<Platform::TextAsset>(key);
    try {
        const auto content = nlohmann::ordered_json::parse(text->Text());
        // Board and chains are checked separately, so an asset may carry one itself and take the
        // other from the file.
        if (Shared::SharedExtensions::IsDefault(MergeBoardConfiguration)) {
            MergeBoardConfiguration = Shared::SerializationExtension::FromJson<MergeBoardConfigurationModel>(
                content.at("MergeBoardConfiguration").dump());
        }
        if (MergeChainConfigurations.IsNull() || MergeChainConfigurations.empty()) {
            std::vector<MergeChainConfigurationModel> chains;
            // A missing member makes at() throw a JSON exception, which ends as the
            // FormatException below.
            for (const auto& chain : content.at("MergeChainConfigurations")) {
                chains.push_back(
                    Shared::SerializationExtension::FromJson<MergeChainConfigurationModel>(chain.dump()));
            }
            // Assigned only once all entries are converted, so an error halfway leaves the chains
            // untouched.
            MergeChainConfigurations = Platform::Array<MergeChainConfigurationModel>(std::move(chains));
        }
    } catch (const nlohmann::json::exception& error) {
        throw Platform::FormatException("Board content \"" + key + "\" cannot be read: " + error.what());
    }
}

}  // namespace Korvel::Models::Engine

// OnAfterLoad decides by what these fields hold after the load.
KORVEL_DEFINE_TYPE(Korvel::Models::Engine::PlayerConfiguration, "Korvel.Models.Engine.PlayerConfiguration",
            "Korvel.Views.Engine") {
    type.Base<Platform::ScriptableObject>()
        .Field("Configuration", &Self::Configuration)
        .Field("MergeBoardConfiguration", &Self::MergeBoardConfiguration)
        .Field("MergeChainConfigurations", &Self::MergeChainConfigurations)
        .Field("BoardContentKey", &Self::BoardContentKey);
}

KORVEL_SCRIPTABLE(Korvel::Models::Engine::PlayerConfiguration);
