#pragma once

#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"
#include "views/game_view.h"

namespace Testing {

// A running application and scene on the manual clock, the engine log captured, and the
// process-wide view state and logger instance restored after the test.
class ViewFixture : public FrameFixture {
protected:
    ViewFixture() { Korvel::Views::Engine::GameView::ResetViewState(); }
    ~ViewFixture() override { Korvel::Views::Engine::GameView::ResetViewState(); }

    // Lines of the engine log on one channel.
    std::vector<std::string> EngineLines(Platform::LogChannel channel) const {
        std::vector<std::string> lines;
        for (const auto& line : engineLog.Lines()) {
            if (line.Channel == channel) {
                lines.push_back(line.Line);
            }
        }
        return lines;
    }

    TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    // Links are only recorded: a test never starts the desktop's browser.
    static Platform::ApplicationSettings LinksRecordedOnly() {
        Platform::ApplicationSettings settings;
        settings.OpenUrl = [](const std::string&) {};
        return settings;
    }
    Platform::Application application{LinksRecordedOnly(), preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    CapturingEngineLog engineLog;
    ScopedLoggerInstance keepLoggerInstance;
};

}  // namespace Testing
