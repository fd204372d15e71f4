/*
 * Tells the prefab reader how to fill the monetization components from scene data, each with the
 * one field it takes from there.
 */
#include "monetization/monetization_prefab_components.h"

#include "monetization/apps_flyer_scene_object.h"
#include "platform/engine/prefab_reader.h"
#include "platform/sdk/crashreport/crash_report_client.h"

namespace Korvel::Services::Engine {

void RegisterMonetizationPrefabComponents() {
    // The static's initialiser runs the registration on the first call only; later calls find it
    // done, and the language makes concurrent first calls wait for it.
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
                // Only this setting is read here; the client's BeforeSend and SkipReport callbacks
                // are attached at run time by KorvelApplicationInsightsManager::Awake.
                Platform::ReadField(fields, "ReportPerMinute", client.ReportPerMinute);
            });
        return true;
    }();
    (void)registered;
}

}  // namespace Korvel::Services::Engine
