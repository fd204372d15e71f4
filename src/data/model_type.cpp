/*
 * Keeps the casts that turn an untyped record pointer into an IModel. Registration files them by
 * type text. ModelOf finds one by that text, then remembers it by type identity.
 */
#include "data/model_type.h"

#include <unordered_map>

#include "data/model.h"

namespace Korvel::Shared::Detail {

namespace {

std::unordered_map<std::string, ModelCast>& CastsByName() {
    // A function-local static is built on first use, so registrations run by other source files'
    // static initialisers find it ready.
    static std::unordered_map<std::string, ModelCast> casts;
    return casts;
}

}  // namespace

bool RegisterModelCast(std::string typeName, ModelCast cast) {
    // A repeated name keeps its first cast.
    CastsByName().emplace(std::move(typeName), cast);
    return true;
}

IModel& ModelOf(const Platform::TypeInfo& type, void* object) {
    // Looked up once per type, then by identity.
    static std::unordered_map<const Platform::TypeInfo*, ModelCast> byType;
    auto found = byType.find(&type);
    if (found == byType.end()) {
        auto named = CastsByName().find(type.TypeName());
        // A miss is not remembered, so a type registered later can still resolve.
        if (named == CastsByName().end()) {
            throw Platform::InvalidCastException();
        }
        found = byType.emplace(&type, named->second).first;
    }
    return *found->second(object);
}

std::vector<std::string> RegisteredModelTypeNames() {
    std::vector<std::string> names;
    names.reserve(CastsByName().size());
    for (const auto& [name, cast] : CastsByName()) {
        names.push_back(name);
    }
    return names;
}

}  // namespace Korvel::Shared::Detail
