/*
 * Checks where assets are looked up when the working directory gives no help, and which setting
 * takes precedence. The fixture clears the two environment variables and moves the process into an
 * empty temporary folder, then puts both back. Environment and working directory belong to the
 * whole process, so a test that left them changed would affect the ones after it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/engine/addressables.h"
#include "platform/engine/built_in_resources.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

// Runs the test from another working directory, with no asset root configured anywhere.
class AssetRoot : public Testing::FrameFixture {
protected:
    // The old directory is recorded in the initialiser, before the body changes it.
    AssetRoot() : previous_(std::filesystem::current_path()) {
        for (const char* name : {"KORVEL_ASSETS_DIR", "KORVEL_RESOURCES_DIR"}) {
            if (const char* value = std::getenv(name)) {
                // The value is copied into a string before `unsetenv`, since the pointer from
                // `getenv` need not stay valid after it.
                saved_.emplace_back(name, value);
            }
            ::unsetenv(name);
        }
        std::filesystem::current_path(elsewhere_.Path());
    }
    ~AssetRoot() override {
        // A destructor body runs before the members are destroyed, so the process has left
        // `elsewhere_` by the time that folder is removed.
        std::filesystem::current_path(previous_);
        for (const auto& [name, value] : saved_) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }

    Testing::TempFolder elsewhere_;

private:
    std::filesystem::path previous_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(AssetRoot, IsFoundFromTheProgramsOwnLocationWhateverTheWorkingDirectory) {
    const std::filesystem::path root = Platform::AssetRoot();
    ASSERT_FALSE(root.empty());
    EXPECT_TRUE(root.is_absolute()) << root;
    EXPECT_TRUE(std::filesystem::exists(root / "catalog.json")) << root;

    const std::optional<std::string> english = Platform::Resources::LoadText("Localization/Languages/en-US");
    ASSERT_TRUE(english) << "the built-in texts are found from " << std::filesystem::current_path();
    EXPECT_NE(english->find("\"LanguageCode\""), std::string::npos);

    Platform::Addressables content(scheduler);
    auto initialised = content.InitializeAsync();
    RunUntilComplete(initialised.Completion());
    EXPECT_EQ(initialised.Status(), Platform::AsyncOperationStatus::Succeeded) << initialised.Error();
}

TEST_F(AssetRoot, AConfiguredRootWins) {
    const auto configured = elsewhere_.Path() / "configured";
    std::filesystem::create_directories(configured / "Resources");
    std::ofstream(configured / "Resources" / "Note.txt") << "from the configured root";

    ::setenv("KORVEL_ASSETS_DIR", configured.c_str(), 1);
    EXPECT_EQ(Platform::AssetRoot(), configured);
    EXPECT_EQ(Platform::Resources::LoadText("Note"), "from the configured root");
    ::unsetenv("KORVEL_ASSETS_DIR");

    Platform::SetAssetRoot(configured);
    EXPECT_EQ(Platform::Resources::LoadText("Note"), "from the configured root");
    // An empty path withdraws the configured root, so the note is no longer found while the
    // built-in texts are again.
    Platform::SetAssetRoot({});
    EXPECT_EQ(Platform::Resources::LoadText("Note"), std::nullopt) << "back to the program's own assets";
    EXPECT_TRUE(Platform::Resources::LoadText("Localization/Languages/en-US"));
}

}  // namespace
