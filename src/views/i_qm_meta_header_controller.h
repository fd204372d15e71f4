#pragma once

#include <memory>

#include "content/engine_interfaces.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"

namespace Korvel::Views::Engine {

// The meta screen's header as the board, the windows and their sequences reach it: the targets of
// flying rewards, and sliding it away around full-screen sequences.
class IQmMetaHeaderController {
public:
    virtual ~IQmMetaHeaderController() = default;
    virtual Platform::Task<bool> HideHeader(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> ShowHeader(Platform::CancellationToken ct) = 0;
    // The profile's experience bar.
    virtual std::shared_ptr<Services::Engine::IRectTransform> XPBar() = 0;
    // The icon of the resource's bar; null when the header has no bar for the resource.
    virtual std::shared_ptr<Services::Engine::IRectTransform> GetResourceBarIcon(const Platform::String& resourceId) = 0;
};

}  // namespace Korvel::Views::Engine
