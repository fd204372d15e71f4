#pragma once

#include <string>
#include <vector>

#include "platform/engine/prefab_reader.h"
#include "views/view_kinds.h"

// The reading steps every template component of the views, the board and the game's screens shares.
namespace Korvel::Views::Engine::PrefabRead {

using Json = nlohmann::ordered_json;

using Platform::PrefabRead::Reference;
using Platform::PrefabRead::References;

inline void ReadView(View<>& view, const Json& f) {
    Platform::ReadField(f, "OverrideId", view.OverrideId);
    if (const auto found = f.find("Id"); found != f.end() && found->is_string()) {
        view.IdField = found->get<std::string>();
    }
}

}  // namespace Korvel::Views::Engine::PrefabRead
