/*
 * Checks how the debug window names a database dump and writes it to disk. The naming tests
 * compare full file names for ordinary and path-like device ids, while the writing tests use a
 * temporary folder and read the bytes back. A name already taken gives false, whereas a failed
 * write or an unacceptable name throws.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devtools/debug_window_controller.h"
#include "support/temp_folder.h"

namespace {

using Korvel::Views::Engine::DebugWindowController;

// Binary mode keeps the bytes as written, so line endings and a byte-order mark would show up.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DatabaseDump, TheNameCarriesTimeDeviceAndRandomGroupAndNeverAFolder) {
    // Dots, slashes, backslashes and spaces each become one underscore, while hyphens stay: the
    // six characters of ../../ give six underscores.
    const std::pair<std::string, std::string> cases[] = {
        {"3f2a9c41-d07b", "DatabaseDump-1767225600123-3f2a9c41-d07b-0a1b2c3d.json"},
        {"../../etc/passwd", "DatabaseDump-1767225600123-______etc_passwd-0a1b2c3d.json"},
        {"a b/c\\d", "DatabaseDump-1767225600123-a_b_c_d-0a1b2c3d.json"},
    };
    for (const auto& [device, expected] : cases) {
        EXPECT_EQ(DebugWindowController::CreateDatabaseDumpFileName(1767225600123, device, "0a1b2c3d"), expected);
    }
}

TEST(DatabaseDump, AnExistingFileIsNeverOverwritten) {
    Testing::TempFolder folder;
    const std::string name = "DatabaseDump-1-device-00000000.json";
    EXPECT_TRUE(DebugWindowController::WriteDatabaseDump(folder.Path(), name, "{\"first\": 1}"));
    EXPECT_FALSE(DebugWindowController::WriteDatabaseDump(folder.Path(), name, "{\"second\": 2}"));
    EXPECT_EQ(Read(folder.Path() / name), "{\"first\": 1}");
    const std::string bytes = Read(folder.Path() / name);
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
}

TEST(DatabaseDump, AFailedWriteIsReportedAndNothingLeaksOutOfTheFolder) {
    Testing::TempFolder folder;
    std::ofstream(folder.Path() / "not-a-folder") << "x";
    // The target folder here is a regular file, and the next one doesn't exist; both count as
    // failed writes.
    EXPECT_THROW(DebugWindowController::WriteDatabaseDump(folder.Path() / "not-a-folder", "dump.json", "{}"),
                 Platform::InvalidOperationException);
    EXPECT_THROW(DebugWindowController::WriteDatabaseDump(folder.Path() / "missing", "dump.json", "{}"),
                 Platform::InvalidOperationException);
    for (const char* name : {"../dump.json", "sub/dump.json", "..", ""}) {
        EXPECT_THROW(DebugWindowController::WriteDatabaseDump(folder.Path(), name, "{}"), Platform::ArgumentException)
            << name;
    }
    // This is where ../dump.json would have landed.
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "dump.json"));
}

}  // namespace
