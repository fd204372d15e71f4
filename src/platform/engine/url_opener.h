#pragma once

#include <string>
#include <vector>

namespace Platform {

// Opens links with the desktop's opener where a desktop exists (DISPLAY or WAYLAND_DISPLAY set and
// the opener on PATH), else logs where the link would have gone. Only http and https links are
// opened, each as the opener's one argument and never through a shell. The opener runs as a child
// process that Open never waits for; Reap collects the children that have ended.
class DesktopUrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    // Children still running are left to the system.
    ~DesktopUrlOpener() { Reap(); }
    DesktopUrlOpener(const DesktopUrlOpener&) = delete;
    DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

    // True when the opener was started for the link.
    bool Open(const std::string& url);
    void Reap();
    size_t RunningCount() const { return children_.size(); }

    // An http or https address without spaces or control characters.
    static bool IsWebLink(const std::string& url);

private:
    std::string program_;
    std::vector<int> children_;
};

}  // namespace Platform
