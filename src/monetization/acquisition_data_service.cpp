/*
 * Fetches the install's conversion data and copies the useful parts into an acquisition source
 * record. SynchronizeWithServers waits for the scene object's completion source, logs the data in
 * masked form and hands it to TryFillAcquisitionSourceModel. The install version is set before
 * that, so a record whose conversion data fails or describes a later launch still carries it. The
 * editor gets a ready-made developer record and does not touch the scene object.
 */
#include "monetization/acquisition_data_service.h"

#include "foundation/korvel_logger_extensions.h"
#include "foundation/serialization_extension.h"
#include "foundation/task_extension.h"
#include "monetization/analytics_text.h"
#include "monetization/apps_flyer_scene_object.h"
#include "platform/engine/application.h"
#include "platform/runtime/format.h"
#include "platform/sdk/attribution/attribution_sdk.h"

namespace Korvel::Services::Engine {

namespace Log = KorvelLoggerExtensions;
using Platform::ObjectValue;
using Platform::String;

namespace {

// The conversion data's values are texts; any other value gives its own text form.
String ValueText(const ObjectValue& value) {
    // Null is tested first so that it gives a default String, which MaskedText checks for, and not
    // the type name from the last line.
    if (value.IsNull()) {
        return String();
    }
    if (const auto* text = value.TryAs<String>()) {
        return *text;
    }
    if (const auto* flag = value.TryAs<bool>()) {
        return String(*flag ? "True" : "False");
    }
    if (const auto* whole = value.TryAs<int64_t>()) {
        return String(Platform::FormatValue(*whole, ""));
    }
    if (const auto* number = value.TryAs<double>()) {
        return String(Platform::FormatValue(*number, ""));
    }
    // A value of another type, such as a nested dictionary, is represented by its type name, so
    // its contents do not reach the record or the log.
    return String(value.Type()->FullName());
}

// The conversion data as a log line may show it: every member's name, the values only of those known
// to identify no one, long texts cut with their sizes, the line itself of bounded length.
std::string MaskedText(const Platform::Dictionary<String, ObjectValue>& data) {
    constexpr std::size_t lineLimit = 1024;
    std::string text = "{";
    std::size_t written = 0;
    for (const auto& [key, value] : data) {
        // The limit is tested before an entry is added, so one more entry may run past it: at 1000
        // characters another is added, at 1025 the loop stops. The final Quoted call bounds the
        // line.
        if (text.size() > lineLimit) {
            break;
        }
        // The key list decides by name alone; a key it does not list has its value replaced before
        // quoting, so not even the length of the value shows.
        const String shown = Platform::Sdk::Attribution::AttributionSdk::IsShownKey(key.Value())
                                 ? ValueText(value)
                                 : String("***");
        text += (written > 0 ? ", " : "") + AnalyticsText::Quoted(key.Value(), 64) + ": " +
                AnalyticsText::Quoted(shown.IsNull() ? std::string() : shown.Value(), 64);
        ++written;
    }
    text += written < data.Count() ? " ..." : "}";
    return AnalyticsText::Quoted(text, lineLimit);
}

}  // namespace

AcquisitionDataService::AcquisitionDataService(std::shared_ptr<Shared::IKorvelLogger> logger,
                                               std::shared_ptr<Shared::IAsynchronousDatabase> database,
                                               Services::NetworkConfig networkConfig)
    : Database(std::move(database)), Logger(std::move(logger)), NetworkConfig(std::move(networkConfig)) {
    NetworkConfig.DeveloperSecretKey = String();
}

bool AcquisitionDataService::TryFillAcquisitionSourceModel(const Platform::Dictionary<String, ObjectValue>& data,
                                                           Models::AcquisitionSourceModel& acquisitionSourceModel) {
    const ObjectValue* firstLaunch = data.Find(String("is_first_launch"));
    if (firstLaunch == nullptr || firstLaunch->IsNull()) {
        Log::LogError(Logger, "First launch not detected in conversion data. This should not happen.",
                      "TryFillAcquisitionSourceModel");
        return false;
    }
    // A boolean false is an ordinary later launch, so it is turned down without the error line
    // that an absent or null flag gets.
    if (const bool* flag = firstLaunch->TryAs<bool>(); flag != nullptr && !*flag) {
        return false;
    }
    // Reports whether the key exists, not whether its value holds text: a null value empties the
    // field and still counts as found.
    const auto fill = [&](const char* key, String& field) {
        if (const ObjectValue* value = data.Find(String(key))) {
            field = ValueText(*value);
            return true;
        }
        return false;
    };
    // The answers for these three are ignored, since data without campaign details is still
    // usable.
    fill("campaign", acquisitionSourceModel.CampaignId);
    fill("adset", acquisitionSourceModel.AdSetId);
    fill("adgroup", acquisitionSourceModel.AdId);
    // The status is a fallback for data without a media source: with just af_status = "Organic",
    // the platform becomes "Organic".
    if (!fill("media_source", acquisitionSourceModel.AcquisitionPlatform)) {
        fill("af_status", acquisitionSourceModel.AcquisitionPlatform);
    }
    return true;
}

Platform::Task<Models::AcquisitionSourceModel> AcquisitionDataService::SynchronizeWithServers(
    Platform::CancellationToken ct) {
    const bool hasApplication = Platform::Application::HasCurrent();
    if (hasApplication && Platform::Application::Current().IsEditor()) {
        Log::LogWarning(Logger, "AppsFlyer not supported in Editor.", "SynchronizeWithServers");
        co_return Models::AcquisitionSourceModel::Developer();
    }
    Models::AcquisitionSourceModel record;
    record.InstallVersion = String(hasApplication ? Platform::Application::Current().Version() : std::string());
    IAppsFlyerSceneObject* sceneObject = AppsFlyerSceneObject::Instance();
    if (sceneObject == nullptr) {
        Log::LogError(Logger, "Appsflyer sceneobject didn't exist, unable to get conversion data",
                      "SynchronizeWithServers");
        co_return record;
    }
    // Started before the wait, because the await below sets no time limit of its own and ends
    // early just through the token.
    sceneObject->StartTimeout();
    const Result<Models::AppsFlyer::AppsFlyerData> conversion = co_await Shared::TaskExtension::WithCancel(
        sceneObject->ConversionDataReceivedTaskCompletionSource().GetTask(), ct, String("SynchronizeWithServers"));
    if (conversion.IsError()) {
        Log::LogError(Logger, conversion.DeveloperErrorMessage, "SynchronizeWithServers");
        co_return record;
    }
    Log::LogMessage(Logger, "Conversion data: " + MaskedText(conversion.Model.DataDictionary),
                    "SynchronizeWithServers");
    // A refusal comes before any field is written, so the record returned below then holds the
    // install version alone.
    if (!TryFillAcquisitionSourceModel(conversion.Model.DataDictionary, record)) {
        Log::LogMessageYellow(Logger, "Could not fill acquisition source model from AppsFlyer conversion data dictionary",
                              "SynchronizeWithServers");
    }
    Logger->LogObject(Shared::LoggingLevel::Message, record, "SynchronizeWithServers");
    co_return record;
}

}  // namespace Korvel::Services::Engine
