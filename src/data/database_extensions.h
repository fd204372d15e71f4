#pragma once

#include <utility>

#include "data/i_database.h"
#include "data/model_contracts.h"
#include "platform/runtime/enumerable.h"
#include "platform/runtime/task.h"

// Operations over the model database that are not members of its interfaces.
namespace Korvel::Shared::DatabaseExtensions {

namespace Detail {
template <typename R>
Platform::Enumerable<ModelBox> AsModels(R source) {
    static constexpr auto walk = [](R models) -> Platform::Generator<ModelBox> {
        for (const auto& model : models) {
            if constexpr (requires { model.Model(); }) {
                co_yield ModelBox::CopyOf(model.Model());
            } else {
                co_yield ModelBox::CopyOf(model);
            }
        }
    };
    return Platform::Enumerable<ModelBox>([source] { return walk(source); });
}
Platform::Enumerable<ModelBox> Concatenate(std::vector<Platform::Enumerable<ModelBox>> sources);
}  // namespace Detail

// One lazy sequence of the given sequences in order, each element as an IModel; nothing is read
// before the walk, and every walk starts over from the first.
template <typename... Rs>
Platform::Enumerable<ModelBox> AsCombined(Rs... sources) {
    return Detail::Concatenate({Detail::AsModels(std::move(sources))...});
}

// True when the first is stored, without looking up the second.
template <Shared::Detail::Record T>
bool ContainsEither(ISynchronousDatabase& database, const T& val1, const T& val2) {
    return database.Contains<T>(val1.Id()) || database.Contains<T>(val2.Id());
}

// False when the first is missing, without looking up the second.
template <Shared::Detail::Record T>
bool ContainsBoth(ISynchronousDatabase& database, const T& val1, const T& val2) {
    return database.Contains<T>(val1.Id()) && database.Contains<T>(val2.Id());
}

namespace Detail {
Platform::Task<bool> AwaitWrite(Platform::Task<> write, Platform::CancellationToken ct);
}  // namespace Detail

// Sets the feature-flag singleton T and writes it back; completes with true.
template <Shared::Detail::Record T>
    requires std::is_base_of_v<IFeatureFlag, T>
Platform::Task<bool> ToggleFeatureFlag(ISynchronousDatabase& database, bool enabled, Platform::CancellationToken ct) {
    T copy;
    Platform::Task<> write;
    try {
        copy = database.GetSingleton<T>("ToggleFeatureFlag");
        copy.SetFeatureFlag(enabled);
        write = database.Upsert(copy, ct, "ToggleFeatureFlag");
    } catch (...) {
        return Platform::Task<bool>::FromException(Platform::CaptureCurrentException());
    }
    return Detail::AwaitWrite(std::move(write), std::move(ct));
}

// As the typed form, for the singleton of a run-time type; fails when none is stored or it is no
// feature flag.
Platform::Task<bool> ToggleFeatureFlag(ISynchronousDatabase& database, ModelType type, bool enabled,
                                       Platform::CancellationToken ct);

// Applies an envelope like UpsertDTO but without stacking: every record of GetAllModels overwrites
// the stored one, then the deletions are applied.
Platform::Task<> ForceUpsertDTO(ISynchronousDatabase& database, const IDataTransferObject& dto,
                                Platform::CancellationToken ct, Platform::String caller);

}  // namespace Korvel::Shared::DatabaseExtensions
