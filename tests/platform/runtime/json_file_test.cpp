// Files read back from the data folder: anything may be there, and a start must survive it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/runtime/exception.h"
#include "platform/runtime/format.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_token.h"
#include "support/temp_folder.h"

using namespace Platform;

namespace {

// Opening brackets followed by as many closing ones, so any depth above zero is well-formed JSON
// and a refusal can only be about nesting: Nested(2) is "[[]]".
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonFile, ReadsADocumentAndAnswersNothingForAMissingFile) {
    Testing::TempFolder folder;
    const auto file = folder.Path() / "state.json";
    // This has to run before the stream below creates the file. A missing file is an ordinary
    // answer, std::nullopt, not an exception.
    EXPECT_EQ(ReadJsonFile(file, 1024), std::nullopt);
    std::ofstream(file) << R"({"a": [1, 2], "b": "c"})";
    EXPECT_EQ(ReadJsonFile(file, 1024), JsonToken::parse(R"({"a": [1, 2], "b": "c"})"));
    // The text is 23 bytes long, so the bound is inclusive.
    EXPECT_EQ(ReadJsonFile(file, 23), JsonToken::parse(R"({"a": [1, 2], "b": "c"})")) << "exactly at the bound";
}

TEST(JsonFile, RefusesWhatIsNotBoundedJsonInARegularFile) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    // The deep cases stay far below the size bound (200,000 levels make about 400,000 bytes), so
    // nesting is what stops them. The long one is valid JSON of 1,048,577 bytes, two over the
    // bound. Opening a pipe without a writer can block and /dev/zero never ends, so the kind of
    // file must be settled before content is read.
    const Case cases[] = {
        {"nested 50,000 arrays deep", [](const auto& file) { std::ofstream(file) << Nested(50'000); },
         "nests deeper than 256 levels"},
        {"nested 200,000 deep in a member",
         [](const auto& file) { std::ofstream(file) << "{\"Scheduled\":" << Nested(200'000) << "}"; },
         "nests deeper than 256 levels. Path 'Scheduled"},
        {"over its bound",
         [](const auto& file) { std::ofstream(file) << "[" << std::string((1 << 20) - 1, ' ') << "]"; },
         "it is longer than 1048575 bytes"},
        {"empty", [](const auto& file) { std::ofstream{file}; }, "Invalid JSON text"},
        {"cut off halfway", [](const auto& file) { std::ofstream(file) << R"({"a": [1, 2)"; }, "Invalid JSON text"},
        {"holding a NUL", [](const auto& file) { std::ofstream(file) << std::string("{}\0{}", 5); }, "NUL"},
        {"a folder", [](const auto& file) { std::filesystem::create_directory(file); }, "not a regular file"},
        {"a pipe", [](const auto& file) { ::mkfifo(file.c_str(), 0600); }, "not a regular file"},
        {"a link to a device", [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps the name free, which mkfifo, create_directory and
        // create_symlink need.
        Testing::TempFolder folder;
        const auto file = folder.Path() / "state.json";
        c.make(file);
        try {
            ReadJsonFile(file, (1 << 20) - 1);
            ADD_FAILURE() << c.name << " was read";
        } catch (const JsonException& error) {
            // The reason is searched for inside the message, since other words surround it. For
            // the deep member the searched text stops after 'Scheduled because the path goes on
            // through the array indexes.
            EXPECT_NE(error.Message().find(c.reason), std::string::npos) << c.name << ": " << error.Message();
        }
    }
}

TEST(JsonFile, AFileLargerThanItsBoundIsNotReadWhole) {
    Testing::TempFolder folder;
    const auto file = folder.Path() / "huge.json";
    std::ofstream(file) << "[";
    // Sparse: a terabyte on the folder entry, nothing on the disk.
    std::filesystem::resize_file(file, std::uintmax_t{1} << 40);
    // The bound is 2^20 bytes and the file claims 2^40, so reading it all before checking the
    // length would exhaust memory instead of throwing.
    EXPECT_THROW(ReadJsonFile(file, 1 << 20), JsonException);
}

TEST(BoundedText, QuotesAShortTextWholeAndALongOneCutWithItsLength) {
    // The limit and the reported length both count characters. A text exactly at the limit comes
    // back unchanged; "fives" with limit 4 keeps four characters and reports 5.
    struct Case {
        std::string text;
        std::size_t limit;
        std::string shown;
    };
    const Case cases[] = {
        {"", 4, ""},
        {"four", 4, "four"},
        {"fives", 4, "five... (5 characters)"},
        // Characters, not bytes: four two-byte letters fit, and a cut never splits one.
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", 4, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F!", 2, "\xC3\xA4\xC3\xB6... (5 characters)"},
        // A byte that starts no character counts as one.
        {"\xFF\xFF\xFF", 2, "\xFF\xFF... (3 characters)"},
        {std::string(2'000'000, 't'), 256, std::string(256, 't') + "... (2000000 characters)"},
    };
    for (const Case& c : cases) {
        // The label is cut to 20 bytes so that a failure of the two-million-character case stays
        // readable.
        EXPECT_EQ(BoundedText(c.text, c.limit), c.shown) << c.text.substr(0, 20);
    }
}

}  // namespace
