#pragma once

#include <memory>
#include <string>

#include "content/engine_interfaces.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"

namespace Korvel::Views::Engine {

// The meta screen's footer navigation as the board, the windows and their sequences reach it:
// which window is on screen, its buttons as targets of flying items, programmatic presses, and
// sliding it away around full-screen sequences.
class IQmMetaFooterController {
public:
    virtual ~IQmMetaFooterController() = default;
    virtual Platform::Task<bool> HideFooter(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> ShowFooter(Platform::CancellationToken ct) = 0;
    // The rectangle of the navigation button of the window with that view id; null when none.
    virtual std::shared_ptr<Services::Engine::IRectTransform> FooterButtonRect(Platform::String windowId) = 0;
    // Presses that navigation button as the player would; false when there is none.
    virtual Platform::Task<bool> PressFooterButton(Platform::String windowId, Platform::CancellationToken ct) = 0;
    // The short name of the on-screen window's view type, e.g. "IQmMetaMergeWindow".
    virtual std::string ActiveWindowViewTypeName() const = 0;
};

}  // namespace Korvel::Views::Engine
