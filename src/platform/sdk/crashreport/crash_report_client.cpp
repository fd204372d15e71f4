#include "platform/sdk/crashreport/crash_report_client.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/runtime/clock.h"

namespace Platform::Sdk::CrashReport {

const char* ToString(ReportFilterType type) {
    switch (type) {
        case ReportFilterType::Message:
            return "Message";
        case ReportFilterType::Exception:
            return "Exception";
        case ReportFilterType::UnhandledException:
            return "UnhandledException";
        case ReportFilterType::Hang:
            return "Hang";
        case ReportFilterType::Error:
            return "Error";
    }
    return "Error";
}

void CrashReport::SetAttribute(const std::string& name, const std::string& value) {
    for (auto& [known, held] : Attributes) {
        if (known == name) {
            held = value;
            return;
        }
    }
    Attributes.emplace_back(name, value);
}

const std::string* CrashReport::FindAttribute(const std::string& name) const {
    for (const auto& [known, held] : Attributes) {
        if (known == name) {
            return &held;
        }
    }
    return nullptr;
}

void CrashReportClient::OnEnable() {
    if (!listener_) {
        listener_ = LogMessageEvent::Add(
            [this](const std::string& message, const std::string&, LogType type) { OnLogMessage(message, type); });
    }
}

void CrashReportClient::OnDisable() {
    if (listener_) {
        LogMessageEvent::Remove(*listener_);
        listener_.reset();
    }
    pending_.clear();
}

void CrashReportClient::OnDestroy() {
    OnDisable();
}

void CrashReportClient::OnLogMessage(const std::string& message, LogType type) {
    if (loggingOwnFailure_) {
        return;
    }
    CrashReport report;
    if (type == LogType::Error) {
        report.Kind = ReportFilterType::Error;
        report.Classifiers = {"Error"};
    } else if (type == LogType::Exception) {
        report.Kind = ReportFilterType::UnhandledException;
        report.Classifiers = {"Exception"};
    } else {
        return;
    }
    report.Message = message;
    report.Exception = ReportException{"BacktraceUnhandledException", message};
    if (handling_) {
        pending_.push_back(std::move(report));
        return;
    }
    handling_ = true;
    HandleCounted(std::move(report));
    while (!pending_.empty() && listener_) {
        CrashReport next = std::move(pending_.front());
        pending_.pop_front();
        HandleCounted(std::move(next));
    }
    pending_.clear();
    handling_ = false;
}

void CrashReportClient::HandleCounted(CrashReport report) {
    // Runs inside a log call: whatever goes wrong here costs the report, never the program. The
    // line telling of it makes no report, or a filter that always throws would never stop.
    try {
        Handle(std::move(report));
    } catch (const std::exception& error) {
        ++failedReports_;
        LogOwnFailure(std::string("A crash report could not be sent: ") + error.what());
    } catch (...) {
        ++failedReports_;
        LogOwnFailure("A crash report could not be sent");
    }
}

void CrashReportClient::LogOwnFailure(const std::string& line) {
    loggingOwnFailure_ = true;
    try {
        EngineLog::Error(line);
    } catch (...) {
    }
    loggingOwnFailure_ = false;
}

bool CrashReportClient::WithinRateLimit() {
    if (ReportPerMinute <= 0) {
        return true;
    }
    const DateTime now = Clock::Current().UtcNow();
    if (sentInWindow_ == 0 || (now - windowStart_).Ticks > TimeSpan::TicksPerMinute) {
        windowStart_ = now;
        sentInWindow_ = 0;
    }
    if (sentInWindow_ >= ReportPerMinute) {
        return false;
    }
    ++sentInWindow_;
    return true;
}

void CrashReportClient::Handle(CrashReport report) {
    if (SkipReport && SkipReport(report.Kind, report.Exception ? &*report.Exception : nullptr, report.Message)) {
        return;
    }
    if (!WithinRateLimit()) {
        if (OnClientReportLimitReached) {
            OnClientReportLimitReached(report);
        }
        return;
    }
    if (BeforeSend) {
        // The hook may replace itself; the copy keeps the running one alive.
        const BeforeSendHook hook = BeforeSend;
        report = hook(std::move(report));
    }
    written_.push_back(Write(report));
    sent_.push_back(std::move(report));
}

std::filesystem::path CrashReportClient::Folder() const {
    if (!ReportsFolder.empty()) {
        return ReportsFolder;
    }
    if (Application::HasCurrent() && !Application::Current().PersistentDataPath().empty()) {
        return Application::Current().PersistentDataPath() / "crash_reports";
    }
    return {};
}

std::filesystem::path CrashReportClient::Write(const CrashReport& report) {
    const std::filesystem::path folder = Folder();
    if (folder.empty()) {
        return {};
    }
    nlohmann::ordered_json json;
    const DateTime now = Clock::Current().UtcNow();
    json["Time"] = now.ToString("o");
    json["Kind"] = ToString(report.Kind);
    json["Message"] = report.Message;
    if (report.Exception) {
        json["Exception"] = {{"Type", report.Exception->TypeName}, {"Message", report.Exception->Message}};
    }
    json["Classifiers"] = report.Classifiers;
    nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
    for (const auto& [name, value] : report.Attributes) {
        attributes[name] = value;
    }
    json["Attributes"] = std::move(attributes);

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string stamp = std::to_string((now.Ticks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond);
    std::filesystem::path file;
    do {
        file = folder / ("report-" + stamp + "-" + std::to_string(++fileCounter_) + ".json");
    } while (std::filesystem::exists(file, error));
    std::ofstream out(file);
    // A log line may hold bytes that are not UTF-8: they are written replaced.
    out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out.close();
    if (!out) {
        ++failedReports_;
        // Logged like any other error line: the next report is about this one.
        EngineLog::Error("Crash report could not be written to " + file.string());
        return {};
    }
    return file;
}

}  // namespace Platform::Sdk::CrashReport
