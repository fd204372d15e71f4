/*
 * Brackets an awaited run with two token checks, so cancellation during the run replaces its
 * result.
 */
#include "views/engine_animator.h"

namespace Korvel::Views::Engine {

Platform::Task<bool> Detail::AwaitObserving(Platform::Task<bool> run, Platform::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    const bool result = co_await run;
    ct.ThrowIfCancellationRequested();
    co_return result;
}

}  // namespace Korvel::Views::Engine
