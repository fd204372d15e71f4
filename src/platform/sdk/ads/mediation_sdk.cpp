/*
 * Simulates an advert-mediation service: load, show and settings calls are logged as text,
 * outcomes come from a script queue or the settings, and answers arrive through notifications on a
 * later frame. A filled load marks its format as loaded, a show uses that up, and EndShow reports
 * the end with any revenue. The two formats keep separate load state, but a single flag allows one
 * show at a time across both. Delayed work holds the SDK weakly, so an instance must be owned by a
 * shared_ptr.
 */
#include "platform/sdk/ads/mediation_sdk.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/task.h"
#include "platform/sdk/ads/advert_screen.h"

namespace Platform::Sdk::Ads {

namespace {

// Null while no Scope is active. The pointer does not own, so an SDK must outlive the Scope that
// names it.
MediationSdk*& ScopedSdk() {
    static MediationSdk* sdk = nullptr;
    return sdk;
}

std::shared_ptr<MediationSdk>& ProcessSdk() {
    static std::shared_ptr<MediationSdk> sdk;
    return sdk;
}

// Coroutine behind Later. Parameters are taken by value because they must survive the suspensions.
// The weak pointer is locked only after the wait: pending work does not prolong the SDK's life,
// yet the SDK stays alive while the action runs.
Task<> RunLater(std::weak_ptr<MediationSdk> sdk, TimeSpan delay, std::function<void(MediationSdk&)> action) {
    // Notifications never arrive inside the call that asked for them.
    co_await NextFrame();
    co_await Delay(delay);
    if (auto alive = sdk.lock()) {
        action(*alive);
    }
}

// Default stream formatting keeps six significant digits and drops trailing zeros: 0.01 gives
// "0.01", where std::to_string would give "0.010000".
std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

// The text serves both as the advert unit in AdInfo and inside the logged calls, so changing it
// changes what CallCount has to be asked for.
const char* FormatName(AdFormat format) {
    return format == AdFormat::Rewarded ? "Rewarded" : "Interstitial";
}

std::string AdError::ToString() const {
    return "code: " + std::to_string(Code) + ", description: " + Description;
}

std::string AdInfo::ToString() const {
    return "adUnit: " + AdUnit + ", adNetwork: " + AdNetwork +
           ", revenue: " + (Revenue ? Number(*Revenue) : std::string("none")) +
           ", lifetimeRevenue: " + (LifetimeRevenue ? Number(*LifetimeRevenue) : std::string("none"));
}

// The constructor is private, which rules out make_shared. Shared ownership is required because
// Later and Show rely on weak_from_this.
std::shared_ptr<MediationSdk> MediationSdk::Create(MediationSettings settings) {
    auto sdk = std::shared_ptr<MediationSdk>(new MediationSdk());
    sdk->Settings = std::move(settings);
    return sdk;
}

// A screen still up belongs to its scene, which frees it; its end then reaches no SDK.
MediationSdk::~MediationSdk() = default;

// The reference is only good while its owner keeps the SDK: a later InstallProcessWide drops the
// process-wide hold on the previous one.
MediationSdk& MediationSdk::Current() {
    if (ScopedSdk() != nullptr) {
        return *ScopedSdk();
    }
    if (!ProcessSdk()) {
        ProcessSdk() = Create();
    }
    return *ProcessSdk();
}

// Installing null is allowed; the next Current outside a Scope then creates a default SDK.
void MediationSdk::InstallProcessWide(std::shared_ptr<MediationSdk> sdk) { ProcessSdk() = std::move(sdk); }

// Each Scope remembers the pointer it replaced, so nested scopes must end in reverse order for the
// outer SDK to come back.
MediationSdk::Scope::Scope(MediationSdk& sdk) : previous_(ScopedSdk()) { ScopedSdk() = &sdk; }
MediationSdk::Scope::~Scope() { ScopedSdk() = previous_; }

void MediationSdk::SetManualLoadRewardedVideo(bool manual) {
    Record(std::string("SetManualLoadRewardedVideo(") + (manual ? "true" : "false") + ")");
}
void MediationSdk::ShouldTrackNetworkState(bool track) {
    Record(std::string("ShouldTrackNetworkState(") + (track ? "true" : "false") + ")");
}
void MediationSdk::SetUserId(std::string userId) {
    // Logged before the move below, which would leave userId without its text.
    Record("SetUserId(" + userId + ")");
    userId_ = std::move(userId);
}
void MediationSdk::SetConsent(bool consent) { Record(std::string("SetConsent(") + (consent ? "true" : "false") + ")"); }
void MediationSdk::SetPauseGameWhileShowing(bool pause) {
    Record(std::string("SetPauseGameWhileShowing(") + (pause ? "true" : "false") + ")");
}

// Three cases: already initialised, request pending or deliberately unanswered, and first request.
// Only the last schedules the change to initialised, so InitializationDelay is read once, at that
// first call.
void MediationSdk::Init(std::string appKey) {
    Record("Init(" + appKey + ")");
    if (initialized_) {
        // Initialised already (a restarted game asks again): the answer comes again, at once.
        Later(TimeSpan(), [](MediationSdk& sdk) { sdk.InitializationCompleted.Invoke(); });
        return;
    }
    if (initRequested_ || !Settings.AnswerInitialization) {
        // The first request's answer, when it comes, reaches every listener.
        initRequested_ = true;
        return;
    }
    initRequested_ = true;
    Later(Settings.InitializationDelay, [](MediationSdk& sdk) {
        // Set before the listeners run, so that a listener can call Load straight away.
        sdk.initialized_ = true;
        sdk.InitializationCompleted.Invoke();
    });
}

MediationSdk::FormatState& MediationSdk::StateOf(AdFormat format) {
    return format == AdFormat::Rewarded ? rewarded_ : interstitial_;
}
const MediationSdk::FormatState& MediationSdk::StateOf(AdFormat format) const {
    return format == AdFormat::Rewarded ? rewarded_ : interstitial_;
}
FormatNotifications& MediationSdk::Notifications(AdFormat format) { return StateOf(format).notifications; }

void MediationSdk::ScriptLoad(AdFormat format, LoadOutcome outcome) { StateOf(format).loadScript.push_back(outcome); }
void MediationSdk::ScriptShow(AdFormat format, ShowOutcome outcome) { StateOf(format).showScript.push_back(outcome); }

// Compares the whole logged text, arguments included: "Load(Rewarded)" does not count
// "Load(Interstitial)".
int MediationSdk::CallCount(const std::string& call) const {
    int count = 0;
    for (const auto& made : calls_) {
        count += made == call ? 1 : 0;
    }
    return count;
}

bool MediationSdk::IsAvailable(AdFormat format) const { return initialized_ && StateOf(format).loaded; }

void MediationSdk::OnApplicationPause(bool paused) {
    Record(std::string("OnApplicationPause(") + (paused ? "true" : "false") + ")");
    lastPause_ = paused;
}

AdvertScreen* MediationSdk::ScreenOnShow() const {
    return screen_ ? screen_->GetComponent<AdvertScreen>().Get() : nullptr;
}

// Scripted outcomes come first and leave loadRequests alone, so the even spread resumes where it
// stopped once the script is empty.
LoadOutcome MediationSdk::NextLoad(FormatState& state) {
    if (!state.loadScript.empty()) {
        LoadOutcome outcome = state.loadScript.front();
        state.loadScript.pop_front();
        return outcome;
    }
    // Even spread: request n fills when it carries the running share over a whole number.
    const long n = state.loadRequests++;
    // Clamping keeps the share within 0 to 1. With 0.5, request 0 compares floor(0.5)=0 with 0 and
    // gets no fill; request 1 compares floor(1.0)=1 with floor(0.5)=0 and fills. A rate of 1 fills
    // each request, 0 none.
    const double rate = std::clamp(Settings.FillRate, 0.0, 1.0);
    const bool fills = std::floor(static_cast<double>(n + 1) * rate) > std::floor(static_cast<double>(n) * rate);
    return fills ? LoadOutcome::Fill() : LoadOutcome::NoFill();
}

// Requests made before initialisation, with an advert already loaded or with a load under way
// return early, so they neither consume a scripted outcome nor count towards the fill share.
void MediationSdk::Load(AdFormat format) {
    Record(std::string("Load(") + FormatName(format) + ")");
    FormatState& state = StateOf(format);
    if (!initRequested_ || !initialized_) {
        Later(TimeSpan(), [format](MediationSdk& sdk) {
            sdk.StateOf(format).notifications.LoadFailed.Invoke(
                AdError{ErrorCodes::NotInitialized, "The SDK is not initialised"});
        });
        return;
    }
    if (state.loaded) {
        Later(TimeSpan(), [format](MediationSdk& sdk) {
            sdk.StateOf(format).notifications.Ready.Invoke(AdInfo{FormatName(format), sdk.Settings.AdNetwork, {}, {}});
        });
        return;
    }
    if (state.loading) {
        // The load under way answers for this request too.
        return;
    }
    const LoadOutcome outcome = NextLoad(state);
    // Returns before loading is set, so an unanswered request does not block the next Load.
    if (outcome.Outcome == LoadOutcome::Kind::Never) {
        return;
    }
    state.loading = true;
    Later(Settings.LoadDelay, [format, outcome](MediationSdk& sdk) {
        FormatState& current = sdk.StateOf(format);
        // Both flags are updated before the listeners run: a Ready listener can show at once, and
        // a LoadFailed listener can load again instead of being taken for a duplicate.
        current.loading = false;
        if (outcome.Outcome == LoadOutcome::Kind::Fill) {
            current.loaded = true;
            current.notifications.Ready.Invoke(AdInfo{FormatName(format), sdk.Settings.AdNetwork, {}, {}});
        } else {
            current.notifications.LoadFailed.Invoke(AdError{outcome.ErrorCode, "No fill"});
        }
    });
}

// Adds to the lifetime total, so it must run once per impression. With 0.01 per impression, the
// second watched advert reports revenue 0.01 and lifetime 0.02. A scripted lifetime figure
// replaces only the reported value; the running total continues from the real sum.
AdInfo MediationSdk::MakeInfo(AdFormat format, const ShowOutcome& outcome) {
    AdInfo info{FormatName(format), Settings.AdNetwork, {}, {}};
    if (outcome.WithoutRevenue) {
        return info;
    }
    const double revenue = outcome.Revenue.value_or(Settings.RevenuePerImpression);
    lifetimeRevenue_ += revenue;
    info.Revenue = revenue;
    info.LifetimeRevenue = outcome.LifetimeRevenue.value_or(lifetimeRevenue_);
    return info;
}

void MediationSdk::Show(AdFormat format) {
    Record(std::string("Show(") + FormatName(format) + ")");
    FormatState& state = StateOf(format);
    const AdInfo unit{FormatName(format), Settings.AdNetwork, {}, {}};
    // Checked across both formats and before the script is read, so a refused show leaves its
    // scripted outcome for the next one.
    if (showing_) {
        Later(TimeSpan(), [format, unit](MediationSdk& sdk) {
            sdk.StateOf(format).notifications.ShowFailed.Invoke(
                AdError{ErrorCodes::AlreadyShowing, "An advert is already showing"}, unit);
        });
        return;
    }
    ShowOutcome outcome = ShowOutcome::Screen();
    if (!state.showScript.empty()) {
        outcome = state.showScript.front();
        state.showScript.pop_front();
    }
    // Scripted failures need no loaded advert and leave a loaded one in place. Other outcomes need
    // one; without it the scripted entry has already been taken.
    const bool scripted = outcome.Outcome == ShowOutcome::Kind::Failed ||
                          outcome.Outcome == ShowOutcome::Kind::Unavailable;
    if (!scripted && !state.loaded) {
        if (format == AdFormat::Rewarded) {
            Later(TimeSpan(), [](MediationSdk& sdk) { sdk.rewarded_.notifications.Unavailable.Invoke(); });
        } else {
            Later(TimeSpan(), [unit](MediationSdk& sdk) {
                sdk.interstitial_.notifications.ShowFailed.Invoke(
                    AdError{ErrorCodes::NoAdToShow, "No advert to show"}, unit);
            });
        }
        return;
    }
    switch (outcome.Outcome) {
        case ShowOutcome::Kind::Failed:
            Later(TimeSpan(), [format, outcome, unit](MediationSdk& sdk) {
                sdk.StateOf(format).notifications.ShowFailed.Invoke(AdError{outcome.ErrorCode, "Show failed"}, unit);
            });
            return;
        case ShowOutcome::Kind::Unavailable:
            Later(TimeSpan(), [format](MediationSdk& sdk) { sdk.StateOf(format).notifications.Unavailable.Invoke(); });
            return;
        default:
            break;
    }
    // The loaded advert is used up by the show, whatever its end.
    state.loaded = false;
    showing_ = true;
    switch (outcome.Outcome) {
        // showing_ stays set, so later shows of either format are answered with AlreadyShowing.
        case ShowOutcome::Kind::Never:
            return;
        case ShowOutcome::Kind::ClosedEarly:
            Later(TimeSpan(), [format, outcome](MediationSdk& sdk) { sdk.EndShow(format, outcome, false); });
            return;
        case ShowOutcome::Kind::Watched:
            Later(Settings.AdvertLength, [format, outcome](MediationSdk& sdk) { sdk.EndShow(format, outcome, true); });
            return;
        default:
            break;
    }
    // With no scene there is nowhere to put a screen, so the advert counts as watched after its
    // length.
    if (!Scene::HasCurrent()) {
        Later(Settings.AdvertLength, [format, outcome](MediationSdk& sdk) { sdk.EndShow(format, outcome, true); });
        return;
    }
    // The screen belongs to the scene and can outlive the SDK, so its callback must not hold a
    // plain pointer or keep the SDK alive.
    std::weak_ptr<MediationSdk> weak = weak_from_this();
    const std::string title = format == AdFormat::Rewarded ? "Rewarded advert" : "Advert";
    screen_ = AdvertScreen::Open(title, format == AdFormat::Rewarded, Settings.AdvertLength,
                                 [weak, format, outcome](bool watched) {
                                     if (auto sdk = weak.lock()) {
                                         // ScreenOnShow is null from here on, while showing_ holds
                                         // until EndShow runs, so a Show in between is still
                                         // refused.
                                         sdk->screen_ = {};
                                         // The end reaches the game on the next frame, as the others do.
                                         sdk->Later(TimeSpan(), [format, outcome, watched](MediationSdk& alive) {
                                             alive.EndShow(format, outcome, watched);
                                         });
                                     }
                                 });
}

void MediationSdk::EndShow(AdFormat format, ShowOutcome outcome, bool watched) {
    // Cleared before the notifications, so a listener can start the next show from inside Closed.
    showing_ = false;
    FormatNotifications& notifications = StateOf(format).notifications;
    // Built once and passed to both notifications, so the revenue is counted once. An advert
    // closed early carries no revenue and leaves the total unchanged.
    const AdInfo info = watched ? MakeInfo(format, outcome) : AdInfo{FormatName(format), Settings.AdNetwork, {}, {}};
    if (watched && format == AdFormat::Rewarded) {
        notifications.Rewarded.Invoke(info);
    }
    notifications.Closed.Invoke(info);
}

// The task is dropped on purpose: nobody waits for it, and the action reports through
// notifications.
void MediationSdk::Later(TimeSpan delay, std::function<void(MediationSdk&)> action) {
    (void)RunLater(weak_from_this(), delay, std::move(action));
}

}  // namespace Platform::Sdk::Ads
