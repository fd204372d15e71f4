/*
 * Builds everything a view controller test needs around one fake UI root: real database,
 * localization and sound services next to recording or throwing doubles. The member initialisers
 * create the services, then the constructor adds the UI root and the time record and finally
 * bundles them all, so a derived test finds `dependencies` ready. The bundle shares these objects
 * with the fixture, which lets a test change or inspect them afterwards.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/localization_service.h"
#include "data/in_memory_database.h"
#include "support/fake_analytics.h"
#include "support/fake_ui_root.h"
#include "support/view_bundle_doubles.h"
#include "views/view_controller_dependencies.h"
#include "views/view_fixture.h"

namespace Testing {

// A running scene with a recording UI root and asset service and the view bundle over them.
class ControllerFixture : public ViewFixture {
protected:
    ControllerFixture() {
        uiRoot = FakeUIRoot::Create();
        // Stores a fixed time paired with the current clock reading, and waits, so the record is
        // in place before any controller reads it.
        database
            ->Upsert(Korvel::Models::TimeModel(
                         Platform::DateTime(2026, 12, 27, 12, 0, 0, Platform::DateTimeKind::Utc),
                         Platform::DateTime::UtcNow()),
                     Platform::CancellationToken(), "Test")
            .Wait();
        // Has to come after uiRoot is set, because the bundle takes its view reference from it.
        dependencies = MakeDependencies();
    }

    // Each call gives a new bundle over the same shared services, with fresh throwing doubles.
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> MakeDependencies() {
        return std::make_shared<Korvel::Views::ViewControllerDependencies>(
            assets, database, logger, analytics,
            Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            std::make_shared<UnusedInventoryService>(), localization, std::make_shared<UnusedMergeService>(),
            nullptr, nullptr, sound, nullptr);
    }

    Platform::Ref<Platform::Transform> Child(const std::string& name) {
        return uiRoot->GetTransform().Find(name);
    }

    // Declared first because members are initialised in declaration order and the database,
    // localization and sound below are built with it.
    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    std::shared_ptr<TemplateAssetService> assets = std::make_shared<TemplateAssetService>();
    std::shared_ptr<Korvel::Services::InMemoryDatabase> database =
        std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
    std::shared_ptr<RecordingAnalyticsAggregationService> analytics =
        std::make_shared<RecordingAnalyticsAggregationService>();
    std::shared_ptr<Korvel::Services::ILocalizationService<Platform::Ui::FontAssetPtr>> localization =
        Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger);
    std::shared_ptr<Korvel::Services::SoundService> sound =
        std::make_shared<Korvel::Services::SoundService>(logger);
    Platform::Ref<FakeUIRoot> uiRoot;
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies;
};

}  // namespace Testing
