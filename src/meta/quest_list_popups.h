#pragma once

#include <memory>

#include "content/component_wrappers.h"
#include "content/engine_transform_wrappers.h"
#include "platform/ui/image.h"
#include "meta/qm_view_controller_dependencies.h"
#include "progression/mission_models.h"
#include "views/popup_controller.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

// The game's small popups: the merge quest list and the mission info. Both are complete views and
// controllers that, by design, no screen of the game opens.
namespace Korvel::Views::Engine {

// A required item of a merge quest: its picture and a check mark while the board holds it.
class IQuestItemFrame : public virtual IFrame<IQuestItemFrame> {
public:
    virtual std::shared_ptr<IImageElement> ItemImage() = 0;
    virtual std::shared_ptr<IImageElement> CheckmarkImage() = 0;
};

class QuestItemFrame final : public Platform::ComponentOf<QuestItemFrame, Frame<IQuestItemFrame>>,
                             public virtual IQuestItemFrame {
public:
    Platform::Ref<Platform::Ui::Image> ItemImageField;
    Platform::Ref<Platform::Ui::Image> CheckmarkImageField;

    std::shared_ptr<IImageElement> ItemImage() override;
    std::shared_ptr<IImageElement> CheckmarkImage() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ItemImageField);
        visitor.Visit(CheckmarkImageField);
    }
};

class IMergeQuestListFrame : public virtual IFrame<IMergeQuestListFrame> {};
class MergeQuestListFrame final : public Platform::ComponentOf<MergeQuestListFrame, Frame<IMergeQuestListFrame>>,
                                  public virtual IMergeQuestListFrame {};

// One quest of the list: its required items under the holder and the button that completes it.
class IMergeQuestFrame : public virtual IFrame<IMergeQuestFrame> {
public:
    virtual ViewRef<IButtonElement> CompleteButton() = 0;
    virtual std::shared_ptr<Services::Engine::ISceneObject> ItemHolderParent() = 0;
    virtual std::shared_ptr<Services::Engine::ISceneObject> ItemFrameTemplate() = 0;
};

class MergeQuestFrame final : public Platform::ComponentOf<MergeQuestFrame, Frame<IMergeQuestFrame>>,
                              public virtual IMergeQuestFrame {
public:
    Platform::Ref<ButtonElement> CompleteButtonField;
    Platform::Ref<Platform::SceneObject> ItemHolderParentField;
    Platform::Ref<Platform::SceneObject> ItemFrameTemplateField;

    ViewRef<IButtonElement> CompleteButton() override { return ViewRef<IButtonElement>(CompleteButtonField); }
    std::shared_ptr<Services::Engine::ISceneObject> ItemHolderParent() override;
    std::shared_ptr<Services::Engine::ISceneObject> ItemFrameTemplate() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(CompleteButtonField);
        visitor.Visit(ItemHolderParentField);
        visitor.Visit(ItemFrameTemplateField);
    }
};

class IMergeQuestListPopup : public virtual IPopup {
public:
    virtual std::shared_ptr<Services::Engine::ISceneObject> MergeQuestFrameListParent() = 0;
    virtual std::shared_ptr<Services::Engine::ISceneObject> MergeQuestFrameTemplate() = 0;
};

class MergeQuestListPopup final : public Platform::ComponentOf<MergeQuestListPopup, Popup<IMergeQuestListPopup>>,
                                  public virtual IMergeQuestListPopup {
public:
    Platform::Ref<Platform::SceneObject> MergeQuestFrameListParentField;
    Platform::Ref<Platform::SceneObject> MergeQuestFrameTemplateField;

    std::shared_ptr<Services::Engine::ISceneObject> MergeQuestFrameListParent() override;
    std::shared_ptr<Services::Engine::ISceneObject> MergeQuestFrameTemplate() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        Popup::VisitReferences(visitor);
        visitor.Visit(MergeQuestFrameListParentField);
        visitor.Visit(MergeQuestFrameTemplateField);
    }
};

// Kept for the list popup's future filling; it has no behaviour of its own.
class MergeQuestListPopupController final {
public:
    MergeQuestListPopupController() = default;
};

class IMissionInfoPopup : public virtual IPopup {};
class MissionInfoPopup final : public Platform::ComponentOf<MissionInfoPopup, Popup<IMissionInfoPopup>>,
                               public virtual IMissionInfoPopup {};

struct MissionInfoContent {
    Models::MissionConfiguration MissionConfiguration;

    MissionInfoContent() = default;
    explicit MissionInfoContent(Models::MissionConfiguration missionConfiguration)
        : MissionConfiguration(std::move(missionConfiguration)) {}
};

// Shows the mission info template as it is: the content is not written into the view.
class MissionInfoPopupController final : public ContentPopupController<IMissionInfoPopup, MissionInfoContent> {
public:
    explicit MissionInfoPopupController(std::shared_ptr<QmViewControllerDependencies> dependencies)
        : ContentPopupController(std::move(dependencies), "IMissionInfoPopup") {}
};

// Makes the small popups' view types available to templates.
void RegisterQuestListPopupPrefabComponents();

}  // namespace Korvel::Views::Engine
