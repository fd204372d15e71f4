/*
 * Declares the two views as pairs of an interface and a component. Controllers work with the
 * interfaces, which hand out element references, while the components hold the engine references
 * in public fields ending in Field. Those fields are filled from prefab JSON by the registered
 * readers, and the getters convert them on request. Elements come back as ViewRef built from the
 * field, whereas the console, the selector object and its content root go through wrappers.
 */
#pragma once

#include <memory>

#include "content/component_wrappers.h"
#include "platform/engine/log_console.h"
#include "platform/engine/rect_transform.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

// The in-game debug window's view: thirty action buttons, the profiler text, the log console and
// the item selector overlay; and the developer figures' frame.
namespace Korvel::Views::Engine {

// What the controller may touch in the window. The virtual base keeps a single IWindow in a class
// that also reaches it through another virtual path.
class IDebugWindow : public virtual IWindow {
public:
    virtual ViewRef<IButtonElement> CloseButton() = 0;
    virtual ViewRef<IButtonElement> ConsoleButton() = 0;
    virtual ViewRef<IButtonElement> AddResourcesButton() = 0;
    virtual ViewRef<IButtonElement> GameResetButton() = 0;
    virtual ViewRef<IButtonElement> LoadRemotePopupButton() = 0;
    virtual ViewRef<IButtonElement> DumpDatabaseStateButton() = 0;
    virtual ViewRef<ITextElement> MemoryUsageText() = 0;
    // A template to copy from: the controller shows a copy of it, and may receive null here.
    virtual std::shared_ptr<Services::Engine::IDebugLogManager> ConsoleTemplate() = 0;
    virtual ViewRef<IButtonElement> MetaMergeItemButton() = 0;
    virtual ViewRef<IButtonElement> ResetMetaMergeBoardButton() = 0;
    virtual ViewRef<IButtonElement> ShowDialogPopupButton() = 0;
    // A button like the others, although its name lacks the Button suffix. The same goes for
    // GiveCurrentTaskItems, ForceQuitGameWithDelay and ScheduleTestNotification.
    virtual ViewRef<IButtonElement> ShowReviewPopup() = 0;
    virtual ViewRef<IButtonElement> GiveExperienceButton() = 0;
    virtual ViewRef<IButtonElement> ResetLevelExperienceButton() = 0;
    virtual ViewRef<IButtonElement> ThrowExceptionButton() = 0;
    virtual ViewRef<IButtonElement> CreateErrorButton() = 0;
    virtual ViewRef<IButtonElement> CreateWarningButton() = 0;
    virtual ViewRef<IButtonElement> ShowInterstitialAdButton() = 0;
    virtual ViewRef<IButtonElement> ShowRewardedAdButton() = 0;
    virtual ViewRef<IButtonElement> GiveCurrentTaskItems() = 0;
    virtual ViewRef<IButtonElement> ForceQuitGameWithDelay() = 0;
    virtual ViewRef<IButtonElement> SkipItemCooldownsButton() = 0;
    virtual ViewRef<IButtonElement> ZeroEnergyButton() = 0;
    virtual ViewRef<IButtonElement> AddEnergyButton() = 0;
    virtual ViewRef<IButtonElement> ClearBoardButton() = 0;
    virtual ViewRef<IButtonElement> AddItemButton() = 0;
    virtual ViewRef<IButtonElement> ResetAdStreaksButton() = 0;
    virtual ViewRef<IButtonElement> ReduceAdStreakCooldownsButton() = 0;
    virtual ViewRef<IButtonElement> ReduceAdStreakCooldownsHalfButton() = 0;
    virtual ViewRef<IButtonElement> ResetDailyRewardButton() = 0;
    // The overlay as a whole, switched on while items are being picked and off when the picking
    // ends.
    virtual std::shared_ptr<Services::Engine::ISceneObject> ItemSelectorObject() = 0;
    // Parent of the item frame copies that the controller makes for the selector.
    virtual std::shared_ptr<Services::Engine::IRectTransform> ItemSelectorContentRoot() = 0;
    // Closes the overlay and at the same time confirms the picks; its text shows how many there
    // are.
    virtual ViewRef<IButtonElement> ItemSelectorCloseButton() = 0;
    virtual ViewRef<ITextElement> ItemSelectorCloseButtonText() = 0;
    virtual ViewRef<IButtonElement> ScheduleTestNotification() = 0;
};

// The component behind the interface. It holds references and no behaviour of its own; what a
// click does is decided by the listeners the controller attaches.
class DebugWindow final : public Platform::ComponentOf<DebugWindow, Window<DebugWindow>>, public virtual IDebugWindow {
public:
// Declares a button's field together with its getter, so the two cannot drift apart.
// KORVEL_DEBUG_BUTTON(CloseButton) yields the member CloseButtonField and the override
// CloseButton(). The getter's name must match a pure virtual of the interface, otherwise override
// fails to compile.
#define KORVEL_DEBUG_BUTTON(Name)                                                                   \
    Platform::Ref<ButtonElement> Name##Field;                                                       \
    ViewRef<IButtonElement> Name() override { return ViewRef<IButtonElement>(Name##Field); }
    // A button added here also needs its line in the interface, in VisitReferences and in the
    // prefab reader, and an entry in the controller's listener table before it reacts to clicks.
    KORVEL_DEBUG_BUTTON(CloseButton)
    KORVEL_DEBUG_BUTTON(ConsoleButton)
    KORVEL_DEBUG_BUTTON(AddResourcesButton)
    KORVEL_DEBUG_BUTTON(GameResetButton)
    KORVEL_DEBUG_BUTTON(LoadRemotePopupButton)
    KORVEL_DEBUG_BUTTON(DumpDatabaseStateButton)
    KORVEL_DEBUG_BUTTON(MetaMergeItemButton)
    KORVEL_DEBUG_BUTTON(ResetMetaMergeBoardButton)
    KORVEL_DEBUG_BUTTON(ShowDialogPopupButton)
    KORVEL_DEBUG_BUTTON(ShowReviewPopup)
    KORVEL_DEBUG_BUTTON(GiveExperienceButton)
    KORVEL_DEBUG_BUTTON(ResetLevelExperienceButton)
    KORVEL_DEBUG_BUTTON(ThrowExceptionButton)
    KORVEL_DEBUG_BUTTON(CreateErrorButton)
    KORVEL_DEBUG_BUTTON(CreateWarningButton)
    KORVEL_DEBUG_BUTTON(ShowInterstitialAdButton)
    KORVEL_DEBUG_BUTTON(ShowRewardedAdButton)
    KORVEL_DEBUG_BUTTON(GiveCurrentTaskItems)
    KORVEL_DEBUG_BUTTON(ForceQuitGameWithDelay)
    KORVEL_DEBUG_BUTTON(SkipItemCooldownsButton)
    KORVEL_DEBUG_BUTTON(ZeroEnergyButton)
    KORVEL_DEBUG_BUTTON(AddEnergyButton)
    KORVEL_DEBUG_BUTTON(ClearBoardButton)
    KORVEL_DEBUG_BUTTON(AddItemButton)
    KORVEL_DEBUG_BUTTON(ResetAdStreaksButton)
    KORVEL_DEBUG_BUTTON(ReduceAdStreakCooldownsButton)
    KORVEL_DEBUG_BUTTON(ReduceAdStreakCooldownsHalfButton)
    KORVEL_DEBUG_BUTTON(ResetDailyRewardButton)
    KORVEL_DEBUG_BUTTON(ItemSelectorCloseButton)
    KORVEL_DEBUG_BUTTON(ScheduleTestNotification)
#undef KORVEL_DEBUG_BUTTON

    Platform::Ref<RichTextElement> MemoryUsageTextField;
    Platform::Ref<RichTextElement> ItemSelectorCloseButtonTextField;
    // These three are raw engine types, so their getters are defined in the source file, where the
    // wrapper classes are included.
    Platform::Ref<Platform::LogConsole> ConsoleTemplateField;
    Platform::Ref<Platform::SceneObject> ItemSelectorObjectField;
    Platform::Ref<Platform::RectTransform> ItemSelectorContentRootField;

    ViewRef<ITextElement> MemoryUsageText() override { return ViewRef<ITextElement>(MemoryUsageTextField); }
    ViewRef<ITextElement> ItemSelectorCloseButtonText() override {
        return ViewRef<ITextElement>(ItemSelectorCloseButtonTextField);
    }
    std::shared_ptr<Services::Engine::IDebugLogManager> ConsoleTemplate() override;
    std::shared_ptr<Services::Engine::ISceneObject> ItemSelectorObject() override;
    std::shared_ptr<Services::Engine::IRectTransform> ItemSelectorContentRoot() override;

    // Must cover every Ref field above, including those the macro declares.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// Four developer figures: frames per second, loaded assets, their size and the local storage.
class IDebugDataFrame : public virtual IFrame<IDebugDataFrame> {
public:
    // The getters return text elements and no numbers: whoever holds the frame writes the figures
    // into them.
    virtual ViewRef<ITextElement> FPSCounterText() = 0;
    virtual ViewRef<ITextElement> LoadedAssetText() = 0;
    virtual ViewRef<ITextElement> AssetSizeText() = 0;
    virtual ViewRef<ITextElement> LocalStorageText() = 0;
};

// Built like the debug window, but with four text fields written out by hand, as there are too few
// to need a macro.
class DebugDataFrame final : public Platform::ComponentOf<DebugDataFrame, Frame<IDebugDataFrame>>,
                             public virtual IDebugDataFrame {
public:
    Platform::Ref<RichTextElement> FPSCounterTextField;
    Platform::Ref<RichTextElement> LoadedAssetTextField;
    Platform::Ref<RichTextElement> AssetSizeTextField;
    Platform::Ref<RichTextElement> LocalStorageTextField;

    ViewRef<ITextElement> FPSCounterText() override { return ViewRef<ITextElement>(FPSCounterTextField); }
    ViewRef<ITextElement> LoadedAssetText() override { return ViewRef<ITextElement>(LoadedAssetTextField); }
    ViewRef<ITextElement> AssetSizeText() override { return ViewRef<ITextElement>(AssetSizeTextField); }
    ViewRef<ITextElement> LocalStorageText() override { return ViewRef<ITextElement>(LocalStorageTextField); }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// Reads the debug window's template from prefab JSON; calling it again does nothing.
void RegisterDebugWindowPrefabComponents();

}  // namespace Korvel::Views::Engine
