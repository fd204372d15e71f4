#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/log_message_event.h"
#include "platform/runtime/date_time.h"

// The crash-report service's client as a scene component: while its object is active it turns every
// error and exception line of the engine log into a report, lets the game's hooks filter and amend
// it, and sends it. This stand-in sends a report by writing it as a JSON file into ReportsFolder.
namespace Platform::Sdk::CrashReport {

enum class ReportFilterType { Message, Exception, UnhandledException, Hang, Error };

const char* ToString(ReportFilterType type);

struct ReportException {
    std::string TypeName;
    std::string Message;
    bool operator==(const ReportException&) const = default;
};

struct CrashReport {
    ReportFilterType Kind = ReportFilterType::Error;
    std::string Message;
    std::optional<ReportException> Exception;
    // An error line's report is classified "Error", an exception line's "Exception".
    std::vector<std::string> Classifiers;
    // In the order they were added.
    std::vector<std::pair<std::string, std::string>> Attributes;

    void SetAttribute(const std::string& name, const std::string& value);
    const std::string* FindAttribute(const std::string& name) const;
};

class CrashReportClient : public ComponentOf<CrashReportClient> {
public:
    // Answers the report to send (the hook may amend it).
    using BeforeSendHook = std::function<CrashReport(CrashReport)>;
    // True skips the report before it is built any further.
    using ReportFilter = std::function<bool(ReportFilterType, const ReportException*, const std::string&)>;
    using ReportLimitCallback = std::function<void(const CrashReport&)>;

    CrashReportClient() = default;
    CrashReportClient(const CrashReportClient& other)
        : ComponentOf(other), ReportPerMinute(other.ReportPerMinute), ReportsFolder(other.ReportsFolder) {}

    BeforeSendHook BeforeSend;
    ReportFilter SkipReport;
    ReportLimitCallback OnClientReportLimitReached;
    // Reports sent per minute at most; the ones over it are dropped and handed to the limit callback.
    // 0 means no limit.
    int ReportPerMinute = 50;
    // Empty: "crash_reports" in the application's persistent data folder.
    std::filesystem::path ReportsFolder;

    // Every report sent, in order, as it was sent.
    const std::vector<CrashReport>& SentReports() const { return sent_; }
    // Where each sent report was written (empty where the write failed).
    const std::vector<std::filesystem::path>& WrittenFiles() const { return written_; }
    // Reports lost on the way: a hook threw, or the file could not be written. A log line never
    // fails because its report did.
    int FailedReports() const { return failedReports_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnLogMessage(const std::string& message, LogType type);
    void Handle(CrashReport report);
    bool WithinRateLimit();
    std::filesystem::path Folder() const;
    std::filesystem::path Write(const CrashReport& report);
    void HandleCounted(CrashReport report);
    void LogOwnFailure(const std::string& line);

    std::optional<LogMessageEvent::ListenerId> listener_;
    // Lines logged while a report is handled wait here, so a hook that logs an error never recurses.
    std::deque<CrashReport> pending_;
    bool handling_ = false;
    // Set while the client logs that a hook threw, which must not become a report of its own.
    bool loggingOwnFailure_ = false;
    int failedReports_ = 0;
    std::vector<CrashReport> sent_;
    std::vector<std::filesystem::path> written_;
    DateTime windowStart_;
    int sentInWindow_ = 0;
    uint64_t fileCounter_ = 0;
};

}  // namespace Platform::Sdk::CrashReport
