#include "services/network_config.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdk/backend/backend_sdk.h"
#include "services/networking_configuration.h"

namespace Korvel::Services {
namespace {

using Engine::PlayFabNetworkingConfiguration;
using Platform::Sdk::Backend::BackendSettings;

class PlayFabNetworkingConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override { BackendSettings::Static().Reset(); }
    void TearDown() override { BackendSettings::Static().Reset(); }

    PlayFabNetworkingConfiguration MakeAsset(std::string key = "") {
        PlayFabNetworkingConfiguration asset([] { return std::string("1.4.2"); }, [key] { return key; });
        asset.TitleId = "A1B2";
        asset.Config = NetworkConfig::CreateDefaultWithHost("https://backend.example", nullptr, nullptr);
        return asset;
    }
};

TEST_F(PlayFabNetworkingConfigurationTest, ApplyWritesTheSdkSettingsAndTheVersionHeader) {
    auto asset = MakeAsset();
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
    asset.Config.ExtraHeaders = nullptr;
    EXPECT_EQ(*asset.ApplyConfiguration().ExtraHeaders, (HeaderMap{{"X-Game-Version", "1.4.2"}}));
}

TEST_F(PlayFabNetworkingConfigurationTest, CopiesShareLaterHeadersButNotLaterFlags) {
    auto asset = MakeAsset();
    asset.ApplyConfiguration();
    NetworkConfig first = asset.GetNetworkConfig();
    NetworkConfig second = asset.GetNetworkConfig();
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
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos);
    EXPECT_NE(text.find("DeveloperSecretKey: (set)"), std::string::npos);
    EXPECT_EQ(text.find("ticket-4711"), std::string::npos) << "header values stay out of logs";
    EXPECT_EQ(text.find("1.4.2"), std::string::npos);
    EXPECT_NE(text.find("ExtraHeaders: {X-Game-Version, X-Session}"), std::string::npos) << text;
}

TEST_F(PlayFabNetworkingConfigurationTest, DefaultKeySettingIsTheEnvironmentAndEmptyWithoutIt) {
    ::unsetenv(Platform::Sdk::Backend::DeveloperSecretKeyVariable);
    PlayFabNetworkingConfiguration asset([] { return std::string("1.0.0"); });
    EXPECT_EQ(asset.ApplyConfiguration().DeveloperSecretKey, "");
    ::setenv(Platform::Sdk::Backend::DeveloperSecretKeyVariable, "from-env", 1);
    EXPECT_EQ(asset.ApplyConfiguration().DeveloperSecretKey, "from-env");
    ::unsetenv(Platform::Sdk::Backend::DeveloperSecretKeyVariable);
}

TEST(NetworkConfig, PresetsAndDefaultsEachHaveTheirOwnHeaderMap) {
    EXPECT_NE(NetworkConfig::Local().ExtraHeaders, nullptr);
    EXPECT_NE(NetworkConfig::Local().ExtraHeaders, NetworkConfig::Client().ExtraHeaders);
    EXPECT_TRUE(NetworkConfig::Client().UseBackendForServiceRequests);
    EXPECT_TRUE(NetworkConfig::Backend().IsBackend);
    EXPECT_EQ(NetworkConfig::Backend().RequestTimeoutMs, 2000u);
    auto config = NetworkConfig::CreateDefaultWithHost("h", "", nullptr);
    ASSERT_NE(config.ExtraHeaders, nullptr);
    EXPECT_TRUE(config.ExtraHeaders->empty());
    EXPECT_TRUE(config.AppsFlyerDevKey.IsNull());
}

}  // namespace
}  // namespace Korvel::Services
