/*
 * Checks how an emulator holds its on-disk database: a second process is refused while the first
 * has the folder open, and the write-ahead log stays bounded and is emptied on close. The fixture
 * points both tests at one file in a temporary folder. The refusal test forks a child to play the
 * second game and learns the outcome solely from the child's exit code.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/sdk/backend/backend_emulator.h"
#include "support/temp_folder.h"

namespace {

using namespace Platform::Sdk::Backend;

class BackendDataFileTest : public ::testing::Test {
protected:
    EmulatorSettings Settings() const {
        EmulatorSettings settings;
        settings.DatabaseFile = folder.Path() / "backend.sqlite";
        settings.TitleId = "Title";
        settings.HostCredential = "host";
        return settings;
    }

    // Runs `work` in a second process; its exit code.
    template <typename Work>
    static int InAnotherProcess(Work work) {
        const pid_t child = ::fork();
        // The child leaves through _exit, which skips exit handlers and destructors, so it does
        // not run the fixture's teardown on the folder the first emulator still uses.
        if (child == 0) {
            ::_exit(work());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal gives -1, which matches none of the codes the tests compare
        // with.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Player(BackendEmulator& emulator, const std::string& customId) {
        auto login = emulator.LoginWithCustomId({"Title", customId, true, std::nullopt});
        EXPECT_TRUE(login.IsSuccess());
        return login.Payload.PlayFabId;
    }

    Testing::TempFolder folder;
};

TEST_F(BackendDataFileTest, ASecondGameOnTheSameDataFolderIsRefusedNamingTheFolderAndTheFirstKeepsWriting) {
    auto first = BackendEmulator::Create(Settings());
    const std::string player = Player(*first, "player");
    const std::string folderName = folder.Path().string();

    // 3 means refused with the folder named, 4 refused without it, 0 opened.
    const int second = InAnotherProcess([&] {
        try {
            auto other = BackendEmulator::Create(Settings());
            return 0;
        } catch (const std::exception& error) {
            return std::string(error.what()).find(folderName) != std::string::npos ? 3 : 4;
        }
    });
    EXPECT_EQ(second, 3) << "refused with a message naming the folder";

    UpdateUserDataRequest write;
    write.PlayFabId = player;
    write.Data = OrderedMap<std::string>{{"Key", "after the second game"}};
    auto written = first->UpdateUserData(write, BackendEmulator::UserDataStore);
    EXPECT_TRUE(written.IsSuccess()) << (written.Error ? written.Error->ErrorMessage : "");

    // Once the first game has closed, the folder is free again.
    first.reset();
    // 0 means the value written after the refusal was read back, 5 that another value was found, 6
    // that opening or reading threw.
    EXPECT_EQ(InAnotherProcess([&] {
                  try {
                      auto other = BackendEmulator::Create(Settings());
                      return other->GetUserData(player, BackendEmulator::UserDataStore, std::nullopt, false)
                                     .Payload.Data.at("Key")
                                     .Value == "after the second game"
                                 ? 0
                                 : 5;
                  } catch (const std::exception&) {
                      return 6;
                  }
              }),
              0);
}

TEST_F(BackendDataFileTest, ALongSessionKeepsTheWriteAheadLogSmallAndAClosedOneLeavesItEmpty) {
    auto emulator = BackendEmulator::Create(Settings());
    const std::string player = Player(*emulator, "player");
    // SQLite names the log by adding -wal to the database file name, so this must follow
    // DatabaseFile in Settings().
    const std::filesystem::path log = folder.Path() / "backend.sqlite-wal";
    std::uintmax_t largest = 0;
    for (int i = 0; i < 10000; ++i) {
        UpdateUserDataRequest write;
        write.PlayFabId = player;
        // Only 50 keys are reused, so the live data stays near 10 KB while 10,000 writes pass
        // through the log; a large log would mean its space is not being reused.
        write.Data = OrderedMap<std::string>{{"Key" + std::to_string(i % 50), std::string(200, 'x') + std::to_string(i)}};
        ASSERT_TRUE(emulator->UpdateUserData(write, BackendEmulator::UserDataStore).IsSuccess());
        // Reads between the writes, as a game makes them.
        ASSERT_TRUE(emulator->GetUserData(player, BackendEmulator::UserDataStore, std::nullopt, false).IsSuccess());
        if (i % 500 == 0 && std::filesystem::exists(log)) {
            largest = std::max(largest, std::filesystem::file_size(log));
        }
    }
    largest = std::max(largest, std::filesystem::file_size(log));
    EXPECT_LT(largest, 6u * 1024 * 1024);
    emulator.reset();
    // SQLite normally deletes the log when the last connection closes; an empty leftover is
    // accepted too.
    EXPECT_TRUE(!std::filesystem::exists(log) || std::filesystem::file_size(log) == 0);
}

}  // namespace
