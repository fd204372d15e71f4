/*
 * Collects error counts and frame times during play and adds player data to outgoing crash
 * reports. Awake hooks the component into the engine log and the crash-report client, and
 * OnDestroy undoes both. Update samples frames and, about once a minute, has FlushData send the
 * figures and start a new count. OnBeforeSend runs on the client's reports, counts them per minute
 * and per session, and switches the client off once the session limit is passed. Services are
 * looked up anew at each use through the bootstrap, so each step copes with their absence.
 */
#include "monetization/korvel_application_insights_manager.h"

#include <algorithm>

#include "data/account_models.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/format.h"

namespace Korvel::Views {

using Platform::Sdk::CrashReport::CrashReport;
using Platform::Sdk::CrashReport::ReportException;
using Platform::Sdk::CrashReport::ReportFilterType;

namespace {

// The compiler's 128-bit integer: products of 64-bit figures and 1000 never overflow.
__extension__ typedef __int128 Wide;

// numerator / denominator rounded to 3 decimals, halves to even, as a float; -1 without a figure
// (a zero time has none).
float RoundedQuotient(Wide numerator, Wide denominator) {
    if (denominator == 0) {
        return -1;
    }
    // The sign is set aside so that division and remainder work on magnitudes; the odd test below
    // would miss negative values, whose remainder by 2 is -1.
    const bool negative = (numerator < 0) != (denominator < 0);
    if (numerator < 0) {
        numerator = -numerator;
    }
    if (denominator < 0) {
        denominator = -denominator;
    }
    Wide thousandths = numerator * 1000 / denominator;
    // Twice the remainder against the denominator tells below, at or above half without fractions.
    // 1/16 gives 62 thousandths with rest 8, a tie, and stays at the even 62 (0.062); 3/16 gives
    // 187 with rest 8 and goes up to 188 (0.188).
    const Wide twiceRest = numerator * 1000 % denominator * 2;
    if (twiceRest > denominator || (twiceRest == denominator && thousandths % 2 == 1)) {
        ++thousandths;
    }
    const double value = static_cast<double>(thousandths) / 1000.0;
    return static_cast<float>(negative ? -value : value);
}

Platform::DateTime UtcNow() {
    return Platform::Clock::Current().UtcNow();
}

}  // namespace

KorvelApplicationInsightsManager::KorvelApplicationInsightsManager()
    : LastFrameTime(UtcNow()), LastPerformanceDataCollectionUtcTime(UtcNow()) {}

// Copies the settings and references only. Counters, samples and the disabled flag start fresh,
// and the listener id stays behind: with it, destroying the copy would remove the original's log
// listener.
KorvelApplicationInsightsManager::KorvelApplicationInsightsManager(const KorvelApplicationInsightsManager& other)
    : ComponentOf(other),
      Bootstrap(other.Bootstrap),
      UseBacktraceErrorLimit(other.UseBacktraceErrorLimit),
      TreatExceptionsAsErrors(other.TreatExceptionsAsErrors),
      SessionErrorLimit(other.SessionErrorLimit),
      BacktraceClient(other.BacktraceClient),
      PerformanceSampleFrameRate(other.PerformanceSampleFrameRate),
      LastFrameTime(UtcNow()),
      LastPerformanceDataCollectionUtcTime(UtcNow()) {}

namespace {

KorvelApplicationInsightsManager::ServiceLookup& InsightsServiceLookup() {
    // One lookup shared by all instances, built at first use, so setting it does not depend on the
    // order in which statics are initialised.
    static KorvelApplicationInsightsManager::ServiceLookup lookup;
    return lookup;
}

}  // namespace

void KorvelApplicationInsightsManager::SetServiceLookup(ServiceLookup lookup) {
    InsightsServiceLookup() = std::move(lookup);
}

// Locking keeps the bootstrap alive while the lookup runs. The typed overload casts the answer
// without a check, so the lookup must return a pointer to exactly the type it was asked for.
std::shared_ptr<void> KorvelApplicationInsightsManager::TryResolve(const Services::ServiceType& type) const {
    const std::shared_ptr<Platform::Object> bootstrap = Bootstrap.Lock();
    const ServiceLookup& lookup = InsightsServiceLookup();
    return bootstrap && lookup ? lookup(*bootstrap, type) : nullptr;
}

Shared::Option<std::shared_ptr<Services::IAnalyticsAggregationService>>
KorvelApplicationInsightsManager::MaybeAnalytics() const {
    using Maybe = Shared::Option<std::shared_ptr<Services::IAnalyticsAggregationService>>;
    auto analytics = TryResolve<Services::IAnalyticsAggregationService>();
    return analytics ? Maybe(std::move(analytics)) : Maybe::None();
}

std::shared_ptr<Shared::ISynchronousDatabase> KorvelApplicationInsightsManager::Database() const {
    return TryResolve<Shared::ISynchronousDatabase>();
}

std::shared_ptr<Shared::IKorvelLogger> KorvelApplicationInsightsManager::Logger() const {
    return TryResolve<Shared::IKorvelLogger>();
}

void KorvelApplicationInsightsManager::Awake() {
    // Raised to at least 1 before the first sample, since CollectPerformanceData counts frames up
    // to this number.
    PerformanceSampleFrameRate = std::max(1, PerformanceSampleFrameRate);
    auto* client = BacktraceClient.Get();
    // Without a client no log listener is added, so the error and exception counts stay at zero,
    // while Update still samples frames and flushes.
    if (client == nullptr) {
        return;
    }
    Platform::EngineLog::Info("Initializing Backtrace manager");
    // Restarted here so that the first sample and the first minute leave out the time between
    // construction and Awake.
    LastFrameTime = UtcNow();
    LastPerformanceDataCollectionUtcTime = UtcNow();
    // The listener holds a bare this; its id is kept so that StopCountingErrors can remove it
    // before the component goes.
    countErrors_ = Platform::LogMessageEvent::Add(
        [this](const std::string& message, const std::string& stackTrace, Platform::LogType type) {
            CountErrors(message, stackTrace, type);
        });
    client->BeforeSend = [this](CrashReport report) { return OnBeforeSend(std::move(report)); };
    client->SkipReport = &ShouldIgnoreBacktraceErrorReporting;
}

void KorvelApplicationInsightsManager::Update() {
    CollectPerformanceData();
    if (MinuteHasPassedSinceLastCollection()) {
        FlushData();
    }
}

void KorvelApplicationInsightsManager::OnDestroy() {
    if (auto* client = BacktraceClient.Get()) {
        // The callback set in Awake captures this and must not outlive the component.
        client->BeforeSend = nullptr;
        // The filter refers to nothing of this component, yet it goes with it.
        client->SkipReport = nullptr;
    }
    // A destroyed component must not be called by the log any more.
    StopCountingErrors();
}

void KorvelApplicationInsightsManager::OnApplicationQuit() {
    StopCountingErrors();
}

void KorvelApplicationInsightsManager::StopCountingErrors() {
    // Resetting the id makes a second call do nothing, as when the application quits and the
    // component is destroyed afterwards.
    if (countErrors_) {
        Platform::LogMessageEvent::Remove(*countErrors_);
        countErrors_.reset();
    }
}

void KorvelApplicationInsightsManager::CountErrors(const std::string& message, const std::string& stackTrace,
                                                   Platform::LogType type) {
    (void)message;
    (void)stackTrace;
    if (type == Platform::LogType::Error) {
        ++ErrorLogsThisMinute;
    } else if (type == Platform::LogType::Exception) {
        ++ExceptionsThisMinute;
    }
}

void KorvelApplicationInsightsManager::CollectPerformanceData() {
    // At one frame per sample, 100 frames a second fill the 6000 places in a minute. The cap also
    // bounds the list while no analytics service is there, because then nothing empties it.
    if (static_cast<int>(FrameTimes.size()) >= MaxFrameSamples) {
        return;
    }
    ++FramesWithoutPerformanceSample;
    if (FramesWithoutPerformanceSample < PerformanceSampleFrameRate) {
        return;
    }
    FramesWithoutPerformanceSample = 0;
    const Platform::DateTime now = UtcNow();
    // A sample spans all frames since the one before: with a rate of 3, two frames are only
    // counted and the third stores the time of all three. PopPerformanceData multiplies by the
    // rate for this reason.
    FrameTimes.push_back(now - LastFrameTime);
    LastFrameTime = now;
}

bool KorvelApplicationInsightsManager::MinuteHasPassedSinceLastCollection() const {
    // The comparison is strict: exactly 60 seconds is not yet enough.
    return (UtcNow() - LastPerformanceDataCollectionUtcTime).Ticks > 60 * Platform::TimeSpan::TicksPerSecond;
}

KorvelApplicationInsightsManager::PerformanceData KorvelApplicationInsightsManager::PopPerformanceData() {
    if (FrameTimes.empty()) {
        return {};
    }
    // Figures are exact quotients of tick counts: R samples-worth of frames per second.
    const Wide rate = std::max(1, PerformanceSampleFrameRate);
    const Wide ticksPerSecond = Platform::TimeSpan::TicksPerSecond;
    const Wide count = static_cast<Wide>(FrameTimes.size());
    Wide total = 0;
    for (const Platform::TimeSpan& sample : FrameTimes) {
        total += sample.Ticks;
    }
    PerformanceData data;
    // Frames shown divided by time taken: with a rate of 2 and three samples of 400,000 ticks, 2 *
    // 3 * 10,000,000 / 1,200,000 gives 50 frames per second.
    data.AverageFPS = RoundedQuotient(rate * count * ticksPerSecond, total);

    std::vector<int64_t> slowestFirst;
    slowestFirst.reserve(FrameTimes.size());
    for (const Platform::TimeSpan& sample : FrameTimes) {
        slowestFirst.push_back(sample.Ticks);
    }
    std::sort(slowestFirst.begin(), slowestFirst.end(), std::greater<>());
    // The percentile step is taken in single precision, as the figures have always been.
    const auto onePercent = static_cast<std::size_t>(static_cast<float>(slowestFirst.size()) * 0.01F);
    // The window skips the slowest one percent and ends at five percent. For 1000 samples it
    // covers indices 10 to 49, so Low1FPS comes from the 11th slowest sample and Low5FPS from the
    // 50th. Below 100 samples one percent truncates to 0, the window is empty and both stay -1.
    const std::size_t windowStart = std::min(onePercent, slowestFirst.size());
    const std::size_t windowEnd = std::min(windowStart + 4 * onePercent, slowestFirst.size());
    if (windowEnd - windowStart > 1) {
        data.Low1FPS = RoundedQuotient(rate * ticksPerSecond, slowestFirst[windowStart]);
        data.Low5FPS = RoundedQuotient(rate * ticksPerSecond, slowestFirst[windowEnd - 1]);
    }
    FrameTimes.clear();
    return data;
}

void KorvelApplicationInsightsManager::FlushData() {
    // With no analytics service the frame samples are kept for a later flush, but the counters
    // below are still cleared.
    if (const auto analytics = MaybeAnalytics(); analytics.HasValue()) {
        const auto& service = analytics.Value();
        service->SendEvent(
            Services::AnalyticsEvent::ErrorsCollected(ErrorLogsThisMinute, ExceptionsThisMinute,
                                                      BacktraceErrorsReportedThisMinute));
        // Taken once, because the call empties the samples; the properties and the event must
        // share this one result.
        const PerformanceData data = PopPerformanceData();
        service->SetPlayerProperty(Services::AnalyticsProperty::AverageFps(data.AverageFPS));
        service->SetPlayerProperty(Services::AnalyticsProperty::Low1Fps(data.Low1FPS));
        Services::AnalyticsEvent::PerformanceDataCollected performance;
        performance.SourceId = Services::AnalyticsEvent::PerformanceDataCollected::DefaultValues::Periodical;
        performance.AverageFPS = data.AverageFPS;
        performance.Low1FPS = data.Low1FPS;
        performance.Low5FPS = data.Low5FPS;
        service->SendEvent(performance);
    }
    ErrorLogsThisMinute = 0;
    ExceptionsThisMinute = 0;
    BacktraceErrorsReportedThisMinute = 0;
    // Restarted even when nothing was sent, so the next attempt comes a minute later and not on
    // the next frame. The session count is left alone, as the limit applies to the whole session.
    LastPerformanceDataCollectionUtcTime = UtcNow();
}

CrashReport KorvelApplicationInsightsManager::OnBeforeSend(CrashReport report) {
    if (backtraceDisabled_) {
        return report;
    }
    const bool classifiedAsException =
        std::find(report.Classifiers.begin(), report.Classifiers.end(), "Exception") != report.Classifiers.end();
    // Reports classified as exceptions count towards the limit only when TreatExceptionsAsErrors
    // is set; all others do.
    if (!classifiedAsException || TreatExceptionsAsErrors) {
        ++BacktraceErrorsReportedThisMinute;
        ++BacktraceErrorsReportedThisSession;
        // The limit itself is still allowed: with 30, the 31st counted report switches the client
        // off and is returned without player attributes.
        if (UseBacktraceErrorLimit && BacktraceErrorsReportedThisSession > SessionErrorLimit) {
            DisableBacktrace();
            return report;
        }
    }
    const auto database = Database();
    if (!database || !Logger()) {
        return report;
    }
    // The two models are handled separately, so a report can carry the account's ids even when
    // there is no analytics model to add the acquisition details from.
    const auto account = database->GetOrDefault<Models::AccountModel>("AccountModel", "OnBeforeSend");
    if (Shared::Option<Models::AccountModel>(account).HasValue()) {
        report.SetAttribute("PlayerId", account.PlayerId.Value());
        report.SetAttribute("ThirdPartyServicePlayerId", account.ThirdPartyServicePlayerId.Value());
    }
    const auto analytics = database->GetOrDefault<Models::AnalyticsModel>("AnalyticsModel", "OnBeforeSend");
    if (!Shared::Option<Models::AnalyticsModel>(analytics).HasValue()) {
        return report;
    }
    const Models::AcquisitionSourceModel& source = analytics.AcquisitionSourceModel;
    report.SetAttribute("PlayerAnalyticsId", analytics.PlayerAnalyticsId.Value());
    report.SetAttribute("InstallVersion", source.InstallVersion.Value());
    report.SetAttribute("AcquisitionPlatform", source.AcquisitionPlatform.Value());
    report.SetAttribute("CampaignId", source.CampaignId.Value());
    report.SetAttribute("AdSetId", source.AdSetId.Value());
    report.SetAttribute("AdId", source.AdId.Value());
    return report;
}

bool KorvelApplicationInsightsManager::ShouldIgnoreBacktraceErrorReporting(ReportFilterType type,
                                                                           const ReportException* exception,
                                                                           const std::string& message) {
    (void)message;
    // True means the report is skipped. Only error reports that carry an exception can be, and the
    // known texts are searched for anywhere in the exception's own message, not in the message
    // argument.
    if (type != ReportFilterType::Error || exception == nullptr) {
        return false;
    }
    static constexpr const char* Known[] = {"[SynchronizeWithServers]: v5.0: mismatched af_sig",
                                            "SecurityException: Settings key: <bluetooth_name>",
                                            "The given key 'MOUSECLICK_COLOR' was not present"};
    return std::any_of(std::begin(Known), std::end(Known), [&](const char* text) {
        return exception->Message.find(text) != std::string::npos;
    });
}

bool KorvelApplicationInsightsManager::ShouldDisableBacktrace() const {
    // The same test OnBeforeSend makes; without UseBacktraceErrorLimit the count has no effect.
    return UseBacktraceErrorLimit && BacktraceErrorsReportedThisSession > SessionErrorLimit;
}

void KorvelApplicationInsightsManager::DisableBacktrace() {
    // Its own error line reaches the client too: without this guard every such line disabled it again.
    if (backtraceDisabled_) {
        return;
    }
    // Set before the line below is logged, so that a call arriving through that line finds the
    // guard already closed.
    backtraceDisabled_ = true;
    Platform::EngineLog::Error(
        Platform::Format("Disabling backtrace because the error limit of {0} was reached", SessionErrorLimit));
    if (auto* client = BacktraceClient.Get()) {
        client->BeforeSend = nullptr;
        client->OnClientReportLimitReached = nullptr;
        // Deactivates the whole scene object that carries the client, not the client alone.
        client->GetSceneObject().SetActive(false);
    }
}

void KorvelApplicationInsightsManager::OnErrorButtonPressed() {
    Platform::EngineLog::Error("Test error");
}

void KorvelApplicationInsightsManager::OnErrorReportLimitButtonPressed() {
    // Two lines because only a count above the limit trips it: with SessionErrorLimit at 1, a
    // second counted report is needed.
    Platform::EngineLog::Error("Test error to reach report limit 1");
    Platform::EngineLog::Error("Test error to reach report limit 2");
}

void KorvelApplicationInsightsManager::OnExceptionButtonPressed() {
    throw Platform::GeneralException("Test exception");
}

}  // namespace Korvel::Views
