/*
 * Logs errors through the engine log and checks what the crash report client makes of them: a JSON
 * file on disk, a sent report, or a counted failure. The fixture puts a live client in the scene
 * and points it at a temporary folder. The tests never call the client to report; they only log,
 * then read its lists and its failure count.
 */
#include "platform/sdk/crashreport/crash_report_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/engine/scene_object.h"
#include "support/capturing_logger.h"
#include "support/scene_fixture.h"
#include "support/temp_folder.h"

namespace {

using Platform::Sdk::CrashReport::CrashReport;
using Platform::Sdk::CrashReport::CrashReportClient;

class CrashReportClientTest : public Testing::SceneFixture {
protected:
    CrashReportClientTest() {
        client = Platform::SceneObject::Create("Backtrace")->AddComponent<CrashReportClient>();
        client->ReportsFolder = folder.Path() / "reports";
    }
    // Runs before the members are destroyed, so the client leaves the scene while its reports
    // folder and the captured log still exist.
    ~CrashReportClientTest() override { Platform::DestroyImmediate(client->SceneObjectRef()); }

    // Parsing with exceptions turned off gives a discarded value for bad JSON, which the caller
    // sees as is_object() being false.
    static nlohmann::ordered_json Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::ordered_json::parse(text.str(), nullptr, false);
    }

    Testing::TempFolder folder;
    Testing::CapturingEngineLog log;
    Platform::Ref<CrashReportClient> client;
};

// The program's own error line about a path the player typed, which need not be UTF-8.
TEST_F(CrashReportClientTest, AnErrorLineThatIsNotUtf8IsReportedWithItsBadBytesReplaced) {
    // The byte 0xFF occurs nowhere in valid UTF-8. The expected text has U+FFFD in its place,
    // which is the three bytes EF BF BD.
    EXPECT_NO_THROW(
        Platform::EngineLog::Error("The screenshot could not be written to /nonexistent/bad\xff.png"));
    ASSERT_EQ(client->WrittenFiles().size(), 1u);
    const auto report = Read(client->WrittenFiles()[0]);
    ASSERT_TRUE(report.is_object()) << "the report is valid JSON";
    EXPECT_EQ(report["Message"], "The screenshot could not be written to /nonexistent/bad\xEF\xBF\xBD.png");
    EXPECT_EQ(client->FailedReports(), 0);
}

TEST_F(CrashReportClientTest, AHookThatThrowsCostsItsReportAndIsCountedNotFatal) {
    struct Case {
        const char* what;
        void (*install)(CrashReportClient&);
    };
    const Case cases[] = {
        {"filter",
         [](CrashReportClient& c) {
             c.SkipReport = [](auto, auto, const std::string&) -> bool {
                 throw std::runtime_error("filter broke");
             };
         }},
        {"before send",
         [](CrashReportClient& c) {
             c.BeforeSend = [](CrashReport) -> CrashReport { throw std::runtime_error("hook broke"); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts run on from case to case, so each case compares with its own starting values.
        const int failed = client->FailedReports();
        const std::size_t sent = client->SentReports().size();
        c.install(*client);
        EXPECT_NO_THROW(Platform::EngineLog::Error("first"));
        // Exactly one more: if the failure were itself logged and reported, the broken hook would
        // run again and the count would rise further.
        EXPECT_EQ(client->FailedReports(), failed + 1) << "one report lost, and no report of its loss";
        EXPECT_EQ(client->SentReports().size(), sent);
        // Both hooks are cleared, so the second error goes through and the next case starts with
        // its own hook alone.
        client->SkipReport = nullptr;
        client->BeforeSend = nullptr;
        Platform::EngineLog::Error("second");
        EXPECT_EQ(client->SentReports().size(), sent + 1) << "the client goes on reporting";
    }
}

}  // namespace
