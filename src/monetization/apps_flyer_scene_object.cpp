/*
 * Runs the attribution SDK from one scene component and turns its callbacks into results. Awake
 * claims the single live slot, seeds both results with failures and starts the SDK with itself as
 * listener; OnDestroy gives up the slot and the listener. Conversion data also completes a task
 * source, which either a callback or the time-out begun by StartTimeout settles first, while
 * app-open attribution only updates its field.
 */
#include "monetization/apps_flyer_scene_object.h"

#include <cstdlib>

#include "foundation/korvel_logger.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/format.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Services::Engine {

using Models::AppsFlyer::AppsFlyerData;
using Platform::Sdk::Attribution::AttributionSdk;

namespace {

// A function-local static, so the slot is ready on first use whatever the static initialisation
// order; it does not own the component.
AppsFlyerSceneObject*& LiveInstance() {
    static AppsFlyerSceneObject* instance = nullptr;
    return instance;
}

Result<AppsFlyerData> ConnectionFailure(std::string message) {
    return Result<AppsFlyerData>::Failure(Platform::String(std::move(message)), "Generic.Errors.ConnectionFailed",
                                          Shared::ResultType::GenericError);
}

}  // namespace

AppsFlyerSceneObject::AppsFlyerSceneObject() : Logger(KorvelLogger::Create()) {}

// Beyond the base, only the two keys are copied: the copy starts with its own task source and
// cancellation source, default results and isInstance_ false, so it has to go through Awake
// itself.
AppsFlyerSceneObject::AppsFlyerSceneObject(const AppsFlyerSceneObject& other)
    : ComponentOf(other), DevKey(other.DevKey), AppID(other.AppID), Logger(KorvelLogger::Create()) {}

IAppsFlyerSceneObject* AppsFlyerSceneObject::Instance() {
    return LiveInstance();
}

void AppsFlyerSceneObject::Awake() {
    // Scenes are never unloaded here, so the object outlives every game instance as it is.
    if (LiveInstance() != nullptr) {
        // Returns before isInstance_ is set, so the duplicate's OnDestroy leaves the first
        // component's slot and listener alone.
        Platform::EngineLog::Warning("AppsFlyer instance already exists, destroying this");
        Platform::Destroy(Platform::RefTo(*this));
        return;
    }
    LiveInstance() = this;
    isInstance_ = true;
    // Until a callback arrives, readers of the two result fields find a failure that says so.
    ConversionDataResult = ConnectionFailure("ConversionData callback not received");
    AttributionDataResult = ConnectionFailure("AttributionData callback not received");
    // The environment variable is read only when DevKey is empty; if it is unset too, the SDK is
    // initialised with an empty key.
    if (DevKey.empty()) {
        if (const char* key = std::getenv(DevKeyVariable)) {
            DevKey = key;
        }
    }
    AttributionSdk& sdk = AttributionSdk::Current();
    sdk.InitSDK(DevKey, AppID, this);
    sdk.StartSDK();
}

void AppsFlyerSceneObject::OnDestroy() {
    routines_.Cancel();
    if (isInstance_) {
        AttributionSdk::Current().RemoveListener(this);
        LiveInstance() = nullptr;
        isInstance_ = false;
    }
}

void AppsFlyerSceneObject::OnConversionDataSuccess(const std::string& conversionData) {
    AttributionSdk& sdk = AttributionSdk::Current();
    sdk.AFLog("onConversionDataSuccess", conversionData);
    Platform::EngineLog::Info("Conversion Data received: " + AttributionSdk::ForLog(conversionData));
    ConversionDataResult = Result<AppsFlyerData>(AppsFlyerData(AttributionSdk::CallbackStringToDictionary(conversionData)));
    // The first outcome wins: data arriving after the time-out still replaces
    // ConversionDataResult, but those waiting on the task keep the time-out failure.
    conversionDataReceived_.TrySetResult(ConversionDataResult);
}

void AppsFlyerSceneObject::OnConversionDataFail(const std::string& error) {
    AttributionSdk::Current().AFLog("onConversionDataFail", error);
    Platform::EngineLog::Warning(error);
    ConversionDataResult = ConnectionFailure(error);
    conversionDataReceived_.TrySetResult(ConversionDataResult);
}

void AppsFlyerSceneObject::OnAppOpenAttribution(const std::string& attributionData) {
    AttributionSdk::Current().AFLog("onAppOpenAttribution", attributionData);
    Platform::EngineLog::Info("Attribution Data received: " + AttributionSdk::ForLog(attributionData));
    AttributionDataResult = Result<AppsFlyerData>(AppsFlyerData(AttributionSdk::CallbackStringToDictionary(attributionData)));
}

void AppsFlyerSceneObject::OnAppOpenAttributionFailure(const std::string& error) {
    AttributionSdk::Current().AFLog("onAppOpenAttributionFailure", error);
    Platform::EngineLog::Warning(error);
    AttributionDataResult = ConnectionFailure(error);
}

void AppsFlyerSceneObject::StartTimeout() {
    (void)TimeoutInitialization(routines_.Token());
}

Platform::Task<> AppsFlyerSceneObject::TimeoutInitialization(Platform::CancellationToken ct) {
    // The routine lives only as long as the component: its destruction cancels the wait.
    Platform::EngineLog::Info(
        Platform::Format("Start AppsFlyer conversion data timeout: {0} seconds", ConversionDataTimeout));
    const auto source = conversionDataReceived_;
    try {
        co_await Platform::Delay(Platform::TimeSpan::FromSeconds(ConversionDataTimeout), ct);
    } catch (const Platform::OperationCanceledException&) {
        // Cancellation comes from OnDestroy, so the routine leaves without touching a member.
        co_return;
    }
    const bool completed = source.GetTask().IsCompleted();
    Platform::EngineLog::Info(Platform::Format("AppsFlyer conversion data has been found: \"{0}\"", completed));
    if (!completed) {
        Platform::EngineLog::Error("Timeout while waiting for AppsFlyer conversion data.");
        // Only the task source is settled here; ConversionDataResult keeps what it held.
        conversionDataReceived_.TrySetResult(ConnectionFailure("Timeout while waiting for AppsFlyer conversion data."));
    }
}

}  // namespace Korvel::Services::Engine
