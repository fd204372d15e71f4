/*
 * Translates analytics events into attribution SDK events through a table keyed by event name.
 * SendEvent looks up the name, the entry's filter decides whether this occurrence counts, and its
 * converter builds the SDK name and text parameters. Platform exceptions thrown by filter or
 * converter are logged in TryConvertToAppsFlyerEvent and end there, so a malformed event does not
 * reach the sender as an exception.
 */
#include "monetization/appsflyer_analytics_service.h"

#include "foundation/korvel_logger_extensions.h"
#include "monetization/analytics_text.h"
#include "platform/engine/application.h"
#include "platform/runtime/format.h"
#include "platform/sdk/attribution/attribution_sdk.h"

namespace Korvel::Services::Engine {

namespace Log = KorvelLoggerExtensions;
using Platform::Sdk::Attribution::AttributionSdk;

namespace {

// The reference points into the parameters and is valid only as long as they are. A key that is
// present with an absent value passes; only a missing key throws.
const AnalyticsValue& Required(const AnalyticsParameters& parameters, const std::string& key) {
    const AnalyticsValue* value = parameters.Find(key);
    if (value == nullptr) {
        throw Platform::KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
    }
    return *value;
}

// No conversion is tried: an Int32 1 throws just as text does, with a message naming the kind
// held, here 'System.Int32'.
bool RequiredFlag(const AnalyticsParameters& parameters, const std::string& key) {
    const AnalyticsValue& value = Required(parameters, key);
    if (const bool* flag = std::get_if<bool>(&value)) {
        return *flag;
    }
    throw Platform::InvalidCastException(std::string("Unable to cast object of type 'System.") +
                                         AnalyticsValueKindName(value) + "' to type 'System.Boolean'.");
}

}  // namespace

AppsflyerAnalyticsService::AppsflyerAnalyticsService(std::shared_ptr<Shared::IKorvelLogger> logger)
    : AnalyticsEventToAppsFlyerAnalyticsEventMap(MapAppsFlyerAnalyticsEvents()), Logger(std::move(logger)) {}

Shared::OrderedTable<std::string, std::pair<AppsflyerAnalyticsService::Filter, AppsflyerAnalyticsService::Converter>>
AppsflyerAnalyticsService::MapAppsFlyerAnalyticsEvents() {
    Shared::OrderedTable<std::string, std::pair<Filter, Converter>> map;
    // With WasSuccessful true and Revenue 0.5 this gives af_ad_view with af_revenue "0.5"; with
    // WasSuccessful false the converter does not run, so Revenue may then be missing.
    map.insert_or_assign(
        "AdShowEnded",
        std::pair<Filter, Converter>{
            [](const AnalyticsParameters& parameters) { return RequiredFlag(parameters, "WasSuccessful"); },
            [](const AnalyticsParameters& parameters) {
                return AppsFlyerAnalyticsEvent{
                    "af_ad_view", {{"af_revenue", AnalyticsText::ValueText(Required(parameters, "Revenue"))}}};
            }});
    // Every completion passes the filter, but TutorialName must be present, or the converter
    // throws and nothing is sent.
    map.insert_or_assign(
        "TutorialCompleted",
        std::pair<Filter, Converter>{
            [](const AnalyticsParameters&) { return true; },
            [](const AnalyticsParameters& parameters) {
                return AppsFlyerAnalyticsEvent{
                    "af_tutorial_completion",
                    {{"af_content", AnalyticsText::ValueText(Required(parameters, "TutorialName"))}}};
            }});
    return map;
}

Platform::Task<bool> AppsflyerAnalyticsService::Connect() {
    if (Platform::Application::CurrentIsEditor()) {
        Log::LogMessageYellow(Logger, "Trying to connect to AppsFlyer Analytics in Engine editor, skipping",
                              "Connect");
        return Platform::FromResult(false);
    }
    // Connecting starts nothing: it reads the flag as it is at this moment, and
    // AppsFlyerSceneObject::Awake is a place that calls InitSDK.
    return Platform::FromResult(AttributionSdk::Current().IsInitialized());
}

bool AppsflyerAnalyticsService::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
    if (Platform::Application::CurrentIsEditor()) {
        Log::LogMessageYellow(Logger,
                              "Trying to send event " + name + " : " +
                                  AnalyticsText::Quoted(ParametersJson(parameters), 1024) +
                                  " with AppsFlyer Analytics in Engine editor, skipping",
                              "SendEvent");
        return true;
    }
    AttributionSdk& sdk = AttributionSdk::Current();
    // Checked before conversion, so without the SDK even an unmapped event answers false.
    if (!sdk.IsInitialized()) {
        Log::LogError(Logger, "Unable to send event " + name + " to AppsFlyer because appsflyer is not initialized",
                      "SendEvent");
        return false;
    }
    AppsFlyerAnalyticsEvent converted;
    if (TryConvertToAppsFlyerEvent(name, parameters, converted)) {
        sdk.SendEvent(converted.Name, converted.Parameters);
    }
    return true;
}

bool AppsflyerAnalyticsService::TryConvertToAppsFlyerEvent(const std::string& name,
                                                           const AnalyticsParameters& parameters,
                                                           AppsFlyerAnalyticsEvent& appsFlyerEvent) {
    const auto* entry = AnalyticsEventToAppsFlyerAnalyticsEventMap.Find(name);
    if (entry == nullptr) {
        return false;
    }
    try {
        if (!entry->first(parameters)) {
            return false;
        }
        // Assigned only after the converter has returned, so appsFlyerEvent is untouched whenever
        // the answer is false.
        appsFlyerEvent = entry->second(parameters);
        return true;
    } catch (const Platform::Exception& error) {
        Log::LogError(Logger,
                      Platform::Format("Unable to parse analytics event {0} to AppsFlyer event. Exception: {1}.",
                                       name, error),
                      "TryConvertToAppsFlyerEvent");
        return false;
    }
}

bool AppsflyerAnalyticsService::SetUserProperty(const std::string& key, const AnalyticsValue& value) {
    (void)key;
    (void)value;
    // True reports the property as handled, so ignoring it does not look like a failure to the
    // caller.
    return true;
}

}  // namespace Korvel::Services::Engine
