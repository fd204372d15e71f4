#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/runtime/delegate.h"
#include "platform/runtime/time_span.h"

// The advert-mediation SDK as the game calls it: settings made before initialisation, initialise
// with an app key, per advert format a load, a show and an availability query, and SDK-wide
// notifications per format. This stand-in serves adverts of its own test network: scriptable by
// tests (fill, load delay, failures with codes, never answering, how a show ends) and recording
// every call. In a running scene a shown advert is a full-screen advert screen that the player
// watches and closes.
namespace Platform {
class SceneObject;
}

namespace Platform::Sdk::Ads {

enum class AdFormat { Rewarded, Interstitial };

struct AdError {
    int Code = 0;
    std::string Description;
    std::string ToString() const;
};

struct AdInfo {
    std::string AdUnit;
    std::string AdNetwork;
    // The revenue of this impression, and the SDK's running total; either may be absent.
    std::optional<double> Revenue;
    std::optional<double> LifetimeRevenue;
    std::string ToString() const;
};

// Error codes the stand-in answers with.
namespace ErrorCodes {
inline constexpr int NoFill = 509;
inline constexpr int NoAdToShow = 1022;
inline constexpr int AlreadyShowing = 1036;
inline constexpr int NotInitialized = 1037;
}  // namespace ErrorCodes

// An SDK-wide notification: listeners run in the order they were added, over a snapshot.
template <typename... Args>
class Notification {
public:
    using Listener = Delegate<void(Args...)>;

    void Add(Listener listener) {
        if (listener) {
            listeners_.push_back(std::move(listener));
        }
    }
    // Removes every copy of the listener.
    void Remove(const Listener& listener) { std::erase(listeners_, listener); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke(Args... args) const {
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& listener : snapshot) {
            listener(args...);
        }
    }

private:
    std::vector<Listener> listeners_;
};

// The notifications of one advert format. Unavailable and Rewarded are sent for rewarded adverts
// only: Rewarded when an advert was watched to its end, before Closed.
struct FormatNotifications {
    Notification<AdError> LoadFailed;
    Notification<AdInfo> Ready;
    Notification<AdError, AdInfo> ShowFailed;
    Notification<AdInfo> Closed;
    Notification<> Unavailable;
    Notification<AdInfo> Rewarded;
};

// How a load request ends.
struct LoadOutcome {
    enum class Kind { Fill, NoFill, Never };
    Kind Outcome = Kind::Fill;
    int ErrorCode = ErrorCodes::NoFill;

    static LoadOutcome Fill() { return {Kind::Fill, 0}; }
    static LoadOutcome NoFill(int code = ErrorCodes::NoFill) { return {Kind::NoFill, code}; }
    static LoadOutcome Never() { return {Kind::Never, 0}; }
};

// How a show ends. Screen waits for the player on the advert screen (or, with no scene, plays
// unseen to its end); Watched plays to its end by itself after the advert's length.
struct ShowOutcome {
    enum class Kind { Screen, Watched, ClosedEarly, Failed, Unavailable, Never };
    Kind Outcome = Kind::Screen;
    int ErrorCode = 0;
    // Overrides of the impression revenue and of the lifetime total the closed notification carries.
    std::optional<double> Revenue;
    std::optional<double> LifetimeRevenue;
    bool WithoutRevenue = false;

    static ShowOutcome Screen() { return {}; }
    static ShowOutcome Watched(std::optional<double> revenue = {}, std::optional<double> lifetime = {}) {
        return {Kind::Watched, 0, revenue, lifetime, false};
    }
    static ShowOutcome WatchedWithoutRevenue() { return {Kind::Watched, 0, {}, {}, true}; }
    static ShowOutcome ClosedEarly() { return {Kind::ClosedEarly, 0, {}, {}, false}; }
    static ShowOutcome Failed(int code) { return {Kind::Failed, code, {}, {}, false}; }
    static ShowOutcome Unavailable() { return {Kind::Unavailable, 0, {}, {}, false}; }
    static ShowOutcome Never() { return {Kind::Never, 0, {}, {}, false}; }
};

struct MediationSettings {
    // Share of load requests that fill, spread evenly (1 fills every one, 0.5 every other one).
    double FillRate = 1.0;
    TimeSpan LoadDelay = TimeSpan::FromSeconds(1);
    // Initialisation completes this long after Init; never when AnswerInitialization is false.
    TimeSpan InitializationDelay = TimeSpan::FromMilliseconds(200);
    bool AnswerInitialization = true;
    // How long an advert plays before it can be closed.
    TimeSpan AdvertLength = TimeSpan::FromSeconds(5);
    double RevenuePerImpression = 0.01;
    std::string AdNetwork = "Korvel Test Network";
    // Whether the device reports the internet as reachable.
    bool InternetReachable = true;
};

class AdvertScreen;

class MediationSdk : public std::enable_shared_from_this<MediationSdk> {
public:
    static std::shared_ptr<MediationSdk> Create(MediationSettings settings = {});
    ~MediationSdk();

    // The SDK installed by the innermost Scope, else the process-wide one (made on first use).
    static MediationSdk& Current();
    static void InstallProcessWide(std::shared_ptr<MediationSdk> sdk);
    class Scope {
    public:
        explicit Scope(MediationSdk& sdk);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        MediationSdk* previous_;
    };

    // --- Settings before initialisation.
    void SetManualLoadRewardedVideo(bool manual);
    void ShouldTrackNetworkState(bool track);
    void SetUserId(std::string userId);
    void SetConsent(bool consent);
    void SetPauseGameWhileShowing(bool pause);

    // Initialisation completes once per SDK; asking again after that answers completed again.
    void Init(std::string appKey);
    Notification<> InitializationCompleted;
    bool IsInitialized() const { return initialized_; }

    // --- Per format. A load ends with Ready or LoadFailed; a show with Closed (after Rewarded for a
    // rewarded advert watched to its end), ShowFailed or, for rewarded adverts, Unavailable.
    void Load(AdFormat format);
    void Show(AdFormat format);
    bool IsAvailable(AdFormat format) const;
    FormatNotifications& Notifications(AdFormat format);

    void OnApplicationPause(bool paused);

    // --- Scripting: outcomes are taken in order; when none is left the settings decide.
    MediationSettings Settings;
    void ScriptLoad(AdFormat format, LoadOutcome outcome);
    void ScriptShow(AdFormat format, ShowOutcome outcome);

    // --- What was asked, in order ("Init(key)", "Load(Rewarded)", "Show(Interstitial)" ...).
    const std::vector<std::string>& Calls() const { return calls_; }
    int CallCount(const std::string& call) const;
    const std::string& UserId() const { return userId_; }
    std::optional<bool> LastPause() const { return lastPause_; }

    // The advert on screen, null when none is.
    AdvertScreen* ScreenOnShow() const;

private:
    MediationSdk() = default;

    struct FormatState {
        FormatNotifications notifications;
        std::deque<LoadOutcome> loadScript;
        std::deque<ShowOutcome> showScript;
        bool loading = false;
        bool loaded = false;
        long loadRequests = 0;
    };

    FormatState& StateOf(AdFormat format);
    const FormatState& StateOf(AdFormat format) const;
    LoadOutcome NextLoad(FormatState& state);
    void Record(std::string call) { calls_.push_back(std::move(call)); }
    // Runs `action` on a later frame, after `delay`, unless the SDK is gone by then.
    void Later(TimeSpan delay, std::function<void(MediationSdk&)> action);
    AdInfo MakeInfo(AdFormat format, const ShowOutcome& outcome);
    void EndShow(AdFormat format, ShowOutcome outcome, bool watched);

    FormatState rewarded_;
    FormatState interstitial_;
    std::vector<std::string> calls_;
    std::string userId_;
    std::optional<bool> lastPause_;
    bool initialized_ = false;
    bool initRequested_ = false;
    bool showing_ = false;
    double lifetimeRevenue_ = 0;
    Ref<SceneObject> screen_;
};

const char* FormatName(AdFormat format);

}  // namespace Platform::Sdk::Ads
