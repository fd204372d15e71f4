#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Platform {

// The folder of the game's assets (the content catalogue, built-in resources): the one set by
// SetAssetRoot, else KORVEL_ASSETS_DIR when set, else the first folder named "assets" that holds
// the content catalogue, looked for beside the program and in the folders above it, else the
// source tree's assets recorded when the build was configured (a build folder outside the
// checkout). Never the working directory: a game started from another folder still finds its
// texts. Empty when there is no such folder.
std::filesystem::path AssetRoot();
// An empty folder goes back to looking from the program's location.
void SetAssetRoot(std::filesystem::path folder);
// The folder holding the running program.
std::filesystem::path ProgramFolder();

// Texts shipped with the game, addressed by a relative path without extension
// ("Localization/Languages/en-US" reads <root>/Localization/Languages/en-US.json or .txt).
class Resources {
public:
    // The text at `path`; none when there is no such resource. Paths that are absolute or climb out
    // of the root ("..") never reach the file system.
    static std::optional<std::string> LoadText(const std::string& path);

    // Whether `path` is a relative path of plain segments that stays inside the root.
    static bool IsValidPath(const std::string& path);

    // The folder resources are read from: KORVEL_RESOURCES_DIR when set, else "Resources" in the
    // asset root, until replaced.
    static std::string RootDirectory();
    static void SetRootDirectory(std::string directory);

    // Reads from another root for the scope's lifetime (tests); the previous root comes back afterwards.
    class RootScope {
    public:
        explicit RootScope(std::string directory);
        ~RootScope();
        RootScope(const RootScope&) = delete;
        RootScope& operator=(const RootScope&) = delete;

    private:
        std::optional<std::string> previous_;
    };

private:
    static std::optional<std::string>& Root();
};

}  // namespace Platform
