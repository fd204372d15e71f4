#pragma once

#include <ranges>
#include <vector>

#include "data/model_contracts.h"

namespace Korvel::Models::ModelExtensions {

// parentId + "+" + id.
Platform::String CreateCompositeId(const Platform::String& id, const Platform::String& parentId);

// The reference to a record: its own run-time type, whatever contract it is passed as.
inline Shared::DeletedModel ToDeletedModel(const Shared::IModel& model) {
    return Shared::DeletedModel(model.GetModelType(), model.Id());
}
template <typename T>
Shared::DeletedModel ToDeletedModel(const Platform::String& id) {
    return Shared::DeletedModel(Shared::ModelTypeOf<T>(), id);
}

template <typename R>
    requires std::ranges::input_range<R>
Platform::List<Shared::DeletedModel> ToDeletedModels(const R& models) {
    Platform::List<Shared::DeletedModel> result = Platform::List<Shared::DeletedModel>::Empty();
    for (const auto& model : models) {
        if constexpr (requires { model.Model(); }) {
            result.push_back(ToDeletedModel(model.Model()));
        } else {
            result.push_back(ToDeletedModel(model));
        }
    }
    return result;
}
template <typename T, typename R>
    requires std::ranges::input_range<R>
Platform::List<Shared::DeletedModel> ToDeletedModels(const R& ids) {
    Platform::List<Shared::DeletedModel> result = Platform::List<Shared::DeletedModel>::Empty();
    for (const auto& id : ids) {
        result.push_back(ToDeletedModel<T>(Platform::String(id)));
    }
    return result;
}

// semanticVersion is lower than CalculateModelVersion(runningNumber, 0).
bool RequiresUpdateToVersion(const Shared::SemanticVersion& semanticVersion, int32_t runningNumber);

}  // namespace Korvel::Models::ModelExtensions

namespace Korvel::Shared::MigrationExtensions {

inline MigratedModel ToUnMigratedMigratedModel(Boxed<IVersionedModel> model) {
    return MigratedModel(std::move(model), false);
}
inline MigratedModel ToMigratedModel(Boxed<IVersionedModel> model, bool hasBeenMigrated) {
    return MigratedModel(std::move(model), hasBeenMigrated);
}

// Walks filteredModels from the end; every versioned record whose migration changed it is removed
// there and its migrated form appended to migratedModels (so they arrive in reverse order).
void HandleMigrations(std::vector<ModelBox>& filteredModels, std::vector<Boxed<IVersionedModel>>& migratedModels);

}  // namespace Korvel::Shared::MigrationExtensions
