/*
 * Checks the remote configuration from end to end: defaults are set, values are published as
 * strings and fetched, and a fetched value is read back only once it has been activated. The tests
 * open the configuration over a temporary folder and drive its tasks to completion through the
 * frame fixture. A lookup prefers an activated remote value, then a default, then a static value,
 * so the order of publish, fetch, activate and read matters. Further tests cover the cache expiry,
 * failing fetches and restarts from the cache file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/exception.h"
#include "platform/sdk/remoteconfig/remote_config.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

using namespace Platform::Sdk::RemoteConfig;

class RemoteConfigTest : public Testing::FrameFixture {
protected:
    // Runs the task up to a limit of 100, then hands back its result. The expectation does not
    // stop the test, so Result is read even when the limit was reached first.
    template <typename T>
    T Completed(Platform::Task<T> task) {
        EXPECT_TRUE(RunUntilComplete(task, 100));
        return task.Result();
    }
    void Completed(Platform::Task<> task) {
        EXPECT_TRUE(RunUntilComplete(task, 100));
        task.Result();
    }
    // Calling this again over the same folder stands for a restart: the new instance finds the
    // files the earlier one left.
    std::unique_ptr<RemoteConfig> Open() {
        return std::make_unique<RemoteConfig>(folder.Path() / "backend.sqlite", folder.Path());
    }
    static Defaults TestDefaults() {
        return {{"test_string", std::string("local string")},
                {"test_int", int64_t{1}},
                {"test_float", static_cast<double>(1.1f)},
                {"test_bool", true}};
    }

    Testing::TempFolder folder;
};

TEST_F(RemoteConfigTest, DefaultsThenFetchedAndActivatedValuesReadTyped) {
    auto config = Open();
    Completed(config->SetDefaultsAsync(TestDefaults()));
    EXPECT_EQ(config->GetValue("test_string").StringValue(), "local string");
    EXPECT_EQ(config->GetValue("test_int").LongValue(), 1);
    // The default is 1.1f widened to double, so narrowing it back gives exactly 1.1f and an exact
    // comparison holds.
    EXPECT_EQ(static_cast<float>(config->GetValue("test_float").DoubleValue()), 1.1f);
    EXPECT_TRUE(config->GetValue("test_bool").BooleanValue());
    EXPECT_EQ(config->GetValue("test_int").Source, ValueSource::DefaultValue);

    config->Publish("test_string", "remote string");
    config->Publish("test_int", "42");
    config->Publish("test_bool", "false");
    Completed(config->FetchAsync(Platform::TimeSpan()));
    EXPECT_EQ(config->Info().LastFetchStatus, FetchStatus::Success);
    EXPECT_EQ(config->GetValue("test_int").LongValue(), 1) << "fetched values wait for activation";
    EXPECT_TRUE(Completed(config->ActivateAsync()));
    EXPECT_EQ(config->GetValue("test_string").StringValue(), "remote string");
    EXPECT_EQ(config->GetValue("test_int").LongValue(), 42);
    EXPECT_EQ(config->GetValue("test_int").Source, ValueSource::RemoteValue);
    EXPECT_FALSE(config->GetValue("test_bool").BooleanValue());
    EXPECT_EQ(static_cast<float>(config->GetValue("test_float").DoubleValue()), 1.1f) << "unpublished keep defaults";
    EXPECT_FALSE(Completed(config->ActivateAsync())) << "nothing new to activate";

    EXPECT_EQ(config->GetValue("unknown").Source, ValueSource::StaticValue);
    EXPECT_EQ(config->GetValue("unknown").LongValue(), 0);
    EXPECT_THROW((void)config->GetValue("test_string").LongValue(), Platform::FormatException);
    EXPECT_THROW((void)config->GetValue("test_string").BooleanValue(), Platform::FormatException);
    // The three published keys are among the four defaults, and looking up an unknown key adds
    // none.
    EXPECT_EQ(config->AllValues().size(), 4u);
}

TEST_F(RemoteConfigTest, AFetchWithinTheCacheExpiryKeepsWhatWasFetched) {
    auto config = Open();
    config->Publish("test_int", "2");
    Completed(config->FetchAsync(Platform::TimeSpan()));
    config->Publish("test_int", "3");
    // The first fetch is far younger than 12 hours, so this one completes without picking up 3.
    // The zero expiry below fetches again.
    Completed(config->FetchAsync(Platform::TimeSpan::FromHours(12)));
    Completed(config->ActivateAsync());
    EXPECT_EQ(config->GetValue("test_int").LongValue(), 2);
    Completed(config->FetchAsync(Platform::TimeSpan()));
    Completed(config->ActivateAsync());
    EXPECT_EQ(config->GetValue("test_int").LongValue(), 3);
}

TEST_F(RemoteConfigTest, FailedFetchesReportTheirStatusOrFault) {
    auto config = Open();
    config->FailNextFetch(FetchFailureReason::Throttled);
    Completed(config->FetchAsync(Platform::TimeSpan()));
    EXPECT_EQ(config->Info().LastFetchStatus, FetchStatus::Failure);
    EXPECT_EQ(config->Info().LastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_FALSE(Completed(config->ActivateAsync()));

    config->FaultNextFetch("offline");
    Platform::Task<> faulted = config->FetchAsync(Platform::TimeSpan());
    // Not driven through Completed, which would ask the faulted task for its result.
    RunUntilComplete(faulted, 10);
    EXPECT_TRUE(faulted.IsFaulted());

    config->NeverAnswerNextFetch();
    Platform::Task<> never = config->FetchAsync(Platform::TimeSpan());
    RunFrames(100);
    EXPECT_FALSE(never.IsCompleted());
}

// A restart starts from what was activated; without the cache file it starts from the defaults.
TEST_F(RemoteConfigTest, ActivatedValuesAreCachedInTheDataFolder) {
    {
        // The scope ends this instance before the cache file is checked and opened again.
        auto config = Open();
        config->Publish("test_string", "cached");
        Completed(config->FetchAsync(Platform::TimeSpan()));
        Completed(config->ActivateAsync());
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / RemoteConfig::CacheFileName));
    EXPECT_EQ(Open()->GetValue("test_string").StringValue(), "cached");
    std::filesystem::remove(folder.Path() / RemoteConfig::CacheFileName);
    // No defaults are set in this test, so a key without a cached value falls through to the
    // static value.
    EXPECT_EQ(Open()->GetValue("test_string").Source, ValueSource::StaticValue);
    std::ofstream(folder.Path() / RemoteConfig::CacheFileName) << "{ not json";
    EXPECT_EQ(Open()->GetValue("test_string").Source, ValueSource::StaticValue) << "a damaged cache counts as none";
}

}  // namespace
