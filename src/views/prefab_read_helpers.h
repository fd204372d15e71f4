#pragma once

#include <string>
#include <vector>

#include "platform/engine/prefab_reader.h"
#include "views/view_kinds.h"

// The reading steps every template component of the views, the board and the game's screens shares.
namespace Korvel::Views::Engine::PrefabRead {

using Json = nlohmann::ordered_json;

template <typename T>
void Reference(const Json& f, const char* name, Platform::Ref<T>& field, Platform::PrefabReadContext& ctx) {
    if (const auto found = f.find(name); found != f.end()) {
        ctx.Reference(field, *found);
    }
}

template <typename T>
void References(const Json& f, const char* name, std::vector<Platform::Ref<T>>& fields,
                Platform::PrefabReadContext& ctx) {
    const auto found = f.find(name);
    if (found == f.end()) {
        return;
    }
    if (!found->is_array()) {
        throw Platform::FormatException(std::string("Prefab field \"") + name + "\" must be a list of references.");
    }
    // Sized once: the pending references point into the list.
    fields.assign(found->size(), {});
    for (size_t i = 0; i < found->size(); ++i) {
        ctx.Reference(fields[i], (*found)[i]);
    }
}

inline void ReadView(View<>& view, const Json& f) {
    Platform::ReadField(f, "OverrideId", view.OverrideId);
    if (const auto found = f.find("Id"); found != f.end() && found->is_string()) {
        view.IdField = found->get<std::string>();
    }
}

}  // namespace Korvel::Views::Engine::PrefabRead
