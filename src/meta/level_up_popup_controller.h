#pragma once

#include <memory>

#include "meta/meta_frames.h"
#include "meta/qm_view_controller_dependencies.h"
#include "progression/progression_events.h"

namespace Korvel::Views::Engine {

struct LevelUpContent {
    Models::LevelUpData LevelUpData;

    LevelUpContent() = default;
    explicit LevelUpContent(Models::LevelUpData levelUpData) : LevelUpData(std::move(levelUpData)) {}
    bool operator==(const LevelUpContent&) const = default;
};

// The popup of a reached level: the level's number and a picture per reward item that went to the
// board's holder. The player closes it with its complete button.
class LevelUpPopupController final : public ContentPopupController<ILevelUpPopup, LevelUpContent> {
public:
    static constexpr const char* ItemViewFactoryKey = "MergeItemViewAssetFactory";

    LevelUpPopupController(std::shared_ptr<QmViewControllerDependencies> dependencies, Platform::String id);
    // Over a view that exists already (a static popup); the game makes none this way.
    LevelUpPopupController(std::shared_ptr<QmViewControllerDependencies> dependencies, Platform::String id,
                           ViewRef<ILevelUpPopup> view);

    // The content of the last show.
    LevelUpContent LastLevelUpContent;

    Platform::Task<std::shared_ptr<MergeItemViewAssetFactory>> LoadConfigurations(Platform::CancellationToken ct);
    // Valid while the popup is open.
    Platform::Ref<Platform::SceneObject> GetConfirmButton() const;
    Platform::Ref<Platform::SceneObject> GetContentFrame() const;
    ViewRef<ILevelUpPopup> GetPopupView() const { return View; }

protected:
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    Platform::Task<bool> PopulateContent(LevelUpContent content, Platform::CancellationToken ct) override;
};

}  // namespace Korvel::Views::Engine
