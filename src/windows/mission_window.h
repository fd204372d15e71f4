/*
 * Declares the mission tile, the window that holds the tiles and the controller that fills them.
 * The controller reaches the window through IMissionWindow: it clones the template under the
 * collection parent, stores each clone in the window's list and later finds it there by mission
 * id. The list is the state shared between making tiles, refreshing them and counting down, so a
 * tile must be in it before an operation that takes an id can reach it.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/graphic.h"
#include "progression/mission_models.h"
#include "views/meta_window_controller.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"
#include "windows/qm_window_services.h"

namespace Korvel::Views::Engine {

// One unlocked mission: title and level, description, icon, the countdown while it runs and one
// of three state groups (idle, in progress, completed).
class IMissionFrame : public virtual IFrame<IMissionFrame> {
public:
    virtual ViewRef<IButtonElement> MissionButton() = 0;
    virtual ViewRef<ITextElement> TitleText() = 0;
    virtual ViewRef<ITextElement> DescriptionText() = 0;
    virtual ViewRef<ITextElement> TimerText() = 0;
    virtual Platform::Ref<Platform::Ui::Image> MissionImage() = 0;
    virtual Platform::Ref<Platform::SceneObject> IdleParent() = 0;
    virtual Platform::Ref<Platform::SceneObject> InProgressParent() = 0;
    virtual Platform::Ref<Platform::SceneObject> CompletedParent() = 0;
};

// Holds the references behind the tile interface. The accessors wrap the concrete text and button
// elements in interface views, so the code that fills a tile does not depend on the element
// classes.
class MissionFrame final : public Platform::ComponentOf<MissionFrame, Frame<IMissionFrame>>,
                           public virtual IMissionFrame {
public:
    Platform::Ref<Platform::Ui::Image> MissionImageField;
    Platform::Ref<RichTextElement> TitleTextField;
    Platform::Ref<RichTextElement> DescriptionTextField;
    Platform::Ref<RichTextElement> TimerTextField;
    Platform::Ref<ButtonElement> MissionButtonField;
    Platform::Ref<Platform::SceneObject> IdleParentField;
    Platform::Ref<Platform::SceneObject> InProgressParentField;
    Platform::Ref<Platform::SceneObject> CompletedParentField;

    ViewRef<IButtonElement> MissionButton() override { return ViewRef<IButtonElement>(MissionButtonField); }
    ViewRef<ITextElement> TitleText() override { return ViewRef<ITextElement>(TitleTextField); }
    ViewRef<ITextElement> DescriptionText() override { return ViewRef<ITextElement>(DescriptionTextField); }
    ViewRef<ITextElement> TimerText() override { return ViewRef<ITextElement>(TimerTextField); }
    Platform::Ref<Platform::Ui::Image> MissionImage() override { return MissionImageField; }
    Platform::Ref<Platform::SceneObject> IdleParent() override { return IdleParentField; }
    Platform::Ref<Platform::SceneObject> InProgressParent() override { return InProgressParentField; }
    Platform::Ref<Platform::SceneObject> CompletedParent() override { return CompletedParentField; }
    // Reports each Ref field to the visitor. A new Ref field needs its own Visit here, or code
    // that walks the references will not see it.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(MissionImageField);
        visitor.Visit(TitleTextField);
        visitor.Visit(DescriptionTextField);
        visitor.Visit(TimerTextField);
        visitor.Visit(MissionButtonField);
        visitor.Visit(IdleParentField);
        visitor.Visit(InProgressParentField);
        visitor.Visit(CompletedParentField);
    }
};

class IMissionWindow : public virtual IWindow {
public:
    // The source of the clones, not a tile itself: the controller does not put it in
    // MissionFrames, so a lookup by id does not consider it.
    virtual Platform::Ref<MissionFrame> MissionFrameTemplate() = 0;
    virtual Platform::Ref<Platform::Transform> MissionCollectionParent() = 0;
    // The made tiles; Get throws KeyNotFoundException for an id without one.
    virtual std::vector<Platform::Ref<MissionFrame>>& MissionFrames() = 0;
    virtual Platform::Ref<MissionFrame> GetMissionFrame(const Platform::String& id) = 0;
};

// Keeps the tiles in a plain vector and searches it by id, so changing a tile's id changes what
// GetMissionFrame finds without any index to update.
class MissionWindow final : public Platform::ComponentOf<MissionWindow, Window<MissionWindow>>,
                            public virtual IMissionWindow {
public:
    Platform::Ref<MissionFrame> MissionFrameTemplateField;
    Platform::Ref<Platform::Transform> MissionCollectionParentField;
    std::vector<Platform::Ref<MissionFrame>> MissionFramesField;

    Platform::Ref<MissionFrame> MissionFrameTemplate() override { return MissionFrameTemplateField; }
    Platform::Ref<Platform::Transform> MissionCollectionParent() override { return MissionCollectionParentField; }
    // Returns the stored vector by reference, since the controller appends new tiles through it; a
    // copy would lose them.
    std::vector<Platform::Ref<MissionFrame>>& MissionFrames() override { return MissionFramesField; }
    Platform::Ref<MissionFrame> GetMissionFrame(const Platform::String& id) override;
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(MissionFrameTemplateField);
        visitor.Visit(MissionCollectionParentField);
        // The list grows at run time, so its entries are visited one by one along with the fixed
        // fields.
        for (auto& frame : MissionFramesField) {
            visitor.Visit(frame);
        }
    }
};

// The timed missions' window. Its flag is always off by design, so the framework never loads it;
// the tile operations are complete, and only a switched-on flag would invoke them.
class MissionWindowController : public MetaWindowController<IMissionWindow> {
public:
    MissionWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                            std::shared_ptr<Services::Engine::ITransform> viewParent, float posOffset,
                            std::shared_ptr<QmWindowServices> services);

    bool GetFeatureFlag() const override { return false; }

    // Needs the view to exist, as it takes both the template and the parent from it.
    Platform::Task<bool> InstantiateMissionFrames(Platform::CancellationToken ct);
    // Refreshes a single tile. The id must belong to a tile already made, otherwise the lookup
    // throws.
    Platform::Task<bool> OnMissionStatusChanged(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> SetFrameVisualsFromId(Platform::String id, Platform::CancellationToken ct);
    // Fills the given tile from the given model and configuration without looking either up, which
    // lets it serve new tiles and refreshed ones alike.
    Platform::Task<bool> SetFrameVisuals(Platform::Ref<MissionFrame> frame, Models::MissionModel model,
                                         Models::MissionConfiguration configuration, Platform::CancellationToken ct);
    // Updates the timer text about once a second until the mission's end time, then refreshes the
    // tile from current progress.
    Platform::Task<bool> CooldownTimer(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnMissionFramePressed(Platform::String id, Platform::CancellationToken ct);

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    // Shared with whoever made the controller. The tile operations use it without a null check, so
    // it must be set.
    std::shared_ptr<QmWindowServices> services_;
};

}  // namespace Korvel::Views::Engine
