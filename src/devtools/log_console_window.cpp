/*
 * Keeps the latest log messages as shortened, coloured lines and shows them in a text element
 * while the console asks for its log window. Messages arrive through Hear between OnEnable and
 * OnDisable, whether or not the window is open, and only mark the text as stale. Update compares
 * the console's wish with the window's state and rebuilds the text when it is both open and stale.
 * A burst of messages therefore costs one rebuild per update, not one per message.
 */
#include "devtools/log_console_window.h"

#include <algorithm>

#include "platform/engine/prefab_reader.h"
#include "platform/engine/scene_object.h"

namespace Korvel::Views::Engine {

namespace {

// At most `limit` bytes, never inside a character's bytes; the size follows a cut line.
std::string ConsoleLine(const std::string& text, std::size_t limit) {
    // Only the first line is kept; without a line break find gives npos and substr takes the whole
    // text. "ab\ncd" with a limit of 10 becomes "ab... (5 bytes)", the size being that of the full
    // message.
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() <= limit && line.size() == text.size()) {
        return line;
    }
    std::size_t end = std::min(limit, line.size());
    // Steps back while the first byte cut off is a UTF-8 continuation byte. With a limit of 4,
    // "abcé" (5 bytes) would be split inside the "é", so the cut moves to 3 and leaves "abc".
    while (end > 0 && end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
        --end;
    }
    return line.substr(0, end) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

void LogConsoleWindow::Awake() {
    if (CloseButton) {
        CloseButton->AddListener(ElementListener::Bind(this, &LogConsoleWindow::OnClose));
    }
}

void LogConsoleWindow::OnEnable() {
    // The check keeps a repeated enable from subscribing twice, which would record each message
    // twice.
    if (!listener_) {
        listener_ = Platform::LogMessageEvent::Add([this](const std::string& message, const std::string&,
                                                          Platform::LogType type) { Hear(message, type); });
    }
}

void LogConsoleWindow::OnDisable() {
    if (listener_) {
        Platform::LogMessageEvent::Remove(*listener_);
        listener_.reset();
    }
}

// The subscription captures `this`, so it must be gone before the object is. OnDisable does
// nothing if it has already run.
void LogConsoleWindow::OnDestroy() {
    OnDisable();
    if (CloseButton) {
        CloseButton->RemoveListener(ElementListener::Bind(this, &LogConsoleWindow::OnClose));
    }
}

void LogConsoleWindow::Hear(const std::string& message, Platform::LogType type) {
    // The logger's own colour tags are kept: the console shows them as colours.
    std::string line = ConsoleLine(message, LineLength);
    if (type == Platform::LogType::Error || type == Platform::LogType::Exception) {
        // Colour is added after shortening, so the closing tag is never cut off and the tags do
        // not count towards LineLength.
        line = "<color=#ff7070>" + line + "</color>";
    } else if (type == Platform::LogType::Warning) {
        line = "<color=#ffd060>" + line + "</color>";
    }
    lines_.push_back(std::move(line));
    while (lines_.size() > KeptLines) {
        lines_.pop_front();
    }
    dirty_ = true;
}

std::string LogConsoleWindow::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

void LogConsoleWindow::Refresh() {
    if (LinesText) {
        LinesText->SetText(Platform::String(Text()));
    }
    // Cleared even without a LinesText, so Update does not rebuild on every call.
    dirty_ = false;
}

void LogConsoleWindow::Update() {
    const bool open = Console && Console->IsLogWindowVisible();
    if (Window && Window->ActiveSelf() != open) {
        Window->SetActive(open);
        // Opening forces a rebuild, which brings in lines heard while the window was closed.
        dirty_ = true;
    }
    if (open && dirty_) {
        Refresh();
    }
}

Platform::Task<bool> LogConsoleWindow::OnClose(Platform::String, Platform::CancellationToken) {
    if (Console) {
        // The console must be told as well: if it still reported the window as visible, the next
        // Update would switch it back on.
        Console->HideLogWindow();
    }
    if (Window) {
        Window->SetActive(false);
    }
    return Platform::FromResult(true);
}

void LogConsoleWindow::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(Console);
    visitor.Visit(Window);
    visitor.Visit(LinesText);
    visitor.Visit(CloseButton);
}

// Repeated calls are harmless, as a name already registered is left alone. A field absent from the
// prefab's JSON leaves its reference untouched, which is why the methods above test each one
// before use.
void RegisterLogConsoleWindowPrefabComponent() {
    using Json = nlohmann::ordered_json;
    if (Platform::PrefabReader::IsRegistered("LogConsoleWindow")) {
        return;
    }
    Platform::PrefabReader::RegisterComponent<LogConsoleWindow>(
        "LogConsoleWindow", [](LogConsoleWindow& c, const Json& f, Platform::PrefabReadContext& ctx) {
            if (const auto found = f.find("Console"); found != f.end()) {
                ctx.Reference(c.Console, *found);
            }
            if (const auto found = f.find("Window"); found != f.end()) {
                ctx.Reference(c.Window, *found);
            }
            if (const auto found = f.find("LinesText"); found != f.end()) {
                ctx.Reference(c.LinesText, *found);
            }
            if (const auto found = f.find("CloseButton"); found != f.end()) {
                ctx.Reference(c.CloseButton, *found);
            }
        });
}

}  // namespace Korvel::Views::Engine
