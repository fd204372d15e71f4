/*
 * Tests a key and value store kept in one file per folder, and the application that decides when
 * it is written. Changes stay in memory until a save, which writes a temporary file and renames it
 * over the old one; most tests reopen the folder with a new store to see what really arrived.
 * Failures are staged with hooks, size limits, replaced paths and forked processes, and are
 * expected as log lines and a false result. The last group runs frames on a test clock to check
 * automatic saving.
 */
#include "platform/engine/preference_store.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/engine/application.h"
#include "support/capturing_logger.h"
#include "support/file_size_limit.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

using Platform::LogChannel;
using Platform::PreferenceStore;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file when the
    // function returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files in the folder whose name marks them as a store's temporary file.
int TemporaryFiles(const std::filesystem::path& folder) {
    int count = 0;
    std::error_code error;
    // With the error code a missing folder gives an empty range, and thus 0, instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        count += entry.path().filename().string().find(".tmp") != std::string::npos ? 1 : 0;
    }
    return count;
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
        // `name` holds a string, so reading it as an int gives the caller's default without
        // converting or failing.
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
    // The first store has been destroyed by now, so this also shows that its destructor does not
    // save.
    EXPECT_FALSE(PreferenceStore(folder.Path()).HasKey("unsaved"));
}

TEST(PreferenceStore, SaveInterruptedBeforeRenameLeavesThePreviousFileWhole) {
    Testing::TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.SetString("key", "old");
        ASSERT_TRUE(store.Save());
        store.SetString("key", "new");
        // The hook runs before the rename, so throwing there leaves the real file as the first
        // save wrote it.
        store.SetBeforeRenameHookForTesting([] { throw std::runtime_error("power lost"); });
        EXPECT_THROW(store.Save(), std::runtime_error);
    }
    Testing::CapturingEngineLog log;
    PreferenceStore afterCrash(folder.Path());
    EXPECT_EQ(afterCrash.GetString("key"), "old");
    // The interrupted save is no reason for a report: the preferences file itself is whole.
    log.ExpectLines({});
    afterCrash.SetString("key", "newer");
    EXPECT_TRUE(afterCrash.Save()) << "a stale temporary file does not block the next save";
    EXPECT_EQ(PreferenceStore(folder.Path()).GetString("key"), "newer");
}

TEST(PreferenceStore, UnreadableFileIsMovedAsideAndReported) {
    // Four ways to be unreadable: JSON that is cut off, a list where an object belongs, a value
    // that is neither string nor int, and nesting 200,000 levels deep, which could exhaust the
    // stack of a parser that recurses for each level.
    const std::string contents[] = {"{\"key\": \"trunc", "[1, 2]", "{\"key\": 1.5}",
                                    std::string(200'000, '[') + std::string(200'000, ']')};
    for (const std::string& content : contents) {
        Testing::TempFolder folder;
        const auto path = folder.Path() / PreferenceStore::DefaultFileName;
        WriteFile(path, content);
        Testing::CapturingEngineLog log;
        PreferenceStore store(folder.Path());
        EXPECT_FALSE(store.HasKey("key")) << content;
        // The suffix is appended to the full file name, so the moved file stays beside the
        // original path.
        auto aside = path;
        aside += ".unreadable-1";
        ASSERT_TRUE(std::filesystem::exists(aside)) << content;
        std::ifstream in(aside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << "kept byte for byte";
        ASSERT_EQ(log.Lines().size(), 1U);
        EXPECT_EQ(log.Lines()[0].Channel, LogChannel::Error);
        // The report has to name the new location, or the user could not find the old data.
        EXPECT_NE(log.Lines()[0].Line.find(aside.string()), std::string::npos) << log.Lines()[0].Line;

        store.SetString("key", "fresh");
        EXPECT_TRUE(store.Save());
        // Damages the file a second time while `.unreadable-1` still exists, so the store has to
        // move on to the next number.
        WriteFile(path, "garbage again");
        PreferenceStore second(folder.Path());
        auto secondAside = path;
        secondAside += ".unreadable-2";
        EXPECT_TRUE(std::filesystem::exists(secondAside)) << "an earlier moved-aside file is not overwritten";
    }
}

TEST(PreferenceStore, AFileBeyondItsBoundIsMovedAsideUnread) {
    Testing::TempFolder folder;
    const auto path = folder.Path() / PreferenceStore::DefaultFileName;
    WriteFile(path, "{}");
    // Sparse: nothing of it is on the disk.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 36);
    Testing::CapturingEngineLog log;
    PreferenceStore store(folder.Path());
    EXPECT_TRUE(store.Keys().empty());
    ASSERT_EQ(log.Lines().size(), 1U);
    EXPECT_NE(log.Lines()[0].Line.find("it is longer than 67108864 bytes"), std::string::npos) << log.Lines()[0].Line;
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".unreadable-1"));
}

TEST(PreferenceStore, AFailedSaveIsReportedAndKeepsThePreviousFile) {
    struct Case {
        const char* name;
        // Breaks the disk under a store that has saved once into `folder`; runs `save` meanwhile.
        std::function<bool(const std::filesystem::path& folder, const std::function<bool()>& save)> fault;
        bool previousFileStays;
    };
    const Case cases[] = {
        {"disk full",
         [](const std::filesystem::path&, const std::function<bool()>& save) {
             // The limit lasts until the lambda returns. 64 bytes cannot hold the 1024-character
             // value, and the earlier save of "old" is already done.
             Testing::FileSizeLimit full(64);
             return save();
         },
         true},
        {"file replaced by a folder",
         [](const std::filesystem::path& folder, const std::function<bool()>& save) {
             const auto file = folder / PreferenceStore::DefaultFileName;
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
             // A file inside means the folder in the way is not empty and cannot be removed as an
             // empty one.
             WriteFile(file / "inside", "kept");
             return save();
         },
         false},
        {"folder replaced by a file",
         [](const std::filesystem::path& folder, const std::function<bool()>& save) {
             // Removes the preferences along with their folder, so this case has no previous file
             // to compare.
             std::filesystem::remove_all(folder);
             WriteFile(folder, "not a folder");
             return save();
         },
         false},
    };
    for (const Case& c : cases) {
        Testing::TempFolder root;
        // A subfolder that the test does not create: the store makes it, and a fault can replace
        // it without touching the temporary root.
        const auto folder = root.Path() / "data";
        PreferenceStore store(folder);
        store.SetString("key", "old");
        ASSERT_TRUE(store.Save()) << c.name;
        const std::string before = ReadFile(folder / PreferenceStore::DefaultFileName);
        store.SetString("key", std::string(1024, 'n'));

        Testing::CapturingEngineLog log;
        EXPECT_FALSE(c.fault(folder, [&store] { return store.Save(); })) << c.name;
        // `SaveCount` counts successful saves only, so it stays at the one made before the fault.
        EXPECT_EQ(store.SaveCount(), 1) << c.name;
        ASSERT_EQ(log.Lines().size(), 1U) << c.name;
        EXPECT_EQ(log.Lines()[0].Channel, LogChannel::Error) << c.name;
        EXPECT_NE(log.Lines()[0].Line.find("Could not save preferences"), std::string::npos)
            << log.Lines()[0].Line;
        if (c.previousFileStays) {
            EXPECT_EQ(ReadFile(folder / PreferenceStore::DefaultFileName), before) << c.name;
            EXPECT_EQ(TemporaryFiles(folder), 0) << c.name << ": the half-written file is removed";
        }
    }
}

TEST(PreferenceStore, TextThatIsNotUtf8IsRefusedWhereItComesIn) {
    Testing::TempFolder folder;
    PreferenceStore store(folder.Path());
    // 0xFF occurs nowhere in UTF-8, 0xC3 needs a continuation byte after it, ED A0 80 encodes a
    // surrogate, and 0x28 is no continuation byte. The last pair has the fault in the key, which
    // is checked like the value.
    const std::pair<std::string, std::string> writes[] = {
        {"key", "\xFF"},
        {"key", "half \xC3"},
        {"key", "surrogate \xED\xA0\x80"},
        {"\xC3\x28", "value"},
    };
    for (const auto& [key, value] : writes) {
        try {
            store.SetString(key, value);
            // Reached only if the store accepted the text, since the expected exception leaves the
            // block before it.
            ADD_FAILURE() << "taken: " << value;
        } catch (const Platform::ArgumentException& error) {
            EXPECT_NE(std::string(error.Message()).find("is not valid UTF-8"), std::string::npos)
                << error.Message();
        }
        EXPECT_FALSE(store.HasKey(key));
    }
    EXPECT_THROW(store.SetInt("\xFF", 1), Platform::ArgumentException);
    // Valid sequences of two and four bytes must pass unchanged.
    EXPECT_NO_THROW(store.SetString("key", "caf\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_TRUE(store.Save()) << "a refused write leaves nothing that could fail the save";
    EXPECT_EQ(PreferenceStore(folder.Path()).GetString("key"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
}

TEST(PreferenceStore, StoresSavingIntoOneFolderUseTheirOwnTemporaryFiles) {
    Testing::TempFolder folder;
    PreferenceStore first(folder.Path());
    PreferenceStore second(folder.Path());
    first.SetString("writer", "first");
    second.SetString("writer", "second");
    bool secondSaved = false;
    // The second save runs in the middle of the first, as another process would.
    first.SetBeforeRenameHookForTesting([&] { secondSaved = second.Save(); });
    EXPECT_TRUE(first.Save());
    EXPECT_TRUE(secondSaved);
    // `second` renames inside the hook and `first` afterwards, so the file holds what `first`
    // wrote. With a shared temporary file, the inner save would have taken it away from the outer
    // one.
    EXPECT_EQ(PreferenceStore(folder.Path()).GetString("writer"), "first") << "the last rename wins, whole";
    EXPECT_EQ(TemporaryFiles(folder.Path()), 0);

    // Two processes saving in a loop: every save succeeds.
    const pid_t child = ::fork();
    // The child reports through its exit code and leaves with `_exit`, so it neither continues the
    // test run nor runs the parent's destructors.
    if (child == 0) {
        PreferenceStore store(folder.Path());
        bool ok = true;
        for (int i = 0; i < 200; ++i) {
            store.SetInt("child", i);
            // `Save` stands before `ok`, so the loop goes on saving after a failure instead of
            // short-circuiting.
            ok = store.Save() && ok;
        }
        ::_exit(ok ? 0 : 1);
    }
    bool ok = true;
    for (int i = 0; i < 200; ++i) {
        // Without this the earlier hook would save `second` again in the middle of these saves.
        first.SetBeforeRenameHookForTesting({});
        first.SetInt("parent", i);
        ok = first.Save() && ok;
    }
    int status = 0;
    // Waiting for the child first means that no process is still writing when the file is read
    // below.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save of the other process failed";
    EXPECT_TRUE(ok) << "a save of this process failed";
    const std::string text = ReadFile(folder.Path() / PreferenceStore::DefaultFileName);
    // Each process writes its own values without merging the other's, so which key is present
    // depends on who renamed last. Either one proves a readable file.
    EXPECT_TRUE(PreferenceStore(folder.Path()).HasKey("parent") ||
                PreferenceStore(folder.Path()).HasKey("child"))
        << text;
}

TEST(PreferenceStore, TemporaryFilesOfProcessesThatDiedAreRemovedWhenAStoreOpens) {
    Testing::TempFolder folder;
    // A child that exits at once and is waited for supplies the id of a process that no longer
    // runs.
    const pid_t dead = ::fork();
    if (dead == 0) {
        ::_exit(0);
    }
    ::waitpid(dead, nullptr, 0);
    // The name carries the writer's process id and then a number. The store decides by that id:
    // the dead child's file goes, and the one with this process's own id stays.
    const auto stale = folder.Path() / ("preferences.json.tmp-" + std::to_string(dead) + "-1");
    const auto live = folder.Path() / ("preferences.json.tmp-" + std::to_string(::getpid()) + "-999");
    // Its name does not begin with the store's file name, so it is not the store's to remove.
    const auto unrelated = folder.Path() / "other.json.tmp-1-1";
    for (const auto& path : {stale, live, unrelated}) {
        WriteFile(path, "{");
    }
    PreferenceStore store(folder.Path());
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live)) << "a live process may still be writing it";
    EXPECT_TRUE(std::filesystem::exists(unrelated));
}

// Hides the engine class of the same name in this namespace, so the tests write
// `Platform::Application`.
class Application : public Testing::FrameFixture {};

TEST_F(Application, DeviceIdIsMadeOnceAndKept) {
    Testing::TempFolder folder;
    std::string first;
    {
        PreferenceStore store(folder.Path());
        Platform::Application application({}, store, scheduler);
        // The test never calls `Save`, yet a reopened store must give the same identifier, so the
        // application has to see that it reaches the file.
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
    // The first frame only starts the clock, so time is still 0 after it. Two more frames of 0.016
    // s make 0.032 s.
    RunFrames(1);
    EXPECT_FLOAT_EQ(application.Time(), 0);
    RunFrames(2);
    EXPECT_NEAR(application.Time(), 0.032f, 1e-6f);
    EXPECT_NEAR(application.DeltaTime(), 0.016f, 1e-6f);
    EXPECT_EQ(application.SafeArea(), Platform::Rect(0, 0, 1080, 1920));
}

}  // namespace

namespace {

using Platform::TimeSpan;

// The file as a kill would leave it: what a new store reads from the folder now.
int OnDiskInt(const std::filesystem::path& folder, const std::string& key) {
    // A missing key reads as -1, which is why the tests store only positive numbers.
    return PreferenceStore(folder).GetInt(key, -1);
}

// The store and the application share the fixture's scheduler and clock, so running frames is what
// triggers automatic saves. No test in this group calls `Save` itself.
class PreferenceSaving : public Testing::FrameFixture {
protected:
    Testing::TempFolder folder;
    PreferenceStore store{folder.Path()};
    Platform::Application application{{}, store, scheduler};

    TimeSpan FrameSpan(int frames) const { return TimeSpan(frameTime.Ticks * frames); }
    // Derived from the store's own constant, so the tests follow if the delay is changed.
    static constexpr TimeSpan HalfDelay = TimeSpan(PreferenceStore::SaveDelay.Ticks / 2);
};

// A game changes its preferences in many frames: they reach the file within the save delay of the
// first change, all in one write, and frames with nothing new write nothing.
TEST_F(PreferenceSaving, ChangesReachTheFileWithinTheDelayInOneWrite) {
    RunFrames(1);
    const TimeSpan firstChange = clock.Monotonic();
    // Every round stores a different number, so each frame brings a real change. The delay must
    // count from the first of them; if each change restarted it, steady changes would postpone the
    // write.
    for (int i = 1; i <= 30; ++i) {
        store.SetInt("counter", i);
        RunFrames(1);
    }
    EXPECT_EQ(store.SaveCount(), 0) << "half a second of changes waits for one write";
    EXPECT_EQ(OnDiskInt(folder.Path(), "counter"), -1);
    // The time limit ends the loop two frames after the delay, so a store that never saves fails
    // the checks below instead of hanging the test.
    while (store.SaveCount() == 0 && clock.Monotonic() - firstChange < PreferenceStore::SaveDelay + FrameSpan(2)) {
        RunFrames(1);
    }
    EXPECT_EQ(store.SaveCount(), 1);
    EXPECT_GE(clock.Monotonic() - firstChange, PreferenceStore::SaveDelay) << "written before the delay";
    EXPECT_EQ(OnDiskInt(folder.Path(), "counter"), 30) << "the last change of the batch is in the file";
    EXPECT_FALSE(store.HasUnsavedChanges());

    RunFor(TimeSpan::FromSeconds(5));
    EXPECT_EQ(store.SaveCount(), 1) << "idle frames write nothing";
    // Values the store already holds change nothing.
    store.SetInt("counter", 30);
    // Deleting a key that is not there is no change either, and must not start the delay.
    store.DeleteKey("absent");
    EXPECT_FALSE(store.HasUnsavedChanges());
    RunFor(TimeSpan::FromSeconds(2));
    EXPECT_EQ(store.SaveCount(), 1);

    // A later change is dated from when it was made, not from the earlier write.
    store.SetString("counter", "text");
    // Two frames short of the delay nothing may be written yet. The next four frames pass the due
    // time by two, which leaves room for rounding to whole frames.
    RunFor(PreferenceStore::SaveDelay - FrameSpan(2));
    EXPECT_EQ(store.SaveCount(), 1);
    RunFor(FrameSpan(4));
    EXPECT_EQ(store.SaveCount(), 2);
    EXPECT_EQ(PreferenceStore(folder.Path()).GetString("counter"), "text");
}

// Losing focus or being paused may be the last the game hears before it is ended: what is unsaved
// goes to the file at once, without waiting for a frame; with nothing unsaved nothing is written.
TEST_F(PreferenceSaving, LosingFocusOrPausingWritesAtOnce) {
    struct Case {
        const char* name;
        void (*leave)(Platform::Application&);
        void (*back)(Platform::Application&);
    };
    const Case cases[] = {
        {"focus lost", [](Platform::Application& a) { a.SetFocus(false); }, [](Platform::Application& a) { a.SetFocus(true); }},
        {"paused", [](Platform::Application& a) { a.SetPause(true); }, [](Platform::Application& a) { a.SetPause(false); }},
    };
    int value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFrames(1);
        // The number grows with each case, so the second one has something new to write as well.
        // No frame runs before `leave`, so only that call can have put the value into the file.
        store.SetInt("value", ++value);
        c.leave(application);
        EXPECT_EQ(OnDiskInt(folder.Path(), "value"), value);
        const int saves = store.SaveCount();
        // Returning, leaving again and returning once more must add no save, because the store has
        // no unsaved changes.
        c.back(application);
        c.leave(application);
        c.back(application);
        EXPECT_EQ(store.SaveCount(), saves) << "nothing new, nothing written";
    }
}

// A disk that refuses the write: the change stays unsaved and is tried again a delay later, not
// on every frame, until the disk takes it.
TEST_F(PreferenceSaving, AFailedWriteIsRetriedAfterTheDelay) {
    Testing::CapturingEngineLog log;
    // Far larger than the 64-byte limit below, so the automatic write is bound to fail while the
    // limit holds.
    store.SetString("big", std::string(4096, 'x'));
    {
        Testing::FileSizeLimit full(64);
        // Long enough for one attempt. The log line serves as the count, because a failed write
        // does not raise `SaveCount`.
        RunFor(PreferenceStore::SaveDelay + FrameSpan(2));
        EXPECT_EQ(log.Lines().size(), 1U) << "one failed write";
        RunFor(HalfDelay);
        EXPECT_EQ(log.Lines().size(), 1U) << "not tried again on every frame";
    }
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.SaveCount(), 0);
    // The limit has ended with the block above. Together with the half delay already spent, this
    // passes a full delay since the failure, so the retry falls due and succeeds without a new
    // change to the store.
    RunFor(HalfDelay + FrameSpan(2));
    EXPECT_EQ(store.SaveCount(), 1);
    EXPECT_EQ(PreferenceStore(folder.Path()).GetString("big").size(), 4096U);
}

}  // namespace
