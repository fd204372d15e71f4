#include "platform/engine/preference_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/application.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

using Platform::LogChannel;
using Platform::PreferenceStore;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PreferenceStore, StringsAndIntsSurviveASaveIntoANewStore) {
    Testing::TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.SetString("name", "value");
        store.SetInt("ftuecompleted", 1);
        store.SetInt("gone", 5);
        store.DeleteKey("gone");
        EXPECT_TRUE(store.HasKey("name"));
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_EQ(store.GetInt("name", -1), -1) << "the other kind reads as the default";
        EXPECT_TRUE(store.Save());
    }
    PreferenceStore reopened(folder.Path());
    EXPECT_EQ(reopened.GetString("name"), "value");
    EXPECT_EQ(reopened.GetInt("ftuecompleted"), 1);
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_EQ(reopened.GetString("missing"), "");
}

TEST(PreferenceStore, NothingReachesDiskWithoutSave) {
    Testing::TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.SetString("unsaved", "x");
        EXPECT_EQ(store.SaveCount(), 0);
    }
    EXPECT_FALSE(PreferenceStore(folder.Path()).HasKey("unsaved"));
}

TEST(PreferenceStore, SaveInterruptedBeforeRenameLeavesThePreviousFileWhole) {
    Testing::TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.SetString("key", "old");
        ASSERT_TRUE(store.Save());
        store.SetString("key", "new");
        store.SetBeforeRenameHookForTesting([] { throw std::runtime_error("power lost"); });
        EXPECT_THROW(store.Save(), std::runtime_error);
    }
    Testing::CapturingEngineLog log;
    PreferenceStore afterCrash(folder.Path());
    EXPECT_EQ(afterCrash.GetString("key"), "old");
    log.ExpectLines({});
    afterCrash.SetString("key", "newer");
    EXPECT_TRUE(afterCrash.Save()) << "a stale temporary file does not block the next save";
    EXPECT_EQ(PreferenceStore(folder.Path()).GetString("key"), "newer");
}

TEST(PreferenceStore, UnreadableFileIsMovedAsideAndReported) {
    const std::string contents[] = {"{\"key\": \"trunc", "[1, 2]", "{\"key\": 1.5}"};
    for (const std::string& content : contents) {
        Testing::TempFolder folder;
        const auto path = folder.Path() / PreferenceStore::DefaultFileName;
        WriteFile(path, content);
        Testing::CapturingEngineLog log;
        PreferenceStore store(folder.Path());
        EXPECT_FALSE(store.HasKey("key")) << content;
        auto aside = path;
        aside += ".unreadable-1";
        ASSERT_TRUE(std::filesystem::exists(aside)) << content;
        std::ifstream in(aside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << "kept byte for byte";
        ASSERT_EQ(log.Lines().size(), 1U);
        EXPECT_EQ(log.Lines()[0].Channel, LogChannel::Error);
        EXPECT_NE(log.Lines()[0].Line.find(aside.string()), std::string::npos) << log.Lines()[0].Line;

        store.SetString("key", "fresh");
        EXPECT_TRUE(store.Save());
        WriteFile(path, "garbage again");
        PreferenceStore second(folder.Path());
        auto secondAside = path;
        secondAside += ".unreadable-2";
        EXPECT_TRUE(std::filesystem::exists(secondAside)) << "an earlier moved-aside file is not overwritten";
    }
}

class Application : public Testing::FrameFixture {};

TEST_F(Application, DeviceIdIsMadeOnceAndKept) {
    Testing::TempFolder folder;
    std::string first;
    {
        PreferenceStore store(folder.Path());
        Platform::Application application({}, store, scheduler);
        first = application.DeviceUniqueIdentifier();
        EXPECT_EQ(first.size(), 36U);
        EXPECT_EQ(application.DeviceUniqueIdentifier(), first);
    }
    PreferenceStore reopened(folder.Path());
    Platform::Application again({}, reopened, scheduler);
    EXPECT_EQ(again.DeviceUniqueIdentifier(), first);
}

TEST_F(Application, FrameTimeAndDeltaFollowTheClock) {
    Testing::TempFolder folder;
    PreferenceStore store(folder.Path());
    Platform::Application application({}, store, scheduler);
    RunFrames(1);
    EXPECT_FLOAT_EQ(application.Time(), 0);
    RunFrames(2);
    EXPECT_NEAR(application.Time(), 0.032f, 1e-6f);
    EXPECT_NEAR(application.DeltaTime(), 0.016f, 1e-6f);
    EXPECT_EQ(application.SafeArea(), Platform::Rect(0, 0, 1080, 1920));
}

}  // namespace
