/*
 * Connects the debug window and the data frame to the engine. The registration function teaches
 * the prefab reader to fill their reference fields from JSON, the visit methods present those same
 * fields to a reference visitor, and the wrapper getters turn three raw engine references into
 * service interfaces. The field lists here are written by hand and must stay in step with the
 * members declared in the header.
 */
#include "devtools/debug_window.h"

#include "content/engine_scene_object_wrapper.h"
#include "content/engine_transform_wrappers.h"
#include "devtools/log_console_window.h"
#include "platform/engine/prefab_reader.h"

namespace Korvel::Views::Engine {

// The string names this wrapper among the window's others, so each getter has to pass a different
// one.
std::shared_ptr<Services::Engine::IDebugLogManager> DebugWindow::ConsoleTemplate() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IDebugLogManager>>(
        [this] { return std::make_shared<Services::Engine::DebugLogManagerWrapper>(ConsoleTemplateField); },
        "ConsoleTemplate");
}

std::shared_ptr<Services::Engine::ISceneObject> DebugWindow::ItemSelectorObject() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ISceneObject>>(
        [this] { return std::make_shared<Services::Engine::EngineSceneObjectWrapper>(ItemSelectorObjectField); },
        "ItemSelectorObject");
}

std::shared_ptr<Services::Engine::IRectTransform> DebugWindow::ItemSelectorContentRoot() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this] {
            // The wrapper is built from a plain Transform reference, so the RectTransform
            // reference is converted first.
            return std::make_shared<Services::Engine::EngineRectTransformWrapper>(
                Platform::Ref<Platform::Transform>(ItemSelectorContentRootField));
        },
        "ItemSelectorContentRoot");
}

// Presents all thirty button fields and then the five remaining references. A field added to the
// class needs an entry here too, or the visitor does not learn of it.
void DebugWindow::VisitReferences(Platform::ReferenceVisitor& visitor) {
    for (auto* button :
         {&CloseButtonField, &ConsoleButtonField, &AddResourcesButtonField, &GameResetButtonField,
          &LoadRemotePopupButtonField, &DumpDatabaseStateButtonField, &MetaMergeItemButtonField,
          &ResetMetaMergeBoardButtonField, &ShowDialogPopupButtonField, &ShowReviewPopupField,
          &GiveExperienceButtonField, &ResetLevelExperienceButtonField, &ThrowExceptionButtonField,
          &CreateErrorButtonField, &CreateWarningButtonField, &ShowInterstitialAdButtonField,
          &ShowRewardedAdButtonField, &GiveCurrentTaskItemsField, &ForceQuitGameWithDelayField,
          &SkipItemCooldownsButtonField, &ZeroEnergyButtonField, &AddEnergyButtonField, &ClearBoardButtonField,
          &AddItemButtonField, &ResetAdStreaksButtonField, &ReduceAdStreakCooldownsButtonField,
          &ReduceAdStreakCooldownsHalfButtonField, &ResetDailyRewardButtonField, &ItemSelectorCloseButtonField,
          &ScheduleTestNotificationField}) {
        // The list holds pointers to the members, so the visitor receives the field itself and not
        // a copy of it.
        visitor.Visit(*button);
    }
    visitor.Visit(MemoryUsageTextField);
    visitor.Visit(ItemSelectorCloseButtonTextField);
    visitor.Visit(ConsoleTemplateField);
    visitor.Visit(ItemSelectorObjectField);
    visitor.Visit(ItemSelectorContentRootField);
}

void DebugDataFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(FPSCounterTextField);
    visitor.Visit(LoadedAssetTextField);
    visitor.Visit(AssetSizeTextField);
    visitor.Visit(LocalStorageTextField);
}

namespace {

using Json = nlohmann::ordered_json;
using Platform::PrefabReadContext;
using Platform::PrefabReader;

// Fills one field from the JSON object. A missing key leaves the field as it was, which lets a
// prefab omit a control; a key that is present goes to the read context, which deals with its
// value.
template <typename T>
void Read(const Json& f, const char* name, Platform::Ref<T>& field, PrefabReadContext& ctx) {
    if (const auto found = f.find(name); found != f.end()) {
        ctx.Reference(field, *found);
    }
}

}  // namespace

void RegisterDebugWindowPrefabComponents() {
    // This one name stands for the whole set: the window, the data frame and the log console are
    // registered behind the same check, so a second call skips all three.
    if (PrefabReader::IsRegistered("DebugWindow")) {
        return;
    }
    PrefabReader::RegisterComponent<DebugWindow>("DebugWindow", [](DebugWindow& c, const Json& f,
                                                                   PrefabReadContext& ctx) {
// The JSON key is the name without the Field suffix. KORVEL_READ(CloseButton) becomes Read(f,
// "CloseButton", c.CloseButtonField, ctx), so renaming a member also changes the key that is
// looked up.
#define KORVEL_READ(Name) Read(f, #Name, c.Name##Field, ctx);
        KORVEL_READ(CloseButton)
        KORVEL_READ(ConsoleButton)
        KORVEL_READ(AddResourcesButton)
        KORVEL_READ(GameResetButton)
        KORVEL_READ(LoadRemotePopupButton)
        KORVEL_READ(DumpDatabaseStateButton)
        KORVEL_READ(MetaMergeItemButton)
        KORVEL_READ(ResetMetaMergeBoardButton)
        KORVEL_READ(ShowDialogPopupButton)
        KORVEL_READ(ShowReviewPopup)
        KORVEL_READ(GiveExperienceButton)
        KORVEL_READ(ResetLevelExperienceButton)
        KORVEL_READ(ThrowExceptionButton)
        KORVEL_READ(CreateErrorButton)
        KORVEL_READ(CreateWarningButton)
        KORVEL_READ(ShowInterstitialAdButton)
        KORVEL_READ(ShowRewardedAdButton)
        KORVEL_READ(GiveCurrentTaskItems)
        KORVEL_READ(ForceQuitGameWithDelay)
        KORVEL_READ(SkipItemCooldownsButton)
        KORVEL_READ(ZeroEnergyButton)
        KORVEL_READ(AddEnergyButton)
        KORVEL_READ(ClearBoardButton)
        KORVEL_READ(AddItemButton)
        KORVEL_READ(ResetAdStreaksButton)
        KORVEL_READ(ReduceAdStreakCooldownsButton)
        KORVEL_READ(ReduceAdStreakCooldownsHalfButton)
        KORVEL_READ(ResetDailyRewardButton)
        KORVEL_READ(ItemSelectorCloseButton)
        KORVEL_READ(ScheduleTestNotification)
        KORVEL_READ(MemoryUsageText)
        KORVEL_READ(ItemSelectorCloseButtonText)
        KORVEL_READ(ConsoleTemplate)
        KORVEL_READ(ItemSelectorObject)
        KORVEL_READ(ItemSelectorContentRoot)
#undef KORVEL_READ
    });
    // With four fields the keys are spelled out; they follow the same rule of member name without
    // Field.
    PrefabReader::RegisterComponent<DebugDataFrame>(
        "DebugDataFrame", [](DebugDataFrame& c, const Json& f, PrefabReadContext& ctx) {
            Read(f, "FPSCounterText", c.FPSCounterTextField, ctx);
            Read(f, "LoadedAssetText", c.LoadedAssetTextField, ctx);
            Read(f, "AssetSizeText", c.AssetSizeTextField, ctx);
            Read(f, "LocalStorageText", c.LocalStorageTextField, ctx);
        });
    // The window's ConsoleTemplate reference points to a log console, so that component has to be
    // readable as well.
    RegisterLogConsoleWindowPrefabComponent();
}

}  // namespace Korvel::Views::Engine
