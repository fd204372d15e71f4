/*
 * Fills the store's advert streak rows and the daily reward chest from their models and the
 * current time. The section hands a row the model and configuration that share its id, the row
 * makes one slot per configured step and decides each slot's state, and the slot only switches
 * images, colours and sizes. In rows, slots and the chest Initialize has to come first: it records
 * the designed heights, gradients and materials, and UpdateFrame sets the look from those records,
 * not from the current values, so it can be repeated. No timer runs here: a countdown moves only
 * when UpdateFrame is called again.
 */
#include "windows/store_sections_frames.h"

#include <cstdio>

#include "platform/runtime/format.h"
#include "platform/ui/material_effects.h"

namespace Korvel::Views::Engine {

// Division drops the fraction, so 59.9 s reads 00:00:59, and a time already past reads 00:00:00.
// Only minutes and seconds wrap at 60: 90061 s gives 90061 / 3600 = 25, 90061 / 60 % 60 = 1 and
// 90061 % 60 = 1, hence 25:01:01. The 02 is a minimum width, so 100 hours print three digits.
Platform::String FormatTimeLeft(Platform::TimeSpan timeLeft) {
    int64_t seconds = timeLeft.Ticks / Platform::TimeSpan::TicksPerSecond;
    if (seconds < 0) {
        seconds = 0;
    }
    char text[32];
    // The casts match %lld, because int64_t is long on some platforms and long long on others.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return Platform::String(text);
}

namespace {

// Switches the component's whole scene object, not the component alone. A dynamic_cast of a null
// pointer gives null, as does one of an object that is no Component; in both cases nothing
// happens.
void SetActive(const Platform::RefBase& component, bool active) {
    if (auto* object = dynamic_cast<Platform::Component*>(component.GetObject())) {
        object->GetSceneObject().SetActive(active);
    }
}

}  // namespace

// Slots

AdStreakSlotFrame::AdStreakSlotFrame(const AdStreakSlotFrame& other)
    : ComponentOf(other),
      RewardAmountTextField(other.RewardAmountTextField),
      InactiveIconField(other.InactiveIconField),
      ActiveIconField(other.ActiveIconField),
      InactiveBackgroundField(other.InactiveBackgroundField),
      InactiveBackgroundGradient(other.InactiveBackgroundGradient),
      ActiveBackgroundField(other.ActiveBackgroundField),
      LayoutElementField(other.LayoutElementField),
      AdSlotButtonField(other.AdSlotButtonField),
      ActiveLayoutHeight(other.ActiveLayoutHeight),
      ActiveLayoutWidth(other.ActiveLayoutWidth),
      GrayScaleGradient(other.GrayScaleGradient) {}

// Runs once on a fresh copy, before its first UpdateFrame. Sizes and gradient are read as they
// stand now, so a call after an active update would record the active size as the designed one.
void AdStreakSlotFrame::Initialize(Platform::String spriteIcon) {
    SpriteIcon = std::move(spriteIcon);
    OriginalLayoutHeight = LayoutElementField->PreferredHeight;
    OriginalLayoutWidth = LayoutElementField->PreferredWidth;
    OriginalGradient = InactiveBackgroundGradient->LinearGradient();
    // A template image without a material gets a plain one of its own, so the grey copy has a
    // source and the look can be put back.
    OriginalMaterial = Platform::Ui::CopyMaterial(InactiveIconField->MaterialRef.Get());
    InactiveIconField->MaterialRef = OriginalMaterial;
    // Copied from the slot's own material, so the grayscale value set here changes neither the
    // normal look nor another slot. UpdateFrame swaps between the two materials.
    GrayScaleMaterial = Platform::Ui::CopyMaterial(OriginalMaterial.get());
    GrayScaleMaterial->SetFloat(Platform::Ui::GrayscaleProperty, 1);
}

// Sets each property in both directions, so a slot can go from active back to waiting or grey
// without a reset. The active flag picks the images, the size and whether the button can be
// pressed; isOldSlot picks the inactive icon's material and the gradient. The flags are
// independent: with both true the grey material sits on an icon that is hidden.
void AdStreakSlotFrame::UpdateFrame(bool active, bool isOldSlot, float rewardAmount) {
    SetActive(ActiveIconField, active);
    SetActive(ActiveBackgroundField, active);
    SetActive(InactiveIconField, !active);
    SetActive(InactiveBackgroundField, !active);
    AdSlotButtonField->SetInteractable(active);
    RewardAmountTextField->SetText(Platform::Format("+{0} {1}", rewardAmount, SpriteIcon));
    InactiveIconField->MaterialRef = isOldSlot ? GrayScaleMaterial : OriginalMaterial;
    InactiveBackgroundGradient->SetLinearGradient(isOldSlot ? GrayScaleGradient : OriginalGradient);
    LayoutElementField->PreferredHeight = active ? ActiveLayoutHeight : OriginalLayoutHeight;
    LayoutElementField->PreferredWidth = active ? ActiveLayoutWidth : OriginalLayoutWidth;
}

// This list is kept by hand: a new Ref field has to be added here too. The two materials are not
// on it, as the slot owns them through shared_ptr.
void AdStreakSlotFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(RewardAmountTextField);
    visitor.Visit(InactiveIconField);
    visitor.Visit(ActiveIconField);
    visitor.Visit(InactiveBackgroundField);
    visitor.Visit(InactiveBackgroundGradient);
    visitor.Visit(ActiveBackgroundField);
    visitor.Visit(LayoutElementField);
    visitor.Visit(AdSlotButtonField);
}

// Rows

AdStreakRowFrame::AdStreakRowFrame(const AdStreakRowFrame& other)
    : ComponentOf(other),
      AdSlotRootField(other.AdSlotRootField),
      AdSlotFrameTemplateField(other.AdSlotFrameTemplateField),
      TimerTextField(other.TimerTextField),
      FooterField(other.FooterField),
      RowLayoutElementField(other.RowLayoutElementField) {}

// Gives the buttons in step order, whether or not they can be pressed now. Slots exist only after
// Initialize, so an earlier call returns an empty list.
std::vector<ViewRef<IButtonElement>> AdStreakRowFrame::GetAllAdSlotButtons() {
    std::vector<ViewRef<IButtonElement>> buttons;
    for (const auto& slot : AdStreakSlotFrames) {
        if (slot) {
            buttons.push_back(slot->AdSlotButton());
        }
    }
    return buttons;
}

// Call once per row: each call appends a slot for every step. The heights are read first because
// the UpdateFrame at the end may already shorten the row.
Platform::Task<bool> AdStreakRowFrame::Initialize(Models::AdStreakModel adStreak,
                                                  Models::AdStreakConfiguration configuration,
                                                  Models::TimeModel timeModel, Platform::CancellationToken ct) {
    OriginalFooterHeight = FooterField->PreferredHeight;
    OriginalLayoutHeight = RowLayoutElementField->PreferredHeight;
    const Platform::String spriteIcon = Platform::Format("<sprite name=\"{0}\">", configuration.ResourceID);
    for (size_t i = 0; i < configuration.Steps.size(); ++i) {
        // The copy is parented to the slot root. The slot's copy constructor takes over just the
        // template's settings, so each copy still needs its own Initialize below.
        Platform::Ref<Platform::SceneObject> copy = Platform::SceneObject::Instantiate(
            AdSlotFrameTemplateField->GetSceneObject(), Platform::Ref<Platform::Transform>(AdSlotRootField));
        // Switched on explicitly, so the copies show even if the template itself is kept inactive.
        copy->SetActive(true);
        Platform::Ref<AdStreakSlotFrame> slot = copy->GetComponent<AdStreakSlotFrame>();
        AdStreakSlotFrames.push_back(slot);
        slot->Initialize(spriteIcon);
    }
    return UpdateFrame(std::move(adStreak), std::move(configuration), std::move(timeModel), ct);
}

Platform::Task<bool> AdStreakRowFrame::UpdateFrame(Models::AdStreakModel adStreak,
                                                   Models::AdStreakConfiguration configuration,
                                                   Models::TimeModel timeModel, Platform::CancellationToken) {
    // One reading of the time serves all the questions below, so the slots and the timer cannot
    // disagree when a streak ends between two calls.
    const Platform::DateTime now = timeModel.CurrentTrueTime();
    const int32_t progress = adStreak.GetProgress(configuration, now);
    const bool canStart = adStreak.CanStartStreak(configuration, now);
    const bool streakActive = adStreak.IsStreakActive(configuration, now);
    // Bounded by both lists, since the configuration passed now may have another number of steps
    // than the one the slots were made from. Slots beyond its end keep their last look.
    for (size_t i = 0; i < AdStreakSlotFrames.size() && i < configuration.Steps.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        // Step 0 is highlighted only if a streak may start now; a later step only has to be the
        // next one. With progress 0 and canStart false no slot is active, nor is one when progress
        // equals the number of steps.
        const bool active = index == progress && (canStart || index > 0);
        // Grey covers the steps behind the progress, and the whole row when a streak can neither
        // start nor is running. With progress 2 in a running streak, slots 0 and 1 are grey, 2 is
        // active and 3 keeps its designed look.
        const bool old = index < progress || !(canStart || streakActive);
        AdStreakSlotFrames[i]->UpdateFrame(active, old, static_cast<float>(configuration.Steps[i].RewardAmount));
    }
    const Shared::Option<Platform::TimeSpan> timeLeft = adStreak.GetTimeLeft(configuration, now);
    FooterField->GetSceneObject().SetActive(timeLeft.HasValue());
    if (timeLeft.HasValue()) {
        TimerTextField->SetText(FormatTimeLeft(timeLeft.Value()));
        RowLayoutElementField->PreferredHeight = OriginalLayoutHeight;
    } else {
        // The hidden footer's share is taken off the recorded height: a row of 200 with a footer
        // of 40 becomes 160, and stays 160 on repeated updates.
        RowLayoutElementField->PreferredHeight = OriginalLayoutHeight - OriginalFooterHeight;
    }
    return Platform::FromResult(true);
}

void AdStreakRowFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(AdSlotRootField);
    visitor.Visit(AdSlotFrameTemplateField);
    visitor.Visit(TimerTextField);
    visitor.Visit(FooterField);
    visitor.Visit(RowLayoutElementField);
    // The slots are created at run time, so they are visited besides the template's own fields.
    for (auto& slot : AdStreakSlotFrames) {
        visitor.Visit(slot);
    }
}

// Section

std::vector<std::pair<Platform::String, std::vector<ViewRef<IButtonElement>>>>
AdStreakSectionFrame::GetAllAdSlotButtons() {
    std::vector<std::pair<Platform::String, std::vector<ViewRef<IButtonElement>>>> all;
    // A row without slots still gets an entry, with an empty button list; only null rows are left
    // out.
    for (const auto& row : AdStreakRowFramesField) {
        if (row) {
            all.emplace_back(row->Id(), row->GetAllAdSlotButtons());
        }
    }
    return all;
}

// Looks up model and configuration by the row's id on each call, so the order of the two lists
// does not matter and entries without a row are ignored. With duplicate ids the first entry wins.
// Rows are handled one after another, in their own order.
Platform::Task<bool> AdStreakSectionFrame::ForEachRow(
    const Platform::Array<Models::AdStreakModel>& models,
    const Platform::Array<Models::AdStreakConfiguration>& configurations, const Models::TimeModel& timeModel,
    bool initialize) {
    for (const auto& row : AdStreakRowFramesField) {
        if (!row) {
            continue;
        }
        const Platform::String id = row->Id();
        const Models::AdStreakModel* model = nullptr;
        for (const auto& candidate : models) {
            if (candidate.ID == id) {
                model = &candidate;
                break;
            }
        }
        const Models::AdStreakConfiguration* configuration = nullptr;
        for (const auto& candidate : configurations) {
            if (candidate.ID == id) {
                configuration = &candidate;
                break;
            }
        }
        // Both halves are needed to work out a row's state; a row lacking either is passed over
        // and stays as it is.
        if (model == nullptr || configuration == nullptr) {
            continue;
        }
        if (initialize) {
            co_await row->Initialize(*model, *configuration, timeModel, {});
        } else {
            co_await row->UpdateFrame(*model, *configuration, timeModel, {});
        }
    }
    co_return true;
}

Platform::Task<bool> AdStreakSectionFrame::Initialize(Platform::Array<Models::AdStreakModel> adStreakModels,
                                                      Platform::Array<Models::AdStreakConfiguration> configurations,
                                                      Models::TimeModel timeModel, Platform::CancellationToken) {
    return ForEachRow(adStreakModels, configurations, timeModel, true);
}

Platform::Task<bool> AdStreakSectionFrame::UpdateFrame(Platform::Array<Models::AdStreakModel> adStreakModels,
                                                       Platform::Array<Models::AdStreakConfiguration> configurations,
                                                       Models::TimeModel timeModel, Platform::CancellationToken) {
    return ForEachRow(adStreakModels, configurations, timeModel, false);
}

void AdStreakSectionFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(SectionNameField);
    visitor.Visit(AdStreakContentParentField);
    for (auto& row : AdStreakRowFramesField) {
        visitor.Visit(row);
    }
}

// Daily reward

Platform::Task<bool> DailyRewardSectionFrame::Initialize(Models::StoreDailyRewardModel model,
                                                         Models::TimeModel timeModel, Platform::CancellationToken ct) {
    // Recorded before the first UpdateFrame, which may replace both the height and the gradient.
    OriginalFooterHeight = FooterField->PreferredHeight;
    OriginalLayoutHeight = RowLayoutElementField->PreferredHeight;
    OriginalGradient = DailyRewardGradientField->LinearGradient();
    return UpdateFrame(std::move(model), std::move(timeModel), ct);
}

// The chest has two looks, chosen by whether a free or an advert claim is open. Nothing here makes
// the two claims exclude each other: if both are open, both markers show over the one button.
Platform::Task<bool> DailyRewardSectionFrame::UpdateFrame(Models::StoreDailyRewardModel model,
                                                          Models::TimeModel timeModel, Platform::CancellationToken) {
    const Platform::DateTime now = timeModel.CurrentTrueTime();
    const bool free = model.IsFreeClaimAvailable(now);
    const bool advert = model.IsRewardedClaimAvailable(now);
    const Shared::Option<Platform::TimeSpan> timeLeft = model.GetTimeLeftUntilReset(now);
    const bool claimable = free || advert;
    DailyRewardItemIconField->SetActive(claimable);
    DailyRewardButtonField->GetSceneObject().SetActive(claimable);
    DailyRewardFreeClaim->SetActive(claimable && free);
    DailyRewardAdClaim->SetActive(claimable && advert);
    DailyRewardGradientField->SetLinearGradient(claimable ? OriginalGradient : GrayScaleGradient);
    // Closed, the row shrinks to the footer alone: with a row of 300 and a footer of 60 it is 300
    // while claimable and 60 otherwise. Unlike in a streak row, the footer depends on the claim
    // and not on the time left.
    RowLayoutElementField->PreferredHeight = claimable ? OriginalLayoutHeight : OriginalFooterHeight;
    FooterField->GetSceneObject().SetActive(!claimable);
    // The text is also refreshed while the footer is hidden, as long as the model reports a time.
    if (timeLeft.HasValue()) {
        DailyRewardTimerTextField->SetText(FormatTimeLeft(timeLeft.Value()));
    }
    return Platform::FromResult(true);
}

// Covers the Ref fields only; the gradients and heights are plain values.
void DailyRewardSectionFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(SectionNameField);
    visitor.Visit(DailyRewardButtonField);
    visitor.Visit(DailyRewardFreeClaim);
    visitor.Visit(DailyRewardAdClaim);
    visitor.Visit(DailyRewardTimerTextField);
    visitor.Visit(FooterField);
    visitor.Visit(RowLayoutElementField);
    visitor.Visit(DailyRewardGradientField);
    visitor.Visit(DailyRewardItemIconField);
}

}  // namespace Korvel::Views::Engine
