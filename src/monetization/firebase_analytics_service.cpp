/*
 * Connects to the analytics SDK and forwards events and user properties to it, fitting names and
 * values to the SDK's limits on the way. Connect checks the SDK's dependencies and then switches
 * collection on. SendEvent and SetUserProperty do not consult its outcome, and the class keeps no
 * record of it, so waiting for Connect before sending is left to the caller. In the editor all
 * three return true without touching the SDK.
 */
#include "monetization/firebase_analytics_service.h"

#include "foundation/korvel_logger_extensions.h"
#include "monetization/analytics_text.h"
#include "platform/engine/application.h"
#include "platform/runtime/format.h"
#include "platform/sdk/analytics/analytics_sdk.h"

namespace Korvel::Services::Engine {

namespace Log = KorvelLoggerExtensions;
namespace FirebaseSdk = Platform::Sdk::Analytics;

FirebaseAnalyticsService::FirebaseAnalyticsService(std::shared_ptr<Shared::IKorvelLogger> logger)
    : Logger(std::move(logger)) {}

// Exact, case-sensitive matches. SetUserProperty passes the name after cutting it to 24
// characters; the longest entry, AcquisitionPlatform, has 19, so the cut cannot alter a listed
// name or turn a longer one into a match.
bool FirebaseAnalyticsService::IsUserPropertyTruncationErrorIgnored(const std::string& propertyName) {
    return propertyName == "CampaignId" || propertyName == "AdId" || propertyName == "AdSetId" ||
           propertyName == "AcquisitionPlatform";
}

bool FirebaseAnalyticsService::IsEventParameterTruncationErrorIgnored(const std::string& parameterName) {
    (void)parameterName;
    return false;
}

Platform::Task<bool> FirebaseAnalyticsService::Connect() {
    Log::LogMessage(Logger, "Connecting to Firebase", "Connect");
    // Reports success although nothing was connected, so start-up code that tests the result
    // carries on in the editor.
    if (Platform::Application::CurrentIsEditor()) {
        Log::LogWarning(Logger, "Cannot use firebase analytics in Engine editor, skipping", "Connect");
        co_return true;
    }
    FirebaseSdk::AnalyticsSdk& sdk = FirebaseSdk::AnalyticsSdk::Current();
    // The task is kept in a variable because it is examined after the await: a fault is read back
    // through Exception(), so the empty catch below does not lose it.
    const Platform::Task<FirebaseSdk::DependencyStatus> check = sdk.CheckAndFixDependenciesAsync();
    // The check's outcome is read as a finished task, whatever it ended with.
    try {
        co_await check;
    } catch (...) {
    }
    Log::LogMessage(Logger, "Checking and fixing Firebase dependencies complete", "Connect");
    // This starting value is what a faulted check ends with. It differs from Available, so a fault
    // leads to a false result further down rather than an exception.
    FirebaseSdk::DependencyStatus status = FirebaseSdk::DependencyStatus::UnavailableOther;
    if (check.IsFaulted()) {
        Log::LogError(Logger,
                      Platform::Format("Could not resolve all Firebase dependencies, returning {0}. Exception: {1}",
                                       FirebaseSdk::ToString(status), check.Exception()->ToString()),
                      "Connect");
    } else {
        if (!check.IsCompletedSuccessfully()) {
            Log::LogError(Logger, "Fix task was not completed succesfully but no exception was thrown", "Connect");
        }
        // A cancelled check has no status: reading it ends the connection with the cancellation.
        status = check.Result();
    }
    Log::LogMessage(Logger, "Done checking and fixing Firebase dependencies", "Connect");
    if (status != FirebaseSdk::DependencyStatus::Available) {
        Log::LogError(Logger, Platform::Format("Could not resolve all Firebase dependencies: {0}", FirebaseSdk::ToString(status)),
                      "Connect");
        co_return false;
    }
    // Reached only when the status is Available, so collection stays untouched after a failed
    // check.
    sdk.SetAnalyticsCollectionEnabled(true);
    Log::LogMessage(Logger, "Connected to Firebase", "Connect");
    co_return true;
}

// An event goes out whole or not at all: the parameters are first converted into a separate list,
// and the SDK is called once at the end. True means that the event was handed to the SDK or
// skipped in the editor, not that it was delivered.
bool FirebaseAnalyticsService::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
    if (Platform::Application::CurrentIsEditor()) {
        Log::LogMessageYellow(Logger,
                              "Trying to send event " + name + " : " +
                                  AnalyticsText::Quoted(ParametersJson(parameters), 1024) +
                                  " with Firebase Analytics in Engine editor, skipping",
                              "SendEvent");
        return true;
    }
    std::string eventName = name;
    // A name of exactly 40 characters passes unchanged, while one of 45 is logged as an error and
    // sent with its first 40.
    if (AnalyticsText::Length(eventName) > EventNameLimit) {
        Log::LogError(Logger,
                      Platform::Format("Event name {0} is over character limit {1}. Truncating...", eventName,
                                       EventNameLimit),
                      "SendEvent");
        eventName = AnalyticsText::Truncate(eventName, EventNameLimit);
    }
    std::vector<FirebaseSdk::Parameter> converted;
    // A return inside the callback ends only the current item, not the ForEach. This flag makes
    // the remaining items fall through after a failure and carries the outcome out of the lambda.
    bool convertible = true;
    parameters.ForEach([&](const std::string& parameterKey, const AnalyticsValue& value) {
        if (!convertible) {
            return;
        }
        std::string key = parameterKey;
        if (AnalyticsText::Length(key) > ParameterNameLimit) {
            Log::LogError(Logger,
                          Platform::Format("Event parameter with key {0} is over character limit {1}. Truncating...",
                                           key, ParameterNameLimit),
                          "SendEvent");
            key = AnalyticsText::Truncate(key, ParameterNameLimit);
        }
        // Each test matches exactly one stored type, without conversions, so the order of the
        // branches does not affect the result. Narrower types are widened, which leaves the SDK
        // with just strings, doubles and 64-bit integers.
        if (const auto* text = std::get_if<std::string>(&value)) {
            std::string cut = *text;
            // The limit applies to string values only; one of 120 characters is cut to 100, and
            // numbers and flags are passed on at full precision.
            if (AnalyticsText::Length(cut) > ParameterValueLimit) {
                Log::LogError(
                    Logger,
                    Platform::Format("Event {0} parameter with string value {1} is over character limit "
                                     "{2}. Truncating...",
                                     key, AnalyticsText::Quoted(cut), ParameterValueLimit),
                    "SendEvent");
                Log::LogWarning(
                    Logger,
                    Platform::Format("Event parameter with string value {0} is over character limit "
                                     "{1}. Truncating...",
                                     AnalyticsText::Quoted(cut), ParameterValueLimit),
                    "SendEvent");
                cut = AnalyticsText::Truncate(cut, ParameterValueLimit);
            }
            converted.push_back({key, std::move(cut)});
        } else if (const auto* number = std::get_if<double>(&value)) {
            converted.push_back({key, *number});
        } else if (const auto* single = std::get_if<float>(&value)) {
            // Widening keeps the float's exact value, so 0.1f arrives as about 0.100000001490116
            // rather than 0.1.
            converted.push_back({key, static_cast<double>(*single)});
        } else if (const auto* whole = std::get_if<int64_t>(&value)) {
            converted.push_back({key, *whole});
        } else if (const auto* small = std::get_if<int32_t>(&value)) {
            converted.push_back({key, static_cast<int64_t>(*small)});
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            // Flags are sent as the integers 1 and 0, so in the SDK's data they look the same as
            // whole numbers.
            converted.push_back({key, static_cast<int64_t>(*flag ? 1 : 0)});
        } else {
            Log::LogError(Logger,
                          Platform::Format("FirebaseAnalytics Failed to to convert parameter {0} to Firebase "
                                           "Parameter class.",
                                           AnalyticsText::ValueText(value)),
                          "SendEvent");
            convertible = false;
        }
    });
    // One value that cannot be converted discards the entire event, including the parameters
    // already converted.
    if (!convertible) {
        return false;
    }
    FirebaseSdk::AnalyticsSdk::Current().LogEvent(eventName, std::move(converted));
    return true;
}

// Returns false only for an empty key or an absent value; text that is too long is cut and still
// sent.
bool FirebaseAnalyticsService::SetUserProperty(const std::string& key, const AnalyticsValue& value) {
    const std::string valueText = AnalyticsText::ValueText(value);
    // The editor exit comes before the key and value checks, so an empty key returns true there
    // but false on a device.
    if (Platform::Application::CurrentIsEditor()) {
        Log::LogMessageYellow(
            Logger,
            Platform::Format("Trying to set user property {0} : {1} with Firebase Analytics in "
                             "Engine editor, skipping",
                             key, AnalyticsText::Quoted(valueText)),
            "SetUserProperty");
        return true;
    }
    if (key.empty()) {
        Log::LogError(Logger, "Trying to set player property with null key", "SetUserProperty");
        return false;
    }
    // Values arrive as plain objects: only an absent one counts as default.
    if (std::holds_alternative<std::monostate>(value)) {
        Log::LogError(Logger, "Trying to set player property with null value", "SetUserProperty");
        return false;
    }
    std::string name = key;
    if (AnalyticsText::Length(name) > UserPropertyNameLimit) {
        Log::LogError(Logger,
                      Platform::Format("UserProperty key {0} is over character limit {1}. Truncating...", name,
                                       UserPropertyNameLimit),
                      "SetUserProperty");
        name = AnalyticsText::Truncate(name, UserPropertyNameLimit);
    }
    std::string text = valueText;
    if (AnalyticsText::Length(text) > UserPropertyValueLimit) {
        // Built before the value is cut, so the log shows the original text, next to the name as
        // it will be sent.
        const std::string message =
            Platform::Format("UserProperty {0} with value {1} is over character limit {2}. Truncating...",
                             name, AnalyticsText::Quoted(text), UserPropertyValueLimit);
        // Only the log level depends on the name. The value is cut to 36 characters either way, so
        // a CampaignId of 50 characters loses its last 14 with just a warning.
        if (IsUserPropertyTruncationErrorIgnored(name)) {
            Log::LogWarning(Logger, message, "SetUserProperty");
        } else {
            Log::LogError(Logger, message, "SetUserProperty");
        }
        text = AnalyticsText::Truncate(text, UserPropertyValueLimit);
    }
    FirebaseSdk::AnalyticsSdk::Current().SetUserProperty(name, text);
    return true;
}

}  // namespace Korvel::Services::Engine
