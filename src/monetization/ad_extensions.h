#pragma once

#include <optional>

#include "foundation/option.h"
#include "platform/runtime/task.h"

namespace Korvel::Services::Engine {

struct AdExtensions {
    // Reads an advert slot: false for an empty slot; otherwise true, with the loaded advert once the
    // slot's load has finished with one, and nothing while it is still loading.
    template <typename TAd>
    static bool TryGetSourceResult(
        const std::optional<Platform::TaskCompletionSource<Shared::Option<TAd>>>& loadingSource,
        Shared::Option<TAd>& maybeCurrentAd) {
        maybeCurrentAd = Shared::Option<TAd>();
        if (!loadingSource.has_value()) {
            return false;
        }
        const Platform::Task<Shared::Option<TAd>> load = loadingSource->GetTask();
        if (load.IsCompleted() && !load.IsFaulted() && !load.IsCanceled()) {
            maybeCurrentAd = load.Result();
        }
        return true;
    }
};

}  // namespace Korvel::Services::Engine
