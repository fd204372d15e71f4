#pragma once

#include <memory>
#include <string>

#include "data/account_models.h"
#include "foundation/i_korvel_logger.h"
#include "platform/engine/component.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "platform/sdk/attribution/attribution_sdk.h"
#include "services/result.h"

namespace Korvel::Services::Engine {

class IAppsFlyerSceneObject {
public:
    virtual ~IAppsFlyerSceneObject() = default;
    // Completes the conversion data with a failure after ConversionDataTimeout seconds, unless it
    // has arrived by then.
    virtual void StartTimeout() = 0;
    virtual Platform::TaskCompletionSource<Result<Models::AppsFlyer::AppsFlyerData>>
    ConversionDataReceivedTaskCompletionSource() const = 0;
};

// The scene's attribution component: starts the attribution SDK once per process and hands the first
// conversion-data outcome (or the time-out) to whoever waits for it.
class AppsFlyerSceneObject final : public Platform::ComponentOf<AppsFlyerSceneObject>,
                                   public IAppsFlyerSceneObject,
                                   public Platform::Sdk::Attribution::IConversionDataListener {
public:
    static constexpr float ConversionDataTimeout = 10.0F;
    // The environment variable the developer key is read from; the scene never holds it.
    static constexpr const char* DevKeyVariable = "KORVEL_ATTRIBUTION_DEV_KEY";

    AppsFlyerSceneObject();
    AppsFlyerSceneObject(const AppsFlyerSceneObject& other);

    // The one live component of the process; null when there is none.
    static IAppsFlyerSceneObject* Instance();

    std::string DevKey;
    std::string AppID;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    Result<Models::AppsFlyer::AppsFlyerData> AttributionDataResult;
    Result<Models::AppsFlyer::AppsFlyerData> ConversionDataResult;

    void StartTimeout() override;
    Platform::TaskCompletionSource<Result<Models::AppsFlyer::AppsFlyerData>>
    ConversionDataReceivedTaskCompletionSource() const override {
        return conversionDataReceived_;
    }

    void OnConversionDataSuccess(const std::string& conversionData) override;
    void OnConversionDataFail(const std::string& error) override;
    void OnAppOpenAttribution(const std::string& attributionData) override;
    void OnAppOpenAttributionFailure(const std::string& error) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Task<> TimeoutInitialization(Platform::CancellationToken ct);

    Platform::TaskCompletionSource<Result<Models::AppsFlyer::AppsFlyerData>> conversionDataReceived_;
    Platform::CancellationTokenSource routines_;
    bool isInstance_ = false;
};

}  // namespace Korvel::Services::Engine
