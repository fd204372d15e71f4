#pragma once

#include "platform/engine/component.h"

namespace Platform {

// The in-game log console; only whether its window is open matters headless.
class LogConsole : public ComponentOf<LogConsole> {
public:
    bool IsLogWindowVisible() const { return visible_; }
    void ShowLogWindow() { visible_ = true; }
    void HideLogWindow() { visible_ = false; }

private:
    bool visible_ = false;
};

}  // namespace Platform
