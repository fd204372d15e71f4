/*
 * Finds the folders that hold the game's assets and reads texts from them. AssetRoot and
 * RootDirectory each try an explicit setting first, then an environment variable, then a derived
 * location, and work it out anew on each call, so a changed setting takes effect at once. LoadText
 * checks the relative path, joins it to the resource root and tries a few extensions.
 */
#include "platform/engine/built_in_resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace Platform {

namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::error_code error;
    // The error code overload reports a failed check as false instead of throwing, and folders are
    // ruled out before the stream opens.
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::filesystem::path>& ConfiguredAssetRoot() {
    static std::optional<std::filesystem::path> root;
    return root;
}

}  // namespace

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty path on failure makes the upward search in AssetRoot end before its first step.
    return error ? std::filesystem::path() : program.parent_path();
}

std::filesystem::path AssetRoot() {
    if (ConfiguredAssetRoot()) {
        return *ConfiguredAssetRoot();
    }
    // A variable that is set but empty counts as not set.
    if (const char* fromEnvironment = std::getenv("KORVEL_ASSETS_DIR"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    // Installed, the assets sit beside the program; in a build tree, in the source folder above it.
    std::error_code error;
    // For a program in /opt/game/bin this tries /opt/game/bin/assets, then /opt/game/assets, and
    // so on up to /assets.
    for (std::filesystem::path folder = ProgramFolder(); !folder.empty(); folder = folder.parent_path()) {
        const std::filesystem::path candidate = folder / "assets";
        if (std::filesystem::is_regular_file(candidate / "catalog.json", error)) {
            return candidate;
        }
        // The file system root is its own parent, so without this check the search would never
        // end.
        if (folder == folder.parent_path()) {
            break;
        }
    }
#ifdef KORVEL_SOURCE_ASSETS_DIR
    // A build folder outside the checkout: the assets of the source tree it was configured from.
    if (const std::filesystem::path source = KORVEL_SOURCE_ASSETS_DIR;
        std::filesystem::is_regular_file(source / "catalog.json", error)) {
        return source;
    }
#endif
    return {};
}

void SetAssetRoot(std::filesystem::path folder) {
    if (folder.empty()) {
        ConfiguredAssetRoot().reset();
    } else {
        ConfiguredAssetRoot() = std::move(folder);
    }
}

std::optional<std::string>& Resources::Root() {
    static std::optional<std::string> root;
    return root;
}

std::string Resources::RootDirectory() {
    if (Root()) {
        return *Root();
    }
    if (const char* fromEnvironment = std::getenv("KORVEL_RESOURCES_DIR"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    const std::filesystem::path assets = AssetRoot();
    // With no asset root the result stays empty; joining anyway would give a relative "Resources",
    // read from the working directory.
    return assets.empty() ? std::string() : (assets / "Resources").string();
}

// Unlike SetAssetRoot, an empty string does not reset anything: it counts as a set root, and
// LoadText then finds nothing.
void Resources::SetRootDirectory(std::string directory) { Root() = std::move(directory); }

// previous_ takes its copy before the body replaces the root. It may hold no value, in which case
// the destructor brings back the default lookup.
Resources::RootScope::RootScope(std::string directory) : previous_(Root()) { Root() = std::move(directory); }

Resources::RootScope::~RootScope() { Root() = std::move(previous_); }

bool Resources::IsValidPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        return false;
    }
    std::size_t start = 0;
    // Checks one segment per pass: "a/../b" fails at its second segment and "a//b" at the empty
    // one. After the last segment start is size + 1, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        for (char c : segment) {
            // Backslash and colon can act as separators or drive marks on some platforms, and a
            // null character would cut the path short in system calls.
            if (c == '\\' || c == '\0' || c == ':') {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    const std::string root = RootDirectory();
    if (!IsValidPath(path) || root.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path base = std::filesystem::path(root) / path;
    for (const char* extension : {".json", ".txt", ""}) {
        std::filesystem::path file = base;
        // Appends to the name rather than replacing an extension, so "notes.v2" becomes
        // "notes.v2.json". The first file that can be read wins, with .json ahead of .txt and the
        // bare name last.
        file += extension;
        if (auto text = ReadFile(file)) {
            return text;
        }
    }
    return std::nullopt;
}

}  // namespace Platform
