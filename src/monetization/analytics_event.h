/*
 * Defines the analytics events as plain structs that convert their inputs while being constructed:
 * moments become epoch milliseconds and durations become rounded milliseconds. A sender reads the
 * static EventName and passes a visitor to VisitFields, which calls it with a name and a typed
 * value for the fields to send. There are no virtual functions, so generic code has to know the
 * concrete record type. GameLoaded also owns the process-wide start times from which three of the
 * load events are measured, so those times should be assigned before such records are built.
 * Loading steps are reported through a chain of infos, each one made from the info before it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "monetization/analytics_parameters.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/time_span.h"

namespace Korvel::Services {

// Marker of every event record. A record goes to the back-ends under its EventName with the
// parameters its VisitFields lists, in that order: both are wire data.
struct IAnalyticsEventModel {};

// The analytics vocabulary of the system: one value record per event. A record made without its
// constructor has absent texts, zero numbers and false flags.
namespace AnalyticsEvent {

namespace Detail {
// Returns 64 bits because present-day epoch milliseconds do not fit in 32: the start of 2024 in
// UTC is 1,704,067,200,000, while an int32_t ends at 2,147,483,647.
int64_t EpochMs(Platform::DateTime time);
// A 32-bit count of milliseconds spans a little under 25 days, which is the range for the
// durations reported here.
int32_t RoundedMs(Platform::TimeSpan duration);
}  // namespace Detail

// Turns the struct's name into the event's wire name, so renaming a struct that uses it also
// renames the event at the back-ends. The constant is static and can be read without making a
// record.
#define KORVEL_ANALYTICS_EVENT_NAME(Name) static constexpr const char* EventName = #Name

// The event itself is the whole message. VisitFields still exists but never calls its visitor, so
// generic sending code can treat this record like the others.
struct PrivacyPolicyAccepted : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(PrivacyPolicyAccepted);
    template <typename F>
    void VisitFields(F&&) const {}
};

// The one-argument constructor is explicit, so a plain string does not turn into an event by
// accident.
struct TutorialCompleted : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(TutorialCompleted);
    Platform::String TutorialName;
    TutorialCompleted() = default;
    explicit TutorialCompleted(Platform::String tutorialName) : TutorialName(std::move(tutorialName)) {}
    // The visitor is a template parameter so that each value arrives with its own type. Over all
    // the records it must accept Platform::String, bool, int32_t, int64_t, float and double. The
    // name is written out as text here, so renaming the field alone leaves the wire name as it
    // was.
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("TutorialName", TutorialName);
    }
};

// Sends both moments and the time between them. A window shown at 12:00:00.000 and closed at
// 12:00:02.500 gives a TimeSpent of 2500.
struct ViewChanged : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(ViewChanged);
    Platform::String SourceWindow;
    Platform::String TargetWindow;
    int64_t ShowTime = 0;
    int64_t CloseTime = 0;
    // Computed from the two DateTime values, not from the converted fields, so changing ShowTime
    // or CloseTime afterwards does not update it.
    int32_t TimeSpent = 0;
    ViewChanged() = default;
    // The windows are the short type names of the two windows.
    ViewChanged(Platform::String sourceWindow, Platform::String targetWindow, Platform::DateTime showTime,
                Platform::DateTime closeTime)
        : SourceWindow(std::move(sourceWindow)),
          TargetWindow(std::move(targetWindow)),
          ShowTime(Detail::EpochMs(showTime)),
          CloseTime(Detail::EpochMs(closeTime)),
          TimeSpent(Detail::RoundedMs(closeTime - showTime)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("SourceWindow", SourceWindow);
        visit("TargetWindow", TargetWindow);
        visit("ShowTime", ShowTime);
        visit("CloseTime", CloseTime);
        visit("TimeSpent", TimeSpent);
    }
};

// Reports the outcome of one ad load. The caller measures the duration and keeps the session
// count; the record only converts the duration to milliseconds.
struct AdLoadEnded : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(AdLoadEnded);
    // Texts for callers to pass in. Nesting them lets the constant share its name with the field
    // below. The constructor does not fill it in: a caller reporting success has to pass "None"
    // itself, because the service refuses an event with an empty text.
    struct DefaultValue {
        static constexpr const char* FailureReason = "None";
    };
    Platform::String AdType;
    Platform::String AdUnitId;
    int32_t LoadTime = 0;
    int32_t SessionTotalAdLoadStarts = 0;
    bool WasSuccessful = false;
    Platform::String FailureReason;
    AdLoadEnded() = default;
    AdLoadEnded(Platform::String adType, Platform::String adUnitId, Platform::TimeSpan loadDuration,
                int32_t sessionTotalAdLoadStarts, bool wasSuccessful, Platform::String failureReason)
        : AdType(std::move(adType)),
          AdUnitId(std::move(adUnitId)),
          LoadTime(Detail::RoundedMs(loadDuration)),
          SessionTotalAdLoadStarts(sessionTotalAdLoadStarts),
          WasSuccessful(wasSuccessful),
          FailureReason(std::move(failureReason)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("AdType", AdType);
        visit("AdUnitId", AdUnitId);
        visit("LoadTime", LoadTime);
        visit("SessionTotalAdLoadStarts", SessionTotalAdLoadStarts);
        visit("WasSuccessful", WasSuccessful);
        visit("FailureReason", FailureReason);
    }
};

// Starts with the same two parameters as AdLoadEnded. No id of a single load is sent, so a start
// and its end can be related only by ad type and ad unit.
struct AdLoadStarted : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(AdLoadStarted);
    Platform::String AdType;
    Platform::String AdUnitId;
    AdLoadStarted() = default;
    AdLoadStarted(Platform::String adType, Platform::String adUnitId)
        : AdType(std::move(adType)), AdUnitId(std::move(adUnitId)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("AdType", AdType);
        visit("AdUnitId", AdUnitId);
    }
};

// Extends the three parameters of AdShowStarted with the outcome, a count and the revenue.
struct AdShowEnded : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(AdShowEnded);
    struct DefaultValue {
        static constexpr const char* FailureReason = "None";
    };
    Platform::String AdType;
    Platform::String AdUnitId;
    Platform::String AdPosition;
    bool WasSuccessful = false;
    // A running count supplied by the caller; the record neither increments nor resets it.
    int32_t AdTypeShownThisSession = 0;
    // Sent as a bare double. Unlike RealMoneyPurchase, this event has no currency parameter, so
    // the unit has to be agreed outside the record.
    double Revenue = 0;
    Platform::String FailureReason;
    AdShowEnded() = default;
    AdShowEnded(Platform::String adType, Platform::String adUnitId, Platform::String adPosition,
                bool wasSuccessful, int32_t adTypeShownThisSession, double revenue,
                Platform::String failureReason)
        : AdType(std::move(adType)),
          AdUnitId(std::move(adUnitId)),
          AdPosition(std::move(adPosition)),
          WasSuccessful(wasSuccessful),
          AdTypeShownThisSession(adTypeShownThisSession),
          Revenue(revenue),
          FailureReason(std::move(failureReason)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("AdType", AdType);
        visit("AdUnitId", AdUnitId);
        visit("AdPosition", AdPosition);
        visit("WasSuccessful", WasSuccessful);
        visit("AdTypeShownThisSession", AdTypeShownThisSession);
        visit("Revenue", Revenue);
        visit("FailureReason", FailureReason);
    }
};

// Keep these three fields the same as the first three of AdShowEnded, so that starts and ends can
// be grouped by the same parameters.
struct AdShowStarted : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(AdShowStarted);
    Platform::String AdType;
    Platform::String AdUnitId;
    Platform::String AdPosition;
    AdShowStarted() = default;
    AdShowStarted(Platform::String adType, Platform::String adUnitId, Platform::String adPosition)
        : AdType(std::move(adType)), AdUnitId(std::move(adUnitId)), AdPosition(std::move(adPosition)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("AdType", AdType);
        visit("AdUnitId", AdUnitId);
        visit("AdPosition", AdPosition);
    }
};

struct AdsInitialized : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(AdsInitialized);
    // Ready-made reasons for the constructor's second argument. Flag and reason are stored as
    // given and not checked against each other, so the caller must pick a matching pair, such as
    // true with "None" or false with "Timeout".
    struct DefaultValue {
        static constexpr const char* FailureReason = "None";
        static constexpr const char* Unknown = "Unknown";
        static constexpr const char* Timeout = "Timeout";
    };
    bool WasSuccessful = false;
    Platform::String FailureReason;
    AdsInitialized() = default;
    AdsInitialized(bool wasSuccessful, Platform::String failureReason)
        : WasSuccessful(wasSuccessful), FailureReason(std::move(failureReason)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("WasSuccessful", WasSuccessful);
        visit("FailureReason", FailureReason);
    }
};

struct RewardedAdOffered : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(RewardedAdOffered);
    Platform::String PlacementId;
    Platform::String AdPosition;
    RewardedAdOffered() = default;
    // Both arguments have the same type, so the compiler does not notice if they are swapped; the
    // placement comes first.
    RewardedAdOffered(Platform::String placementId, Platform::String adPosition)
        : PlacementId(std::move(placementId)), AdPosition(std::move(adPosition)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("PlacementId", PlacementId);
        visit("AdPosition", AdPosition);
    }
};

// Carries the product only. The amount and the resource paid are not part of it; ResourceSpent is
// the record with fields for those.
struct InGameCurrencyPurchase : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(InGameCurrencyPurchase);
    Platform::String ProductId;
    InGameCurrencyPurchase() = default;
    explicit InGameCurrencyPurchase(Platform::String productId) : ProductId(std::move(productId)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("ProductId", ProductId);
    }
};

struct RealMoneyPurchase : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(RealMoneyPurchase);
    Platform::String ProductId;
    // A float keeps about seven significant digits, so 9.99 is held as roughly 9.9899998. Compare
    // it with a float and not with the double 9.99, or the two will differ.
    float Price = 0;
    Platform::String Currency;
    RealMoneyPurchase() = default;
    RealMoneyPurchase(Platform::String productId, float price, Platform::String currency)
        : ProductId(std::move(productId)), Price(price), Currency(std::move(currency)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("ProductId", ProductId);
        visit("Price", Price);
        visit("Currency", Currency);
    }
};

struct ResourceGained : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(ResourceGained);
    // Known texts for GainedSource. The field itself accepts other texts too, so a new source
    // needs no change to the record.
    struct GainedSources {
        static constexpr const char* Purchase = "Purchase";
    };
    Platform::String ResourceId;
    // Stored without a check on sign or zero. The event type, ResourceGained or ResourceSpent, is
    // what tells the direction.
    int32_t Amount = 0;
    Platform::String GainedSource;
    ResourceGained() = default;
    ResourceGained(Platform::String resourceId, int32_t amount, Platform::String gainedSource)
        : ResourceId(std::move(resourceId)), Amount(amount), GainedSource(std::move(gainedSource)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("ResourceId", ResourceId);
        visit("Amount", Amount);
        visit("GainedSource", GainedSource);
    }
};

// Mirror of ResourceGained with the same first two parameters; the third is named SpendTarget
// instead of GainedSource, so a query over both events has to handle two names.
struct ResourceSpent : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(ResourceSpent);
    struct SpendTargets {
        static constexpr const char* Purchase = "Purchase";
    };
    Platform::String ResourceId;
    int32_t Amount = 0;
    Platform::String SpendTarget;
    ResourceSpent() = default;
    ResourceSpent(Platform::String resourceId, int32_t amount, Platform::String spendTarget)
        : ResourceId(std::move(resourceId)), Amount(amount), SpendTarget(std::move(spendTarget)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("ResourceId", ResourceId);
        visit("Amount", Amount);
        visit("SpendTarget", SpendTarget);
    }
};

// Has the same shape as the one-text events made by macro further down, but is written out because
// that macro is not yet defined at this point.
struct MergeItemDiscovered : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(MergeItemDiscovered);
    Platform::String ItemTypeId;
    MergeItemDiscovered() = default;
    explicit MergeItemDiscovered(Platform::String itemTypeId) : ItemTypeId(std::move(itemTypeId)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("ItemTypeId", ItemTypeId);
    }
};

// ErrorsCollected(3, 1, 2) means three error logs, one exception and two monitoring events, and is
// sent as 2, 3, 1. All three are int32_t, so a mix-up compiles without complaint.
struct ErrorsCollected : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(ErrorsCollected);
    int32_t ErrorMonitoringEventsSent = 0;
    int32_t ErrorLogCount = 0;
    int32_t ExceptionCount = 0;
    ErrorsCollected() = default;
    // The constructor takes the counts in another order than the fields list them.
    ErrorsCollected(int32_t errorLogCount, int32_t exceptionCount, int32_t errorMonitoringEventsSent)
        : ErrorMonitoringEventsSent(errorMonitoringEventsSent),
          ErrorLogCount(errorLogCount),
          ExceptionCount(exceptionCount) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("ErrorMonitoringEventsSent", ErrorMonitoringEventsSent);
        visit("ErrorLogCount", ErrorLogCount);
        visit("ExceptionCount", ExceptionCount);
    }
};

// Both an event and the home of the start times. GameLoadedBeforePrivacyPolicy and QuitGameLoading
// call its static functions, so a change to how the times are kept affects their LoadTime as well.
struct GameLoaded : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(GameLoaded);
    // With a loading start of 10:00:00.000 and a now of 10:00:04.200 this is 4200. If no start was
    // assigned or read before, the constructor itself starts the clock, and a current now gives a
    // value near zero.
    int32_t LoadTime = 0;
    GameLoaded() = default;
    // LoadTime is the time since the game instance began its latest initialisation.
    explicit GameLoaded(Platform::DateTime now)
        : LoadTime(Detail::RoundedMs(now - GameLoadingStartingTime())) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("LoadTime", LoadTime);
    }

    // Process-wide start times: UTC now when first read, until assigned.
    static Platform::DateTime GameStartingTime();
    static Platform::DateTime GameLoadingStartingTime();
    // Replaces this one time only, whether or not it was already set; the loading start keeps its
    // value.
    static void SetGameStartingTime(Platform::DateTime time);
    static void SetGameLoadingStartingTime(Platform::DateTime time);
    // Both times to UTC now (the bootstrap, at its start).
    static void AssignGameStartingTime();
    // Only the loading start to UTC now (the game instance, each time it initialises).
    static void AssignGameLoadingStartingTime();
};

// Measured from the game start, which a later initialisation does not move. With a game start at
// 10:00:00, a new initialisation at 10:05:00 and now at 10:05:03, this LoadTime is 303000 while
// that of GameLoaded is 3000.
struct GameLoadedBeforePrivacyPolicy : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(GameLoadedBeforePrivacyPolicy);
    int32_t LoadTime = 0;
    GameLoadedBeforePrivacyPolicy() = default;
    explicit GameLoadedBeforePrivacyPolicy(Platform::DateTime now)
        : LoadTime(Detail::RoundedMs(now - GameLoaded::GameStartingTime())) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("LoadTime", LoadTime);
    }
};

// One finished step of the start-up. The constructor takes its arguments in another order than the
// parameters are sent: LoadTime is the fifth argument but the first parameter.
struct GameLoadingStep : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(GameLoadingStep);
    int32_t LoadTime = 0;
    Platform::String StepCategory;
    Platform::String StepName;
    // Passed through from the caller without a range check, so all the callers must use the same
    // scale.
    float LoadingProgress = 0;
    bool WasSuccessful = false;
    // Position in the chain: 0 for a first report, then one more for each report made by
    // CreateNextStep.
    int32_t CurrentIndex = 0;
    GameLoadingStep() = default;
    GameLoadingStep(Platform::String stepCategory, Platform::String stepName, int32_t currentIndex,
                    float loadingProgress, int32_t loadTime, bool wasSuccessful)
        : LoadTime(loadTime),
          StepCategory(std::move(stepCategory)),
          StepName(std::move(stepName)),
          LoadingProgress(loadingProgress),
          WasSuccessful(wasSuccessful),
          CurrentIndex(currentIndex) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("LoadTime", LoadTime);
        visit("StepCategory", StepCategory);
        visit("StepName", StepName);
        visit("LoadingProgress", LoadingProgress);
        visit("WasSuccessful", WasSuccessful);
        visit("CurrentIndex", CurrentIndex);
    }

    // Chains the loading-step reports of one start-up (defined below).
    struct GameLoadingStepInfo;

    // Step names grouped by the part of the start-up that reports them. The name of each inner
    // struct is also the StepCategory text used by its first report. Both groups begin at index 0,
    // so an index identifies a step only together with its category.
    struct DefaultStep {
        // The constants are names to announce as the next step. GameBooted can already return
        // GameLoadingStepInfo here, although that type is still incomplete, because a function
        // declaration does not need the full type.
        struct GameInstance {
            static constexpr const char* BeforeEnvironment = "BeforeEnvironment";
            static constexpr const char* CreateEnvironment = "CreateEnvironment";
            static constexpr const char* InitializeLocalContent = "InitializeLocalContent";
            static constexpr const char* CreateView = "CreateView";
            static constexpr const char* TryLoadDebugMenu = "TryLoadDebugMenu";
            static constexpr const char* SplashScreen = "SplashScreen";
            static constexpr const char* PrivacyPolicyAccept = "PrivacyPolicyAccept";
            static constexpr const char* EnvironmentInitialize = "EnvironmentInitialize";
            static constexpr const char* ViewInitialize = "ViewInitialize";
            // The first info of the game instance's start-up.
            static GameLoadingStepInfo GameBooted(float loadingProgress, int32_t loadingTime,
                                                  bool wasSuccessful, Platform::String nextStepName);
        };
        // A chain begun here keeps the category "KorvelGameEnvironment" through the member
        // CreateNextStep, which copies it from the step before.
        struct KorvelGameEnvironment {
            static constexpr const char* Login = "Login";
            static constexpr const char* SaveToDisk = "SaveToDisk";
            static constexpr const char* SynchronizeAnalytics = "SynchronizeAnalytics";
            static constexpr const char* SynchronizeLocalization = "SynchronizeLocalization";
            static constexpr const char* SynchronizeAssetService = "SynchronizeAssetService";
            static constexpr const char* SynchronizeMergeService = "SynchronizeMergeService";
            static constexpr const char* SynchronizeNotificationService = "SynchronizeNotificationService";
            static constexpr const char* SynchronizeAds = "SynchronizeAds";
            static constexpr const char* CustomSynchronizeServices = "CustomSynchronizeServices";
            // The first info of the environment's synchronisation.
            static GameLoadingStepInfo SynchronizeAcquisitionSource(float loadingProgress,
                                                                    int32_t loadingTime, bool wasSuccessful,
                                                                    Platform::String nextStepName);
        };
    };
};

// Each report's LoadTime is the time since the info before it was made.
struct GameLoadingStep::GameLoadingStepInfo {
    // Held by value, so this struct can be defined only after GameLoadingStep is complete. This is
    // the report to send; the other two fields serve to build the next one.
    GameLoadingStep Step;
    // Zero point for the next report's LoadTime. An info built by hand should get the moment its
    // step ended, or the next step is charged with time that is not its own.
    Platform::DateTime TimeCreated;
    // The step that runs after this report. It becomes the StepName of the next report, so it is
    // chosen before that step has finished.
    Platform::String NextStepName;

    // Gives a variable to assign a real info to. Its TimeCreated is no measured moment, so begin a
    // chain with GameBooted or SynchronizeAcquisitionSource and not with this.
    GameLoadingStepInfo() = default;
    GameLoadingStepInfo(GameLoadingStep step, Platform::DateTime timeCreated, Platform::String nextStepName)
        : Step(std::move(step)), TimeCreated(timeCreated), NextStepName(std::move(nextStepName)) {}

    // The report of the step this info announced, finished now.
    GameLoadingStepInfo CreateNextStep(float nextStepLoadingProgress, bool wasSuccessful,
                                       Platform::String stepNameAfterThis) const;
    // For a caller that has to change the category or the step name in mid-chain. It passes the
    // index of the step before, not of the new one, since the function adds one itself.
    static GameLoadingStepInfo CreateNextStep(float nextStepLoadingProgress, int32_t currentStepIndex,
                                              bool wasSuccessful, Platform::String currentStepCategory,
                                              Platform::String stepName, Platform::String stepNameAfterThis,
                                              Platform::DateTime timeCreated);
};

// Takes a finished duration and does not touch the start times in GameLoaded, so it suits a load
// that begins at some other moment. LoadId tells such loads apart.
struct LoadingTime : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(LoadingTime);
    Platform::String LoadId;
    int32_t LoadTime = 0;
    LoadingTime() = default;
    LoadingTime(Platform::String loadId, Platform::TimeSpan duration)
        : LoadId(std::move(loadId)), LoadTime(Detail::RoundedMs(duration)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("LoadId", LoadId);
        visit("LoadTime", LoadTime);
    }
};

// The arguments come in another order than the parameters: PerformanceDataCollected(58, 41, 30,
// "Periodical") stores 41 in Low5FPS and 30 in Low1FPS. All three rates are floats, so the
// compiler does not catch a swap.
struct PerformanceDataCollected : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(PerformanceDataCollected);
    struct DefaultValues {
        static constexpr const char* Periodical = "Periodical";
    };
    Platform::String SourceId;
    float AverageFPS = 0;
    float Low1FPS = 0;
    float Low5FPS = 0;
    PerformanceDataCollected() = default;
    PerformanceDataCollected(float averageFPS, float low5FPS, float low1FPS, Platform::String sourceId)
        : SourceId(std::move(sourceId)), AverageFPS(averageFPS), Low1FPS(low1FPS), Low5FPS(low5FPS) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("SourceId", SourceId);
        visit("AverageFPS", AverageFPS);
        visit("Low1FPS", Low1FPS);
        visit("Low5FPS", Low5FPS);
    }
};

// Uses the same zero point as GameLoaded, so the LoadTime values of completed and abandoned loads
// can be compared directly.
struct QuitGameLoading : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(QuitGameLoading);
    int32_t LoadTime = 0;
    QuitGameLoading() = default;
    explicit QuitGameLoading(Platform::DateTime now)
        : LoadTime(Detail::RoundedMs(now - GameLoaded::GameLoadingStartingTime())) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("LoadTime", LoadTime);
    }
};

// Sends each step both as a number and as text, derived from the same enumerator: GuidedMerge2
// gives StepIndex 111 and StepName "GuidedMerge2".
struct FtueStepComplete : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(FtueStepComplete);
    // The numbers go out as StepIndex, so changing one alters the meaning of data already
    // collected. Gaps leave room for additions, such as 13 after IntroSpeech3. A new enumerator
    // also needs a case in FtueStepName, or its number is sent as its name.
    enum class FtueStep : int32_t {
        // Lies below the real steps because 0 is already taken by IntroShown.
        None = -999,
        IntroShown = 0,
        IntroSpeech1 = 10,
        IntroSpeech2 = 11,
        IntroSpeech3 = 12,
        IntroCompleted = 100,
        GuidedMerge1 = 110,
        GuidedMerge2 = 111,
        GuidedMerge3 = 112,
        GuidedQuestItemConstruction1 = 120,
        GuidedNavigationGarage1 = 130,
        GuidedQuestPopupOpen1 = 131,
        GuidedQuestPopupClose1 = 132,
        GuidedNavigationMerge1 = 150,
        GuidedHolderCollection1 = 151,
        GuidedHolderSpawn1 = 152,
        GuidedItemCollection1 = 160,
        GuidedLevelUpPopupClose1 = 170,
    };
    // The enumerator's name; the decimal value for one outside the enumeration.
    static std::string FtueStepName(FtueStep step);

    // In a default-made record this 0 equals IntroShown; only the absent StepName tells the two
    // apart.
    int32_t StepIndex = 0;
    // Already in milliseconds when passed in, unlike the durations that other records take as a
    // TimeSpan and round.
    int32_t DurationMs = 0;
    Platform::String StepName;
    FtueStepComplete() = default;
    FtueStepComplete(FtueStep step, int32_t durationMs)
        : StepIndex(static_cast<int32_t>(step)), DurationMs(durationMs), StepName(FtueStepName(step)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("StepIndex", StepIndex);
        visit("DurationMs", DurationMs);
        visit("StepName", StepName);
    }
};

// Events of one text parameter, named after the parameter.
#define KORVEL_ANALYTICS_TEXT_EVENT(Name, Field, param)                    \
    struct Name : IAnalyticsEventModel {                                   \
        KORVEL_ANALYTICS_EVENT_NAME(Name);                                 \
        Platform::String Field;                                            \
        Name() = default;                                                  \
        explicit Name(Platform::String param) : Field(std::move(param)) {} \
        template <typename F>                                              \
        void VisitFields(F&& visit) const {                                \
            visit(#Field, Field);                                          \
        }                                                                  \
    }
// The same for one number. Type serves for both the field and the constructor argument, so the
// value is not converted on its way to the visitor. The field's name becomes the wire name, so
// renaming it in a use below changes the data sent.
#define KORVEL_ANALYTICS_INT_EVENT(Name, Field, Type, param) \
    struct Name : IAnalyticsEventModel {                     \
        KORVEL_ANALYTICS_EVENT_NAME(Name);                   \
        Type Field = 0;                                      \
        Name() = default;                                    \
        explicit Name(Type param) : Field(param) {}          \
        template <typename F>                                \
        void VisitFields(F&& visit) const {                  \
            visit(#Field, Field);                            \
        }                                                    \
    }

// Expands to a struct whose EventName is "CreatorAdSkip" and whose single parameter is
// "CreatorId". The macro leaves out the closing semicolon, so each use supplies it.
KORVEL_ANALYTICS_TEXT_EVENT(CreatorAdSkip, CreatorId, creatorId);
KORVEL_ANALYTICS_TEXT_EVENT(CreatorGoesOnCooldown, CreatorId, creatorId);

// Written out because the macros cover a single field only. CreatorId has the same wire name as in
// the two creator events above.
struct CreatorHCSkip : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(CreatorHCSkip);
    Platform::String CreatorId;
    int32_t UsedCurrency = 0;
    CreatorHCSkip() = default;
    CreatorHCSkip(Platform::String creatorId, int32_t usedCurrency)
        : CreatorId(std::move(creatorId)), UsedCurrency(usedCurrency) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("CreatorId", CreatorId);
        visit("UsedCurrency", UsedCurrency);
    }
};

// ExperienceItemClaim(7) is sent as the event "ExperienceItemClaim" with ItemLevel 7.
KORVEL_ANALYTICS_INT_EVENT(ExperienceItemClaim, ItemLevel, int32_t, itemLevel);
// This event and the next both send their text as ItemId; only the event name separates them.
KORVEL_ANALYTICS_TEXT_EVENT(FirstTimeMerge, ItemId, itemId);
KORVEL_ANALYTICS_TEXT_EVENT(UnlockCobWebItem, ItemId, itemId);
KORVEL_ANALYTICS_INT_EVENT(LevelUp, Level, int32_t, level);
KORVEL_ANALYTICS_TEXT_EVENT(QuestCompleted, QuestId, questId);
KORVEL_ANALYTICS_INT_EVENT(MinutesPlayed, Minutes, int32_t, minutes);

struct PlayerAccountCreated : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(PlayerAccountCreated);
    // Epoch milliseconds, unlike the DateTime of the same name in GameLoadingStepInfo. The default
    // 0 reads as the start of 1970.
    int64_t TimeCreated = 0;
    PlayerAccountCreated() = default;
    explicit PlayerAccountCreated(Platform::DateTime timeCreated)
        : TimeCreated(Detail::EpochMs(timeCreated)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("TimeCreated", TimeCreated);
    }
};

// Has no parameters, so it does not say when the login happened; a receiver has to take the time
// from elsewhere.
struct PlayerLoggedIn : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(PlayerLoggedIn);
    template <typename F>
    void VisitFields(F&&) const {}
};

// The constructor takes a DateTime and converts it, so callers should not pass milliseconds they
// have converted themselves.
struct SessionStarted : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(SessionStarted);
    int64_t SessionStartTime = 0;
    SessionStarted() = default;
    explicit SessionStarted(Platform::DateTime sessionStartTime)
        : SessionStartTime(Detail::EpochMs(sessionStartTime)) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("SessionStartTime", SessionStartTime);
    }
};

// Covers both answers, so the event name alone does not mean that the game was liked; LikedGame
// has to be read.
struct GameLiked : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(GameLiked);
    Platform::String PopupSource;
    bool LikedGame = false;
    GameLiked() = default;
    GameLiked(Platform::String popupSource, bool likedGame)
        : PopupSource(std::move(popupSource)), LikedGame(likedGame) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("PopupSource", PopupSource);
        visit("LikedGame", LikedGame);
    }
};

// PopupSource is the first parameter of this and the other review events, GameLiked included, so
// the steps of one popup can be grouped by it.
KORVEL_ANALYTICS_TEXT_EVENT(ReviewFeedbackNotSubmitted, PopupSource, popupSource);

struct ReviewFeedbackSubmitted : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(ReviewFeedbackSubmitted);
    // Together with PartCount this limits the feedback sent to 5 times 100, that is 500
    // characters; the rest is dropped.
    static constexpr int PartLength = 100;
    // Must equal the number of FeedbackPart fields and the length of the arrays that list them,
    // here and in the constructor. Raising it alone would make the loops run past those arrays.
    static constexpr int PartCount = 5;
    Platform::String PopupSource;
    Platform::String FeedbackPart0;
    Platform::String FeedbackPart1;
    Platform::String FeedbackPart2;
    Platform::String FeedbackPart3;
    Platform::String FeedbackPart4;
    ReviewFeedbackSubmitted() = default;
    // The feedback in parts of 100 characters, at most five. Missing parts stay absent and are left
    // out of the parameters, since the aggregation service refuses an event with an empty text (an
    // absent feedback throws, as splitting it does).
    ReviewFeedbackSubmitted(Platform::String popupSource, const Platform::String& feedback);
    // The number of parameters varies with the feedback: 250 characters fill parts of 100, 100 and
    // 50, so PopupSource and three parts are sent, four parameters in all.
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("PopupSource", PopupSource);
        // Pointers, so the texts are not copied. This array and the one with the names are read
        // with the same index and must stay in the same order.
        const Platform::String* parts[] = {&FeedbackPart0, &FeedbackPart1, &FeedbackPart2, &FeedbackPart3,
                                           &FeedbackPart4};
        const char* names[] = {"FeedbackPart0", "FeedbackPart1", "FeedbackPart2", "FeedbackPart3",
                               "FeedbackPart4"};
        for (int i = 0; i < PartCount; ++i) {
            // Tests for an absent text, not for an empty one: a part that was set to an empty text
            // would still be visited.
            if (!parts[i]->IsNull()) {
                visit(names[i], *parts[i]);
            }
        }
    }
};

// PressedLink carries the outcome, so the event can also report that the link was not pressed.
struct ReviewLinkPressed : IAnalyticsEventModel {
    KORVEL_ANALYTICS_EVENT_NAME(ReviewLinkPressed);
    Platform::String PopupSource;
    bool PressedLink = false;
    ReviewLinkPressed() = default;
    ReviewLinkPressed(Platform::String popupSource, bool pressedLink)
        : PopupSource(std::move(popupSource)), PressedLink(pressedLink) {}
    template <typename F>
    void VisitFields(F&& visit) const {
        visit("PopupSource", PopupSource);
        visit("PressedLink", PressedLink);
    }
};

// The last use of the macros. They are undefined right after it, so an event added below that
// point would not compile with them.
KORVEL_ANALYTICS_TEXT_EVENT(ReviewPopupShown, PopupSource, popupSource);

#undef KORVEL_ANALYTICS_TEXT_EVENT
#undef KORVEL_ANALYTICS_INT_EVENT
#undef KORVEL_ANALYTICS_EVENT_NAME

}  // namespace AnalyticsEvent
}  // namespace Korvel::Services
