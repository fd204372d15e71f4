/*
 * Tests NetworkConfig with its presets, and the PlayFabNetworkingConfiguration asset that holds
 * one. Applying the asset copies its title id, host and developer key into the SDK's static
 * settings, puts the game version into the header map and returns the resulting config. Those
 * settings are shared by the whole process, so both fixtures reset them before and after a test.
 * The last tests load the asset as content and parse it from JSON, where keys written in the text
 * must be ignored.
 */
#include "services/network_config.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "content/engine_addressable_asset_service.h"
#include "platform/engine/addressables.h"
#include "platform/sdk/backend/backend_sdk.h"
#include "services/networking_configuration.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

namespace Korvel::Services {
namespace {

using Engine::PlayFabNetworkingConfiguration;
using Platform::Sdk::Backend::BackendSettings;

class PlayFabNetworkingConfigurationTest : public ::testing::Test {
protected:
    // Clears what earlier tests in the process may have left; the reset in TearDown does the same
    // for tests that do not use this fixture.
    void SetUp() override { BackendSettings::Static().Reset(); }
    void TearDown() override { BackendSettings::Static().Reset(); }

    PlayFabNetworkingConfiguration MakeAsset(std::string key = "") {
        // Version and key are passed as callables that the asset runs when it needs the values.
        // The key is captured by copy because the callable outlives this function's parameter.
        PlayFabNetworkingConfiguration asset([] { return std::string("1.4.2"); }, [key] { return key; });
        asset.TitleId = "A1B2";
        asset.Config = NetworkConfig::CreateDefaultWithHost("https://backend.example", nullptr, nullptr);
        return asset;
    }
};

TEST_F(PlayFabNetworkingConfigurationTest, ApplyWritesTheSdkSettingsAndTheVersionHeader) {
    auto asset = MakeAsset();
    // An outdated version is planted first. Applying must replace it with 1.4.2 and leave the
    // unrelated header alone.
    asset.Config.ExtraHeaders->emplace("X-Game-Version", "0.0.1");
    asset.Config.ExtraHeaders->emplace("X-Other", "kept");
    NetworkConfig applied = asset.ApplyConfiguration();
    EXPECT_EQ(BackendSettings::Static().TitleId, "A1B2");
    EXPECT_EQ(BackendSettings::Static().ProductionEnvironmentUrl, "https://backend.example");
    EXPECT_EQ(*applied.ExtraHeaders, (HeaderMap{{"X-Game-Version", "1.4.2"}, {"X-Other", "kept"}}));
    EXPECT_EQ(applied.DeveloperSecretKey, "");
    EXPECT_FALSE(BackendSettings::Static().HasDeveloperSecretKey());
}

TEST_F(PlayFabNetworkingConfigurationTest, AbsentHeaderMapGetsExactlyTheVersionHeader) {
    auto asset = MakeAsset();
    // A config may have no header map at all; applying then has to create one before it can add
    // the version.
    asset.Config.ExtraHeaders = nullptr;
    EXPECT_EQ(*asset.ApplyConfiguration().ExtraHeaders, (HeaderMap{{"X-Game-Version", "1.4.2"}}));
}

TEST_F(PlayFabNetworkingConfigurationTest, CopiesShareLaterHeadersButNotLaterFlags) {
    auto asset = MakeAsset();
    asset.ApplyConfiguration();
    NetworkConfig first = asset.GetNetworkConfig();
    NetworkConfig second = asset.GetNetworkConfig();
    // Copies of the config point to the same header map, so a header added later shows in both.
    // The flag is a plain member, so the copies keep the value they were made with.
    asset.Config.ExtraHeaders->emplace("X-Late", "1");
    asset.Config.UseBackendForServiceRequests = false;
    EXPECT_EQ(first.ExtraHeaders->at("X-Late"), "1");
    EXPECT_EQ(second.ExtraHeaders->at("X-Late"), "1");
    EXPECT_TRUE(first.UseBackendForServiceRequests);
}

TEST_F(PlayFabNetworkingConfigurationTest, SecretKeyComesFromTheSettingAndNeverAppearsInTheLogText) {
    auto asset = MakeAsset("s3cr3t-value");
    asset.Config.ExtraHeaders->emplace("X-Session", "ticket-4711");
    NetworkConfig applied = asset.ApplyConfiguration();
    EXPECT_EQ(BackendSettings::Static().DeveloperSecretKey(), "s3cr3t-value");
    const std::string text = applied.ToLogString();
    // Looks for just the beginning of the key, so a partly masked key would fail as well. The log
    // text may only say that a key is set.
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos);
    EXPECT_NE(text.find("DeveloperSecretKey: (set)"), std::string::npos);
    EXPECT_EQ(text.find("ticket-4711"), std::string::npos) << "header values stay out of logs";
    // The version is a header value too and stays out like the others; only header names are
    // printed. X-Session was added before applying, so it comes ahead of X-Game-Version.
    EXPECT_EQ(text.find("1.4.2"), std::string::npos);
    // Headers in the order they were added, as a .NET dictionary walks them.
    EXPECT_NE(text.find("ExtraHeaders: {X-Session, X-Game-Version}"), std::string::npos) << text;
}

TEST_F(PlayFabNetworkingConfigurationTest, DefaultKeySettingIsTheEnvironmentAndEmptyWithoutIt) {
    ::unsetenv(Platform::Sdk::Backend::DeveloperSecretKeyVariable);
    // Without a second callable the key comes from the environment.
    PlayFabNetworkingConfiguration asset([] { return std::string("1.0.0"); });
    // The same asset is applied again after the variable is set and must give the new value, so
    // the environment is read at each apply rather than remembered.
    EXPECT_EQ(asset.ApplyConfiguration().DeveloperSecretKey, "");
    ::setenv(Platform::Sdk::Backend::DeveloperSecretKeyVariable, "from-env", 1);
    EXPECT_EQ(asset.ApplyConfiguration().DeveloperSecretKey, "from-env");
    ::unsetenv(Platform::Sdk::Backend::DeveloperSecretKeyVariable);
}

TEST(NetworkConfig, PresetsAndDefaultsEachHaveTheirOwnHeaderMap) {
    EXPECT_NE(NetworkConfig::Local().ExtraHeaders, nullptr);
    // With one shared map, a header added to one config would turn up in the others.
    EXPECT_NE(NetworkConfig::Local().ExtraHeaders, NetworkConfig::Client().ExtraHeaders);
    EXPECT_TRUE(NetworkConfig::Client().UseBackendForServiceRequests);
    EXPECT_TRUE(NetworkConfig::Backend().IsBackend);
    EXPECT_EQ(NetworkConfig::Backend().RequestTimeoutMs, 2000u);
    auto config = NetworkConfig::CreateDefaultWithHost("h", "", nullptr);
    ASSERT_NE(config.ExtraHeaders, nullptr);
    EXPECT_TRUE(config.ExtraHeaders->empty());
    EXPECT_TRUE(config.AppsFlyerDevKey.IsNull());
}

// Loads run on the frame fixture's scheduler, so a test has to run frames until they finish. The
// logger and content must stay declared before assets, which is built from them.
class NetworkingConfigurationAsset : public Testing::FrameFixture {
protected:
    void SetUp() override { BackendSettings::Static().Reset(); }
    void TearDown() override { BackendSettings::Static().Reset(); }

    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};
    Engine::EngineAddressableAssetService assets{logger, content};
};

// Reads the real asset file, so changing its timeout or flags means changing the expectations
// here. The title id only has to be non-empty and can change freely.
TEST_F(NetworkingConfigurationAsset, TheCommittedAssetLoadsThroughTheAssetService) {
    auto load = assets.LoadScriptable<PlayFabNetworkingConfiguration>(
        PlayFabNetworkingConfiguration::ContentKey, Platform::CancellationToken::None());
    ASSERT_TRUE(RunUntilComplete(load));
    std::shared_ptr<PlayFabNetworkingConfiguration> asset = load.Result();
    ASSERT_TRUE(asset);
    const NetworkConfig config = asset->GetNetworkConfig();
    EXPECT_EQ(config.RequestTimeoutMs, 2000u);
    EXPECT_TRUE(config.UseBackendForServiceRequests);
    EXPECT_FALSE(config.IsBackend);
    ASSERT_NE(config.ExtraHeaders, nullptr);
    EXPECT_TRUE(config.ExtraHeaders->empty());
    EXPECT_FALSE(asset->TitleId.IsNullOrEmpty());
    // Null means that no key was ever set; applying without a key gives an empty string instead.
    // Loading must therefore not apply the configuration by itself.
    EXPECT_TRUE(config.DeveloperSecretKey.IsNull()) << "no committed file carries the key";
    logger->ExpectNoWarningsOrErrors();
}

TEST(NetworkingConfigurationAssetText, ReadsTheShapeOfTheRecordAndIgnoresKeysInTheFile) {
    // FromJson returns a base pointer to the class named by $type. The cast gives null for any
    // other class, so the assertion has to come before the first access.
    auto asset =
        std::dynamic_pointer_cast<PlayFabNetworkingConfiguration>(Platform::ScriptableObject::FromJson(
            R"({"$type": "Korvel.Services.Engine.PlayFabNetworkingConfiguration, Korvel.Services.Engine",
            "NetworkConfig": {"RequestTimeoutMs": 1500, "Host": "https://backend.example",
                              "UseBackendForServiceRequests": false, "DeveloperSecretKey": "leaked",
                              "AppsFlyerDevKey": "leaked", "ExtraHeaders": {"X-B": "2", "X-A": "1"},
                              "IsBackend": true},
            "TitleId": "T1", "DeveloperSecretKey": "leaked"})",
            "Network"));
    ASSERT_TRUE(asset);
    // The timeout and both flags differ from those in the committed asset, such as 1500 instead of
    // 2000.
    EXPECT_EQ(asset->Config.RequestTimeoutMs, 1500u);
    EXPECT_EQ(asset->Config.Host, "https://backend.example");
    EXPECT_FALSE(asset->Config.UseBackendForServiceRequests);
    EXPECT_TRUE(asset->Config.IsBackend);
    // The text has keys both inside NetworkConfig and beside it, and neither place may fill these
    // fields.
    EXPECT_TRUE(asset->Config.DeveloperSecretKey.IsNull());
    EXPECT_TRUE(asset->Config.AppsFlyerDevKey.IsNull());
    ASSERT_NE(asset->Config.ExtraHeaders, nullptr);
    EXPECT_EQ(asset->Config.ExtraHeaders->size(), 2u);
    EXPECT_EQ(asset->TitleId, "T1");

    auto absent =
        std::dynamic_pointer_cast<PlayFabNetworkingConfiguration>(Platform::ScriptableObject::FromJson(
            R"({"$type": "Korvel.Services.Engine.PlayFabNetworkingConfiguration, Korvel.Services.Engine",
            "NetworkConfig": {"ExtraHeaders": null}})",
            "Network"));
    ASSERT_TRUE(absent);
    // An explicit null stays null and does not become an empty map, which is the state that
    // applying has to cope with.
    EXPECT_EQ(absent->Config.ExtraHeaders, nullptr);
}

}  // namespace
}  // namespace Korvel::Services
