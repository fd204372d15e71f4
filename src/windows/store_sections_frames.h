/*
 * Declares the store's advert streak section, with its rows and their slots, and the daily reward
 * chest, each as an interface plus the scene component behind it. Callers work through the
 * interfaces: Initialize once, then UpdateFrame whenever the model or the time has moved on, and
 * the button getters to attach clicks. The components keep two kinds of state: references and grey
 * or active looks set in the template, and Original values that Initialize records from the scene.
 * UpdateFrame chooses between the two, so it depends on Initialize having run.
 */
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/runtime/array.h"
#include "platform/runtime/time_span.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_gradient.h"
#include "progression/ad_streak_models.h"
#include "progression/player_models.h"
#include "data/account_models.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

// The timers' "hh:mm:ss". Whole days are counted into the hours (25 h reads 25:00:00): a cooldown
// of a day or more must not read as one hour.
Platform::String FormatTimeLeft(Platform::TimeSpan timeLeft);

// One step of an advert streak row: highlighted while it is the step to watch, grey once watched
// or while the streak cools down, as designed while waiting.
class IAdStreakSlotFrame : public virtual IFrame<IAdStreakSlotFrame> {
public:
    virtual ViewRef<IButtonElement> AdSlotButton() = 0;
    // Takes the ready-made sprite tag that UpdateFrame puts behind the amount, and records the
    // designed look. It has to precede the first UpdateFrame, which would otherwise apply zero
    // sizes and empty materials.
    virtual void Initialize(Platform::String spriteIcon) = 0;
    // The slot does not work out its own state: the row derives both flags from the streak's
    // progress and passes them in.
    virtual void UpdateFrame(bool active, bool isOldSlot, float rewardAmount) = 0;
};

// Holds the inactive and the active look side by side in one object; an update shows one set of
// images and hides the other. Each copy owns its materials, so slots can be grey independently.
class AdStreakSlotFrame final : public Platform::ComponentOf<AdStreakSlotFrame, Frame<IAdStreakSlotFrame>>,
                                public virtual IAdStreakSlotFrame {
public:
    // Set in the template.
    Platform::Ref<RichTextElement> RewardAmountTextField;
    Platform::Ref<Platform::Ui::Image> InactiveIconField;
    Platform::Ref<Platform::Ui::Image> ActiveIconField;
    Platform::Ref<Platform::Ui::Image> InactiveBackgroundField;
    Platform::Ref<Platform::Ui::UiGradient> InactiveBackgroundGradient;
    Platform::Ref<Platform::Ui::Image> ActiveBackgroundField;
    Platform::Ref<Platform::Ui::LayoutElement> LayoutElementField;
    Platform::Ref<ButtonElement> AdSlotButtonField;
    // The size of the slot while it is the active step; at other times the recorded original size
    // applies. Left at 0, an active slot would ask for no room in the layout.
    float ActiveLayoutHeight = 0;
    float ActiveLayoutWidth = 0;
    // Background gradient for old slots, the counterpart of OriginalGradient.
    Platform::Ui::ColorGradient GrayScaleGradient;

    // Has to be spelled out, because declaring the copy constructor removes the implicit default
    // one.
    AdStreakSlotFrame() = default;
    // A copy records its own designed look in Initialize.
    AdStreakSlotFrame(const AdStreakSlotFrame& other);

    ViewRef<IButtonElement> AdSlotButton() override { return ViewRef<IButtonElement>(AdSlotButtonField); }
    void Initialize(Platform::String spriteIcon) override;
    void UpdateFrame(bool active, bool isOldSlot, float rewardAmount) override;

    // Kept because the amount's text is rebuilt in full on each update.
    Platform::String SpriteIcon;
    // These are not taken over by the copy constructor and stay 0 until Initialize reads them from
    // the layout element.
    float OriginalLayoutHeight = 0;
    float OriginalLayoutWidth = 0;
    Platform::Ui::ColorGradient OriginalGradient;
    // Owned here: images hold materials by handle only.
    std::shared_ptr<Platform::Material> OriginalMaterial;
    // A copy of OriginalMaterial with the grayscale property set to 1. It must live as long as the
    // icon may draw with it.
    std::shared_ptr<Platform::Material> GrayScaleMaterial;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// One streak as a row of slots with a countdown below. The row's id decides which model and
// configuration the section passes to it.
class IAdStreakRowFrame : public virtual IFrame<IAdStreakRowFrame> {
public:
    virtual ViewRef<ITextElement> TimerText() = 0;
    // To be called after Initialize, which creates the slots the buttons belong to.
    virtual std::vector<ViewRef<IButtonElement>> GetAllAdSlotButtons() = 0;
    virtual Platform::Task<bool> Initialize(Models::AdStreakModel adStreak, Models::AdStreakConfiguration configuration,
                                            Models::TimeModel timeModel, Platform::CancellationToken ct) = 0;
    // Refreshes the existing slots and the timer without creating slots. Since the countdown text
    // changes only here, it has to be called again for the time to move.
    virtual Platform::Task<bool> UpdateFrame(Models::AdStreakModel adStreak, Models::AdStreakConfiguration configuration,
                                             Models::TimeModel timeModel, Platform::CancellationToken ct) = 0;
};

// Builds its slots from one template slot and afterwards only updates them. The row's height
// follows the footer, which shows only while the streak reports a time left.
class AdStreakRowFrame final : public Platform::ComponentOf<AdStreakRowFrame, Frame<IAdStreakRowFrame>>,
                               public virtual IAdStreakRowFrame {
public:
    // Set in the template; the row's view id is its streak's id.
    Platform::Ref<Platform::RectTransform> AdSlotRootField;
    // The slot that is cloned per step. It is not itself in AdStreakSlotFrames, so updates do not
    // touch it.
    Platform::Ref<AdStreakSlotFrame> AdSlotFrameTemplateField;
    Platform::Ref<RichTextElement> TimerTextField;
    Platform::Ref<Platform::Ui::LayoutElement> FooterField;
    Platform::Ref<Platform::Ui::LayoutElement> RowLayoutElementField;

    // Filled by Initialize in step order: the position in the list is the step's index, which
    // UpdateFrame compares with the progress.
    std::vector<Platform::Ref<AdStreakSlotFrame>> AdStreakSlotFrames;
    // Designed heights, read once. The row's height without a timer is the difference of the two.
    float OriginalFooterHeight = 0;
    float OriginalLayoutHeight = 0;

    AdStreakRowFrame() = default;
    // Copies the template references but neither the slots nor the heights, so a copied row starts
    // empty and needs its own Initialize.
    AdStreakRowFrame(const AdStreakRowFrame& other);

    ViewRef<ITextElement> TimerText() override { return ViewRef<ITextElement>(TimerTextField); }
    std::vector<ViewRef<IButtonElement>> GetAllAdSlotButtons() override;
    Platform::Task<bool> Initialize(Models::AdStreakModel adStreak, Models::AdStreakConfiguration configuration,
                                    Models::TimeModel timeModel, Platform::CancellationToken ct) override;
    Platform::Task<bool> UpdateFrame(Models::AdStreakModel adStreak, Models::AdStreakConfiguration configuration,
                                     Models::TimeModel timeModel, Platform::CancellationToken ct) override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

class IAdStreakSectionFrame : public virtual IFrame<IAdStreakSectionFrame> {
public:
    virtual ViewRef<ITextElement> SectionName() = 0;
    // (row id, the row's slot buttons) in row order.
    virtual std::vector<std::pair<Platform::String, std::vector<ViewRef<IButtonElement>>>> GetAllAdSlotButtons() = 0;
    // Initializes the rows that have both a model and a configuration with their id; the lists may
    // be in a different order from the rows.
    virtual Platform::Task<bool> Initialize(Platform::Array<Models::AdStreakModel> adStreakModels,
                                            Platform::Array<Models::AdStreakConfiguration> configurations,
                                            Models::TimeModel timeModel, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> UpdateFrame(Platform::Array<Models::AdStreakModel> adStreakModels,
                                             Platform::Array<Models::AdStreakConfiguration> configurations,
                                             Models::TimeModel timeModel, Platform::CancellationToken ct) = 0;
};

// Passes data on to its rows and keeps no record of a look itself. Its rows are already in place
// when Initialize runs; unlike slots, they are not created here.
class AdStreakSectionFrame final : public Platform::ComponentOf<AdStreakSectionFrame, Frame<IAdStreakSectionFrame>>,
                                   public virtual IAdStreakSectionFrame {
public:
    Platform::Ref<RichTextElement> SectionNameField;
    Platform::Ref<Platform::RectTransform> AdStreakContentParentField;
    // Null entries are allowed and skipped. The order here is the order in which
    // GetAllAdSlotButtons reports the rows.
    std::vector<Platform::Ref<AdStreakRowFrame>> AdStreakRowFramesField;

    ViewRef<ITextElement> SectionName() override { return ViewRef<ITextElement>(SectionNameField); }
    std::vector<std::pair<Platform::String, std::vector<ViewRef<IButtonElement>>>> GetAllAdSlotButtons() override;
    Platform::Task<bool> Initialize(Platform::Array<Models::AdStreakModel> adStreakModels,
                                    Platform::Array<Models::AdStreakConfiguration> configurations,
                                    Models::TimeModel timeModel, Platform::CancellationToken ct) override;
    Platform::Task<bool> UpdateFrame(Platform::Array<Models::AdStreakModel> adStreakModels,
                                     Platform::Array<Models::AdStreakConfiguration> configurations,
                                     Models::TimeModel timeModel, Platform::CancellationToken ct) override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;

private:
    // The shared walk behind Initialize and UpdateFrame; the flag chooses which of the two is
    // called on each matched row.
    Platform::Task<bool> ForEachRow(const Platform::Array<Models::AdStreakModel>& models,
                                    const Platform::Array<Models::AdStreakConfiguration>& configurations,
                                    const Models::TimeModel& timeModel, bool initialize);
};

// The daily reward chest: its claim button and markers while a claim is open, else only the timer
// to the next reward day, on the grey gradient.
class IDailyRewardSectionFrame : public virtual IFrame<IDailyRewardSectionFrame> {
public:
    // One button serves both the free and the advert claim, so whoever handles the click has to
    // ask the model which claim is open.
    virtual ViewRef<IButtonElement> DailyRewardClaimButton() = 0;
    virtual Platform::Task<bool> Initialize(Models::StoreDailyRewardModel model, Models::TimeModel timeModel,
                                            Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> UpdateFrame(Models::StoreDailyRewardModel model, Models::TimeModel timeModel,
                                             Platform::CancellationToken ct) = 0;
};

// Has no slots or rows: a single update switches the button, markers, gradient, footer and height
// together. The copy constructor is the implicit one, so a copy takes over the recorded values as
// well.
class DailyRewardSectionFrame final
    : public Platform::ComponentOf<DailyRewardSectionFrame, Frame<IDailyRewardSectionFrame>>,
      public virtual IDailyRewardSectionFrame {
public:
    Platform::Ref<RichTextElement> SectionNameField;
    Platform::Ref<ButtonElement> DailyRewardButtonField;
    // Markers for the kind of claim that is open; both are hidden while there is none.
    Platform::Ref<Platform::SceneObject> DailyRewardFreeClaim;
    Platform::Ref<Platform::SceneObject> DailyRewardAdClaim;
    Platform::Ref<RichTextElement> DailyRewardTimerTextField;
    Platform::Ref<Platform::Ui::LayoutElement> FooterField;
    Platform::Ref<Platform::Ui::LayoutElement> RowLayoutElementField;
    Platform::Ref<Platform::Ui::UiGradient> DailyRewardGradientField;
    // Shown while no claim is open; the gradient found at Initialize returns with the next claim.
    Platform::Ui::ColorGradient GrayScaleGradient;
    Platform::Ref<Platform::SceneObject> DailyRewardItemIconField;

    // The height with a claim open is OriginalLayoutHeight, and without one OriginalFooterHeight
    // alone.
    float OriginalFooterHeight = 0;
    float OriginalLayoutHeight = 0;
    Platform::Ui::ColorGradient OriginalGradient;

    ViewRef<IButtonElement> DailyRewardClaimButton() override {
        return ViewRef<IButtonElement>(DailyRewardButtonField);
    }
    Platform::Task<bool> Initialize(Models::StoreDailyRewardModel model, Models::TimeModel timeModel,
                                    Platform::CancellationToken ct) override;
    Platform::Task<bool> UpdateFrame(Models::StoreDailyRewardModel model, Models::TimeModel timeModel,
                                     Platform::CancellationToken ct) override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

}  // namespace Korvel::Views::Engine
