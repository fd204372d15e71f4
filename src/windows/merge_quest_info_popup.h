#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/merge_models.h"
#include "progression/merge_quest_configurations.h"
#include "views/disabled_button_look.h"
#include "views/popup_controller.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

namespace Korvel::Services {
class IMergeQuestService;
}

namespace Korvel::Views::Engine {

// Pictures of merge item types by their type id (chain id + "+" + item id).
class IMergeItemPictures {
public:
    virtual ~IMergeItemPictures() = default;
    // False when no picture has that id.
    virtual bool GetSpriteOfItem(const Platform::String& id, Platform::Ref<Platform::Sprite>& sprite) const = 0;
};

// A required item of a quest: its picture and a check mark while the board holds it.
class IGarageQuestItemFrame : public virtual IFrame<IGarageQuestItemFrame> {
public:
    virtual Platform::Ref<Platform::Ui::Image> ItemImage() = 0;
    virtual Platform::Ref<Platform::Ui::Image> CheckmarkImage() = 0;
};

class GarageQuestItemFrame final : public Platform::ComponentOf<GarageQuestItemFrame, Frame<IGarageQuestItemFrame>>,
                                   public virtual IGarageQuestItemFrame {
public:
    Platform::Ref<Platform::Ui::Image> ItemImageField;
    Platform::Ref<Platform::Ui::Image> CheckmarkImageField;
    Platform::Ref<Platform::Ui::Image> ItemImage() override { return ItemImageField; }
    Platform::Ref<Platform::Ui::Image> CheckmarkImage() override { return CheckmarkImageField; }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ItemImageField);
        visitor.Visit(CheckmarkImageField);
    }
};

// A reward of a quest: an item picture or the experience, with its amount.
class IQuestRewardFrame : public virtual IFrame<IQuestRewardFrame> {
public:
    virtual Platform::Ref<Platform::Ui::Image> ItemImage() = 0;
    virtual ViewRef<ITextElement> AmountText() = 0;
};

class QuestRewardFrame final : public Platform::ComponentOf<QuestRewardFrame, Frame<IQuestRewardFrame>>,
                               public virtual IQuestRewardFrame {
public:
    Platform::Ref<Platform::Ui::Image> ItemImageField;
    Platform::Ref<RichTextElement> AmountTextField;
    Platform::Ref<Platform::Ui::Image> ItemImage() override { return ItemImageField; }
    ViewRef<ITextElement> AmountText() override { return ViewRef<ITextElement>(AmountTextField); }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ItemImageField);
        visitor.Visit(AmountTextField);
    }
};

class IMergeQuestInfoPopup : public virtual IPopup {
public:
    virtual ViewRef<IButtonElement> CompleteButton() = 0;
    virtual Platform::Ref<Platform::SceneObject> PopupContent() = 0;
    virtual Platform::Ref<Platform::RectTransform> ItemParent() = 0;
    virtual Platform::Ref<Platform::RectTransform> RewardsParent() = 0;
    virtual ViewRef<IGarageQuestItemFrame> QuestItemTemplate() = 0;
    virtual ViewRef<IQuestRewardFrame> QuestRewardTemplate() = 0;
    virtual ViewRef<ITextElement> Title() = 0;
    // Says which required items the board still lacks; hidden while it lacks none.
    virtual ViewRef<ITextElement> ReasonText() = 0;
};

class MergeQuestInfoPopup final : public Platform::ComponentOf<MergeQuestInfoPopup, Popup<IMergeQuestInfoPopup>>,
                                  public virtual IMergeQuestInfoPopup {
public:
    Platform::Ref<ButtonElement> CompleteButtonField;
    Platform::Ref<Platform::SceneObject> PopupContentField;
    Platform::Ref<Platform::RectTransform> ItemParentField;
    Platform::Ref<Platform::RectTransform> RewardsParentField;
    Platform::Ref<GarageQuestItemFrame> QuestItemTemplateField;
    Platform::Ref<QuestRewardFrame> QuestRewardTemplateField;
    Platform::Ref<RichTextElement> TitleText;
    Platform::Ref<RichTextElement> ReasonTextField;

    ViewRef<IButtonElement> CompleteButton() override { return ViewRef<IButtonElement>(CompleteButtonField); }
    Platform::Ref<Platform::SceneObject> PopupContent() override { return PopupContentField; }
    Platform::Ref<Platform::RectTransform> ItemParent() override { return ItemParentField; }
    Platform::Ref<Platform::RectTransform> RewardsParent() override { return RewardsParentField; }
    ViewRef<IGarageQuestItemFrame> QuestItemTemplate() override {
        return ViewRef<IGarageQuestItemFrame>(QuestItemTemplateField);
    }
    ViewRef<IQuestRewardFrame> QuestRewardTemplate() override { return ViewRef<IQuestRewardFrame>(QuestRewardTemplateField); }
    ViewRef<ITextElement> Title() override { return ViewRef<ITextElement>(TitleText); }
    ViewRef<ITextElement> ReasonText() override { return ViewRef<ITextElement>(ReasonTextField); }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        Popup::VisitReferences(visitor);
        visitor.Visit(CompleteButtonField);
        visitor.Visit(PopupContentField);
        visitor.Visit(ItemParentField);
        visitor.Visit(RewardsParentField);
        visitor.Visit(QuestItemTemplateField);
        visitor.Visit(QuestRewardTemplateField);
        visitor.Visit(TitleText);
        visitor.Visit(ReasonTextField);
    }
};

struct MergeQuestInfoContent {
    Models::MergeQuestConfiguration MergeQuestConfiguration;
    MergeQuestInfoContent() = default;
    explicit MergeQuestInfoContent(Models::MergeQuestConfiguration configuration)
        : MergeQuestConfiguration(std::move(configuration)) {}
};

// The quest's required items with their check marks and its rewards; its complete button, also the
// popup's confirm button, is interactable only when the board can pay every required item.
class MergeQuestInfoPopupController final
    : public ContentPopupController<IMergeQuestInfoPopup, MergeQuestInfoContent> {
public:
    static constexpr const char* ViewId = "IMergeQuestInfoPopup";
    using PictureLoader =
        std::function<Platform::Task<std::shared_ptr<IMergeItemPictures>>(Platform::CancellationToken)>;

    MergeQuestInfoPopupController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                  std::shared_ptr<Services::IMergeQuestService> mergeQuestService,
                                  PictureLoader loadPictures, Platform::String viewId);
    // Over a view that exists already (a static popup); the garage makes none this way.
    MergeQuestInfoPopupController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                  std::shared_ptr<Services::IMergeQuestService> mergeQuestService,
                                  PictureLoader loadPictures, Platform::String viewId,
                                  ViewRef<IMergeQuestInfoPopup> view);

    // Which board items (by item id) a required-item list takes: one free board item per entry,
    // none that `reserved` holds; `present` answers per entry whether it found one.
    static std::vector<bool> MatchRequiredItems(const Platform::List<Platform::String>& required,
                                                const std::vector<Models::MergeItemModel>& boardItems,
                                                const std::set<std::string>& reserved);

    // Board items a completed quest has taken whose removal from the board is still to come: a popup
    // opened in between counts none of them.
    void ReserveConsumedItems(const Platform::List<Models::MergeItemModel>& removed);

    Platform::Ref<Platform::SceneObject> GetConfirmButton() const;
    Platform::Ref<Platform::SceneObject> GetContentFrame() const;
    // Whether the last press of the complete button completed the quest.
    bool LastCompletionSucceeded() const { return lastCompletionSucceeded_; }
    const MergeQuestInfoContent& ShownContent() const { return Content; }

protected:
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    Platform::Task<bool> PopulateContent(MergeQuestInfoContent content, Platform::CancellationToken ct) override;

private:
    Platform::Task<bool> OnCompleteButtonClick(Platform::String id, Platform::CancellationToken ct);

    std::shared_ptr<Services::IMergeQuestService> mergeQuestService_;
    PictureLoader loadPictures_;
    std::set<std::string> reserved_;
    bool lastCompletionSucceeded_ = false;
    DisabledButtonLook completeLook_;
};

}  // namespace Korvel::Views::Engine
