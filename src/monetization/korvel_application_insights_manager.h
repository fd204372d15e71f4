#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/i_database.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/option.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/log_message_event.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/time_span.h"
#include "platform/sdk/crashreport/crash_report_client.h"
#include "services/service_type.h"

namespace Korvel::Services {
class Bootstrap;
}

namespace Korvel::Views {

// Lives beside the bootstrap for the whole process: attaches the player's identity to crash reports
// and switches the crash-report client off after a number of reports, counts the engine log's errors
// and samples frame times, and once more than a minute has passed reports both to the running
// game's analytics.
class KorvelApplicationInsightsManager final : public Platform::ComponentOf<KorvelApplicationInsightsManager> {
public:
    // One minute's frame-rate figures; -1 where there is no figure.
    struct PerformanceData {
        float AverageFPS = -1;
        float Low1FPS = -1;
        float Low5FPS = -1;
        bool operator==(const PerformanceData&) const = default;
    };

    static constexpr int MaxFrameSamples = 6000;

    // The registered service of a type in the game that runs behind a bootstrap; null while none runs,
    // before its container is built, or for a service this build leaves out. The bootstrap's own layer
    // sets it when it registers the start scene's components, since the bootstrap sits above this one.
    using ServiceLookup =
        std::function<std::shared_ptr<void>(Platform::Object& bootstrap, const Services::ServiceType&)>;
    static void SetServiceLookup(ServiceLookup lookup);

    KorvelApplicationInsightsManager();
    KorvelApplicationInsightsManager(const KorvelApplicationInsightsManager& other);

    Platform::Ref<Services::Bootstrap> Bootstrap;
    bool UseBacktraceErrorLimit = false;
    bool TreatExceptionsAsErrors = false;
    int SessionErrorLimit = 30;
    Platform::Ref<Platform::Sdk::CrashReport::CrashReportClient> BacktraceClient;
    // Frames per sample; at least 1.
    int PerformanceSampleFrameRate = 1;
    // The time each sample's frames took, in 100 ns units, exact as decimal seconds.
    std::vector<Platform::TimeSpan> FrameTimes;
    int BacktraceErrorsReportedThisMinute = 0;
    int BacktraceErrorsReportedThisSession = 0;
    int ErrorLogsThisMinute = 0;
    int ExceptionsThisMinute = 0;
    int FramesWithoutPerformanceSample = 0;
    Platform::DateTime LastFrameTime;
    Platform::DateTime LastPerformanceDataCollectionUtcTime;

    Shared::Option<std::shared_ptr<Services::IAnalyticsAggregationService>> MaybeAnalytics() const;
    std::shared_ptr<Shared::ISynchronousDatabase> Database() const;
    std::shared_ptr<Shared::IKorvelLogger> Logger() const;

    void CountErrors(const std::string& message, const std::string& stackTrace, Platform::LogType type);
    void CollectPerformanceData();
    bool MinuteHasPassedSinceLastCollection() const;
    void FlushData();
    // Empties FrameTimes; leaves it alone when it is empty already.
    PerformanceData PopPerformanceData();
    Platform::Sdk::CrashReport::CrashReport OnBeforeSend(Platform::Sdk::CrashReport::CrashReport report);
    static bool ShouldIgnoreBacktraceErrorReporting(Platform::Sdk::CrashReport::ReportFilterType type,
                                                    const Platform::Sdk::CrashReport::ReportException* exception,
                                                    const std::string& message);
    bool ShouldDisableBacktrace() const;
    // Once per process: the client stays off.
    void DisableBacktrace();

    // For test buttons.
    void OnErrorButtonPressed();
    void OnErrorReportLimitButtonPressed();
    void OnExceptionButtonPressed();

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(Bootstrap);
        visitor.Visit(BacktraceClient);
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    std::shared_ptr<void> TryResolve(const Services::ServiceType& type) const;
    template <typename T>
    std::shared_ptr<T> TryResolve() const {
        return std::static_pointer_cast<T>(TryResolve(Services::ServiceTypeOf<T>()));
    }
    void StopCountingErrors();

    std::optional<Platform::LogMessageEvent::ListenerId> countErrors_;
    bool backtraceDisabled_ = false;
};

}  // namespace Korvel::Views
