/*
 * Starts the embedded backend over a temporary data folder and the source tree's seed, then checks
 * what survives a restart and what the game side can reach. Starting it also fills the
 * process-wide SDK and settings, and the tests log in and read through those. Since that state
 * outlives any one test, the fixture clears it at the end.
 */
#include <gtest/gtest.h>

#include "platform/sdk/backend/backend_sdk.h"
#include "platform/sdk/backend/embedded_backend.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

using namespace Platform::Sdk::Backend;

class EmbeddedBackendTest : public Testing::FrameFixture {
protected:
    // The SDK, the settings and the static player belong to the process, so without this the next
    // test would begin with the interfaces, title and login of this one. It runs before the
    // temporary folder member is destroyed.
    ~EmbeddedBackendTest() override {
        BackendSdk::InstallProcessWide(BackendSdk{});
        BackendSettings::Static().Reset();
        StaticPlayer() = AuthenticationContext{};
    }

    EmbeddedBackendOptions Options() {
        EmbeddedBackendOptions options;
        options.DataFolder = folder.Path() / "data";
        options.SeedFolder = std::filesystem::path(KORVEL_SOURCE_ASSETS) / "backend";
        // The backend takes its time from the fixture's clock, not from the system's.
        options.FrameClock = &clock;
        return options;
    }

    template <typename T>
    T Completed(Platform::Task<T> task) {
        EXPECT_TRUE(RunUntilComplete(task));
        return task.Result();
    }

    // Reads the title id from the static settings, so a backend must have been started first. The
    // same custom id leads back to the same player.
    LoginResult Login(const std::string& customId) {
        auto answer = Completed(BackendSdk::Current().Client->LoginWithCustomID(
            {BackendSettings::Static().TitleId, customId, true, std::nullopt}, {}));
        EXPECT_TRUE(answer.IsSuccess());
        return answer.Payload;
    }

    Testing::TempFolder folder;
};

TEST_F(EmbeddedBackendTest, PlayersAndTheirDataOutliveARestartOverTheSameFolder) {
    std::string playFabId;
    {
        auto emulator = StartEmbeddedBackend(Options());
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "data" / "backend.sqlite"));
        playFabId = Login("device-1").PlayFabId;
        UpdateUserDataRequest write;
        write.PlayFabId = playFabId;
        write.Data = OrderedMap<std::string>{{"AccountModel", "{}"}};
        // The backend's own side writes it.
        auto server = emulator->CreateServer(emulator->Settings().HostCredential);
        ASSERT_TRUE(Completed(server->UpdateUserReadOnlyData(write, {})).IsSuccess());
        // The process-wide SDK would outlive this block. Emptying it here drops the first
        // backend's interfaces before a second one starts over the same folder.
        BackendSdk::InstallProcessWide(BackendSdk{});
    }

    auto restarted = StartEmbeddedBackend(Options());
    const LoginResult again = Login("device-1");
    // An equal id shows that the account was found in the kept data and not created anew.
    EXPECT_EQ(again.PlayFabId, playFabId);
    auto read = Completed(BackendSdk::Current().Client->GetUserReadOnlyData({playFabId, std::nullopt}, {}));
    ASSERT_TRUE(read.IsSuccess());
    EXPECT_EQ(read.Payload.Data.at("AccountModel").Value, "{}");
    // The seed's catalog is served.
    auto catalog = Completed(BackendSdk::Current().Client->GetCatalogItems({}, {}));
    ASSERT_TRUE(catalog.IsSuccess());
    EXPECT_FALSE(catalog.Payload.Catalog.empty());
}

TEST_F(EmbeddedBackendTest, TheGameGetsNoServerInterfaceNorItsCredential) {
    ::setenv(DeveloperSecretKeyVariable, "developer-key", 1);
    // The key is in the environment only while the backend starts, so the checks below show that
    // the game's settings did not pick up a key that was really there.
    auto emulator = StartEmbeddedBackend(Options());
    ::unsetenv(DeveloperSecretKeyVariable);
    EXPECT_EQ(BackendSdk::Current().Server, nullptr);
    EXPECT_FALSE(BackendSettings::Static().HasDeveloperSecretKey());
    EXPECT_NE(BackendSdk::Current().Client, nullptr);
    EXPECT_NE(BackendSdk::Current().CloudScript, nullptr);
    // A developer tool holding the key still reaches the server interface.
    Login("device-1");
    // The variable is already unset, so the backend must have taken the key over when it started.
    auto read = Completed(emulator->CreateServer("developer-key")->GetTitleData({}, {}));
    EXPECT_TRUE(read.IsSuccess());
}

TEST_F(EmbeddedBackendTest, MissingSeedFolderThrows) {
    EmbeddedBackendOptions options = Options();
    // This path lies inside the temporary folder but is never created.
    options.SeedFolder = folder.Path() / "nowhere";
    EXPECT_ANY_THROW(StartEmbeddedBackend(options));
}

}  // namespace
