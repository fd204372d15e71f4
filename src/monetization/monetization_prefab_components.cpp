#include "monetization/monetization_prefab_components.h"

#include "app/bootstrap.h"
#include "monetization/apps_flyer_scene_object.h"
#include "monetization/korvel_application_insights_manager.h"
#include "platform/engine/prefab_reader.h"

namespace Korvel::Services::Engine {

void RegisterMonetizationPrefabComponents() {
    static const bool registered = [] {
        // The developer key never comes from the scene: it is read from the environment.
        Platform::PrefabReader::RegisterComponent<AppsFlyerSceneObject>(
            "AppsFlyerSceneObject",
            [](AppsFlyerSceneObject& component, const nlohmann::ordered_json& fields, Platform::PrefabReadContext&) {
                Platform::ReadField(fields, "AppID", component.AppID);
            });
        Platform::PrefabReader::RegisterComponent<Platform::Sdk::CrashReport::CrashReportClient>(
            "CrashReportClient", [](Platform::Sdk::CrashReport::CrashReportClient& client,
                                    const nlohmann::ordered_json& fields, Platform::PrefabReadContext&) {
                Platform::ReadField(fields, "ReportPerMinute", client.ReportPerMinute);
            });
        Platform::PrefabReader::RegisterComponent<Views::KorvelApplicationInsightsManager>(
            "KorvelApplicationInsightsManager",
            [](Views::KorvelApplicationInsightsManager& insights, const nlohmann::ordered_json& fields,
               Platform::PrefabReadContext& context) {
                if (const auto bootstrap = fields.find("Bootstrap"); bootstrap != fields.end()) {
                    context.Reference(insights.Bootstrap, *bootstrap);
                }
                if (const auto client = fields.find("BacktraceClient"); client != fields.end()) {
                    context.Reference(insights.BacktraceClient, *client);
                }
                Platform::ReadField(fields, "UseBacktraceErrorLimit", insights.UseBacktraceErrorLimit);
                Platform::ReadField(fields, "TreatExceptionsAsErrors", insights.TreatExceptionsAsErrors);
                Platform::ReadField(fields, "SessionErrorLimit", insights.SessionErrorLimit);
                Platform::ReadField(fields, "PerformanceSampleFrameRate", insights.PerformanceSampleFrameRate);
            });
        return true;
    }();
    (void)registered;
}

}  // namespace Korvel::Services::Engine
