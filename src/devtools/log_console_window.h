#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/log_console.h"
#include "platform/engine/log_message_event.h"
#include "views/ui_elements.h"

namespace Korvel::Views::Engine {

// Draws the log console beside it as a window over the game: the latest engine log lines, newest
// last, errors and warnings in their colours, and a close button. The window is open while the
// console is; it hears every line while it is enabled.
class LogConsoleWindow final : public Platform::ComponentOf<LogConsoleWindow> {
public:
    // Lines kept, and the characters of a line shown: a cut line of the widest letters wraps to
    // three rows, and the window holds more than three rows a line, so none is cut at the top.
    static constexpr std::size_t KeptLines = 16;
    static constexpr std::size_t LineLength = 80;

    LogConsoleWindow() = default;
    LogConsoleWindow(const LogConsoleWindow& other)
        : ComponentOf(other),
          Console(other.Console),
          Window(other.Window),
          LinesText(other.LinesText),
          CloseButton(other.CloseButton) {}

    Platform::Ref<Platform::LogConsole> Console;
    // Active exactly while the console is open.
    Platform::Ref<Platform::SceneObject> Window;
    Platform::Ref<RichTextElement> LinesText;
    Platform::Ref<ButtonElement> CloseButton;

    // The lines as the window shows them.
    std::string Text() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void VisitReferences(Platform::ReferenceVisitor& visitor) override;

private:
    void Hear(const std::string& message, Platform::LogType type);
    Platform::Task<bool> OnClose(Platform::String id, Platform::CancellationToken ct);
    void Refresh();

    std::deque<std::string> lines_;
    std::optional<Platform::LogMessageEvent::ListenerId> listener_;
    bool dirty_ = true;
};

// Reads LogConsoleWindow from prefab JSON; calling it again does nothing.
void RegisterLogConsoleWindowPrefabComponent();

}  // namespace Korvel::Views::Engine
