#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/dictionary.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/object_value.h"
#include "platform/sdk/sdk_instance.h"

// The attribution SDK as the game calls it: initialise with a developer key and an app id, start,
// receive the install's conversion data through a listener, send events with text parameters.
//
// This stand-in answers the conversion data at the first frame after StartSDK: the scripted
// ConversionData, else the data folder's "conversion_data.json" (a JSON object), else an organic
// install. "is_first_launch" is true until the install is recorded in the data folder
// ("attribution_install.json"); without a folder, for the first start of this SDK object only.
namespace Platform::Sdk::Attribution {

class IConversionDataListener {
public:
    virtual ~IConversionDataListener() = default;
    virtual void OnConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void OnConversionDataFail(const std::string& error) = 0;
    virtual void OnAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void OnAppOpenAttributionFailure(const std::string& error) = 0;
};

struct SentEvent {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Values;
    bool operator==(const SentEvent&) const = default;
};

class AttributionSdk : public SdkInstance<AttributionSdk> {
public:
    static constexpr const char* ConversionDataFile = "conversion_data.json";
    static constexpr const char* InstallFile = "attribution_install.json";

    AttributionSdk() = default;
    explicit AttributionSdk(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}
    ~AttributionSdk();
    AttributionSdk(const AttributionSdk&) = delete;
    AttributionSdk& operator=(const AttributionSdk&) = delete;

    // The listener is called back until it is removed; it must remove itself before it goes.
    void InitSDK(const std::string& devKey, const std::string& appId, IConversionDataListener* listener);
    void RemoveListener(IConversionDataListener* listener);
    // Does nothing before InitSDK.
    void StartSDK();
    bool IsInitialized() const { return initialized_; }
    void SendEvent(const std::string& eventName, std::vector<std::pair<std::string, std::string>> eventValues);
    // The callback's JSON object as a map: texts, booleans, 64-bit integers, doubles, null; nested
    // values, and whole numbers beyond 64-bit signed, as their JSON text. Anything but a JSON object
    // gives an empty map. A key or value longer than MaxValueBytes is left out, with a warning.
    static Dictionary<String, ObjectValue> CallbackStringToDictionary(const std::string& payload);
    static constexpr std::size_t MaxValueBytes = 1024;
    // A conversion data file larger than this, nested too deep or holding anything but a JSON
    // object is refused and set aside: the conversion fails, saying so.
    static constexpr std::uintmax_t MaxConversionDataBytes = 16u << 20;

    // Whether the member is one known to identify no one, so that a log line may show its value.
    static bool IsShownKey(const std::string& key);
    // A callback's payload as a log line may show it: every member's name, the values of shown
    // members only (scalars, long ones cut with their sizes), the whole line of bounded length.
    static std::string ForLog(const std::string& payload);
    // The SDK's own log.
    void AFLog(const std::string& tag, const std::string& payload);

    // Scripting.
    std::optional<std::string> ConversionData;
    // Answers the conversion callback with this failure instead.
    std::optional<std::string> ConversionFailure;
    // False: the conversion callback never comes.
    bool AnswerConversion = true;

    // What was asked.
    const std::string& AppId() const { return appId_; }
    int StartCalls() const { return startCalls_; }
    const std::vector<SentEvent>& SentEvents() const { return sentEvents_; }
    const std::vector<std::pair<std::string, std::string>>& OwnLog() const { return ownLog_; }

private:
    // The payload to deliver, or the failure text.
    std::pair<std::optional<std::string>, std::string> NextConversion();
    bool TakeFirstLaunch();

    std::filesystem::path dataFolder_;
    std::string appId_;
    IConversionDataListener* listener_ = nullptr;
    bool initialized_ = false;
    bool launched_ = false;
    int startCalls_ = 0;
    std::vector<SentEvent> sentEvents_;
    std::vector<std::pair<std::string, std::string>> ownLog_;
    // Expires with the SDK, so a callback still queued for the next frame does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Platform::Sdk::Attribution
