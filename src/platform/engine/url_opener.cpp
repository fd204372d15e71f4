/*
 * Open filters the link, checks that a desktop and the opener are present, then spawns the opener
 * and remembers its process id. It does not wait for the child, so ended ones stay in the list
 * until Reap runs, which happens at the next Open or in the destructor.
 */
#include "platform/engine/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/engine/engine_log.h"

extern char** environ;

namespace Platform {

namespace {

bool HasDesktop() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        // A variable that is set but empty counts as no desktop.
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

bool OnPath(const std::string& program) {
    // A name with a slash is a path of its own and is not looked up in PATH, as posix_spawnp
    // treats it too.
    if (program.find('/') != std::string::npos) {
        return ::access(program.c_str(), X_OK) == 0;
    }
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return false;
    }
    std::stringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool DesktopUrlOpener::IsWebLink(const std::string& url) {
    const bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
    const bool plain = std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    return web && plain && url.find("://") + 3 < url.size();
}

bool DesktopUrlOpener::Open(const std::string& url) {
    Reap();
    if (!IsWebLink(url)) {
        EngineLog::Warning("Not opening a link that is not an http or https address");
        return false;
    }
    if (!HasDesktop() || !OnPath(program_)) {
        EngineLog::Info("No desktop to open the link " + url + " with");
        return false;
    }
    // The argument array needs mutable char pointers, so local copies are made; they outlive the
    // spawn call.
    std::string program = program_;
    std::string argument = url;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number directly, so errno is not consulted.
    if (const int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ); error != 0) {
        EngineLog::Warning("The link " + url + " could not be opened: " + program_ + " did not start (" +
                           std::to_string(error) + ")");
        return false;
    }
    children_.push_back(child);
    return true;
}

void DesktopUrlOpener::Reap() {
    std::erase_if(children_, [](int child) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        // A result of 0 means still running, so the child stays listed; ECHILD means there is
        // nothing left to collect.
        return done == child || (done == -1 && errno == ECHILD);
    });
}

}  // namespace Platform
