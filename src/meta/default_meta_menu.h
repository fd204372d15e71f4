/*
 * Pairs view interfaces with the components that implement them, and declares the controllers that
 * work on those interfaces. A component keeps its references in public fields, which the
 * registration code fills from a template, and its accessors turn them into interface views,
 * wrappers or animation data. The menu view hands out the header, the footer and the window
 * parent; the header and footer controllers take their views ready-made through their
 * constructors. A navigation goes from a footer button's id to the footer controller's window
 * table and on to a slide of the window parent.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "animation/animation_data_kinds.h"
#include "data/store_models.h"
#include "meta/meta_frames.h"
#include "views/engine_animator.h"
#include "views/menu_controller.h"
#include "views/meta_window_controller.h"
#include "views/sound_effects.h"
#include "views/view_kinds.h"

// The framework's own meta screen: a trophy road in the middle, the framework store on its left, a
// merge board window on its right and an empty deck builder beyond it, under a header with the
// currencies and above a footer with one button per window.
namespace Korvel::Views::Engine {

// Forward declarations are enough here because these types appear below only inside shared_ptr
// return types. Code that calls through such a pointer needs the full definition.
class StoreWindowController;
class SettingsPopupController;
class MetaMergeWindowController;
class CoreGameMenuController;

// The virtual base lets a component reach this interface both through its Frame base and directly,
// and still hold one shared IFrame part.
class IHeaderFrame : public virtual IFrame<IHeaderFrame> {
public:
    // The method has the name of its return type, and inside the class the plain name finds the
    // method. The type therefore has to be written with the Engine:: qualifier, here and in the
    // component below.
    virtual ViewRef<Engine::ProfileBarFrame> ProfileBarFrame() = 0;
    virtual ViewRef<IButtonElement> SettingsButton() = 0;
    // Returned by value: changing the vector does not change the header's own list.
    virtual std::vector<ViewRef<IResourceBar>> ResourceBars() = 0;
};

class HeaderFrame final : public Platform::ComponentOf<HeaderFrame, Frame<IHeaderFrame>>, public virtual IHeaderFrame {
public:
    // The fields are public because the registration lambda writes them from outside the class.
    // The Field suffix keeps them apart from the accessors.
    Platform::Ref<Engine::ProfileBarFrame> ProfileBarFrameField;
    Platform::Ref<ButtonElement> SettingsButtonField;
    std::vector<Platform::Ref<ResourceBar>> ResourceBarsField;

    ViewRef<Engine::ProfileBarFrame> ProfileBarFrame() override {
        return ViewRef<Engine::ProfileBarFrame>(ProfileBarFrameField);
    }
    ViewRef<IButtonElement> SettingsButton() override { return ViewRef<IButtonElement>(SettingsButtonField); }
    std::vector<ViewRef<IResourceBar>> ResourceBars() override;

    // A new reference field has to be added here as well as in the registration lambda, or the
    // visitor will not see it.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// One footer button; its view id is the id of the window it opens.
class INavigationButtonFrame : public virtual IFrame<INavigationButtonFrame> {
public:
    virtual ViewRef<IButtonElement> NavigateButton() = 0;
    // Handed out as a service interface, so a controller can change the button's layout without
    // touching the platform component.
    virtual std::shared_ptr<Services::Engine::ILayoutElement> LayoutElement() = 0;
    virtual std::shared_ptr<Services::Engine::IRectTransform> IconRect() = 0;
};

// The three references belong to one button: the press target, the element whose width is animated
// and the icon that the transform animation moves.
class NavigationButtonFrame final : public Platform::ComponentOf<NavigationButtonFrame, Frame<INavigationButtonFrame>>,
                                    public virtual INavigationButtonFrame {
public:
    Platform::Ref<ButtonElement> NavigateButtonField;
    Platform::Ref<Platform::Ui::LayoutElement> LayoutElementField;
    Platform::Ref<Platform::RectTransform> IconRectField;

    ViewRef<IButtonElement> NavigateButton() override { return ViewRef<IButtonElement>(NavigateButtonField); }
    std::shared_ptr<Services::Engine::ILayoutElement> LayoutElement() override;
    std::shared_ptr<Services::Engine::IRectTransform> IconRect() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(NavigateButtonField);
        visitor.Visit(LayoutElementField);
        visitor.Visit(IconRectField);
    }
};

// The footer's three animations are data played on whichever button or parent a navigation
// concerns; the template keeps each on an animator of its own.
class IFooterFrame : public virtual IFrame<IFooterFrame> {
public:
    // The views keep the order of the template's list, but empty entries are left out. Find a
    // button by its id rather than by a fixed index.
    virtual std::vector<ViewRef<INavigationButtonFrame>> FooterButtons() = 0;
    // Forwards on the icon of the button that becomes selected, backwards on the one left.
    virtual std::shared_ptr<TransformAnimationData> ButtonIconTransformAnimation() = 0;
    // Slides the window parent; the target is set per navigation.
    virtual std::shared_ptr<TransformAnimationData> MoveAnimation() = 0;
    // Null when the template names no animator for it; the two animations above follow the same
    // rule.
    virtual std::shared_ptr<LayoutElementAnimationData> ButtonWidthAnimationData() = 0;
};

class FooterFrame final : public Platform::ComponentOf<FooterFrame, Frame<IFooterFrame>>, public virtual IFooterFrame {
public:
    std::vector<Platform::Ref<NavigationButtonFrame>> FooterButtonsField;
    // The animator is kept as a component reference, but the accessor gives out just its data
    // object. That object is shared, so a change made through the accessor is seen by later
    // callers too.
    Platform::Ref<TransformAnimator> ButtonIconTransformAnimationField;
    Platform::Ref<TransformAnimator> MoveAnimationField;
    Platform::Ref<LayoutElementAnimator> ButtonWidthAnimationDataField;

    std::vector<ViewRef<INavigationButtonFrame>> FooterButtons() override;
    std::shared_ptr<TransformAnimationData> ButtonIconTransformAnimation() override;
    std::shared_ptr<TransformAnimationData> MoveAnimation() override;
    std::shared_ptr<LayoutElementAnimationData> ButtonWidthAnimationData() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

class IMetaGameMenu : public virtual IMenu {
public:
    // The same wrapper on every call; its width is one window's width. Null for a menu template
    // without a window row, which then shows just itself.
    virtual std::shared_ptr<Services::Engine::IRectTransform> WindowParent() = 0;
    virtual ViewRef<IHeaderFrame> HeaderFrame() = 0;
    virtual ViewRef<IFooterFrame> FooterFrame() = 0;
    virtual ViewRef<ISoundParentFrame> SoundParentFrame() = 0;
};

class MetaGameMenu final : public Platform::ComponentOf<MetaGameMenu, Menu<IMetaGameMenu>>, public virtual IMetaGameMenu {
public:
    // May stay empty, in which case WindowParent() returns null and no wrapper is made.
    Platform::Ref<Platform::RectTransform> WindowParentField;
    Platform::Ref<Engine::HeaderFrame> HeaderFrameField;
    Platform::Ref<Engine::FooterFrame> FooterFrameField;
    Platform::Ref<Engine::SoundParentFrame> SoundParentFrameField;

    std::shared_ptr<Services::Engine::IRectTransform> WindowParent() override;
    ViewRef<IHeaderFrame> HeaderFrame() override { return ViewRef<IHeaderFrame>(HeaderFrameField); }
    ViewRef<IFooterFrame> FooterFrame() override { return ViewRef<IFooterFrame>(FooterFrameField); }
    ViewRef<ISoundParentFrame> SoundParentFrame() override { return ViewRef<ISoundParentFrame>(SoundParentFrameField); }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(WindowParentField);
        visitor.Visit(HeaderFrameField);
        visitor.Visit(FooterFrameField);
        visitor.Visit(SoundParentFrameField);
    }
};

// The controller works on this interface and reaches the play button through it, so it does not
// depend on the component class.
class ITrophyRoadWindow : public virtual IWindow {
public:
    virtual ViewRef<IButtonElement> PlayRankedButton() = 0;
};

class TrophyRoadWindow final : public Platform::ComponentOf<TrophyRoadWindow, Window<ITrophyRoadWindow>>,
                               public virtual ITrophyRoadWindow {
public:
    Platform::Ref<ButtonElement> PlayRankedButtonField;
    ViewRef<IButtonElement> PlayRankedButton() override { return ViewRef<IButtonElement>(PlayRankedButtonField); }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(PlayRankedButtonField); }
};

// Adds no members but is still needed as a type of its own: the window controller template is
// instantiated with it, and navigation names its target by view type.
class IDeckBuilderWindow : public virtual IWindow {};

class DeckBuilderWindow final : public Platform::ComponentOf<DeckBuilderWindow, Window<IDeckBuilderWindow>>,
                                public virtual IDeckBuilderWindow {};

// Passes its fixed window id to the base, so the creator supplies just the parent, the offset and
// the play action.
class TrophyRoadWindowController final : public MetaWindowController<ITrophyRoadWindow> {
public:
    TrophyRoadWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                               std::shared_ptr<Services::Engine::ITransform> viewParent, ElementListener loadCoreTask,
                               float posOffset)
        : MetaWindowController(std::move(dependencies), MetaWindowIds::TrophyRoad, std::move(viewParent), posOffset),
          LoadCoreTask(std::move(loadCoreTask)) {}

    Platform::Task<bool> PressRankedButton(Platform::CancellationToken ct);

    // Given by the creator, so the window can start the core game without holding a reference to
    // the menu controller.
    ElementListener LoadCoreTask;

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
};

// Adds nothing to the base beyond the window id and the view type, which is enough for an empty
// window to take part in navigation.
class DeckBuilderWindowController final : public MetaWindowController<IDeckBuilderWindow> {
public:
    DeckBuilderWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                std::shared_ptr<Services::Engine::ITransform> viewParent, float posOffset)
        : MetaWindowController(std::move(dependencies), MetaWindowIds::DeckBuilder, std::move(viewParent),
                               posOffset) {}
};

class MetaHeaderController final : public ViewController<IHeaderFrame> {
public:
    using NavigateToWindowFunction =
        std::function<Platform::Task<bool>(const std::type_info& windowViewType, Platform::CancellationToken)>;

    // The view is passed in rather than created, since the header is already a part of the menu's
    // template. Navigation comes as a function, which keeps this controller independent of the
    // footer.
    MetaHeaderController(std::shared_ptr<ViewControllerDependencies> dependencies, NavigateToWindowFunction navigateToWindow,
                         ViewRef<IHeaderFrame> staticView)
        : ViewController(std::move(dependencies), "IHeaderFrame", std::move(staticView)),
          NavigateToWindow(std::move(navigateToWindow)) {}

    std::shared_ptr<SettingsPopupController> SettingsPopup() const;
    // Reads through View without a check, so call it only while the controller has a view.
    ViewRef<IButtonElement> SettingsButton() const { return View->SettingsButton(); }
    bool IsVisible() const override;

    // The resource and the token come by value, so the task does not depend on the lifetime of the
    // caller's arguments while it is pending.
    Platform::Task<bool> UpdateResourceBar(Models::ResourceModel resource, Platform::CancellationToken ct);
    Platform::Task<bool> OnResourceButtonPressed(Platform::String buttonId, Platform::CancellationToken ct);
    Platform::Task<bool> OnSettingsButtonPressed(Platform::String buttonId, Platform::CancellationToken ct);

    // Takes the window's view type, for example typeid(ITrophyRoadWindow). Passing the type_info
    // by reference is fine even for a task that suspends, because such objects live until the
    // program ends.
    NavigateToWindowFunction NavigateToWindow;

protected:
    ViewControllerList CreateSubViewControllers() override;
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
};

// Holds the navigation state: the windows by id, the active window and the cancellation source of
// a running slide. A transition has to keep these consistent, since the menu and the accessors
// below report from them.
class MetaFooterController final : public ViewController<IFooterFrame> {
public:
    // Two windows with one id throw ArgumentException.
    MetaFooterController(std::shared_ptr<ViewControllerDependencies> dependencies, ViewRef<IFooterFrame> staticView,
                         std::shared_ptr<Services::Engine::IRectTransform> windowsParent,
                         std::vector<std::shared_ptr<IMetaWindowController>> metaWindows,
                         std::shared_ptr<IMetaWindowController> activeWindowController,
                         std::shared_ptr<IViewController> debugWindowController);
    ~MetaFooterController() override;

    std::shared_ptr<IMetaWindowController> ActiveWindowController() const { return activeWindow_; }
    // A reference to the controller's own table, not a copy, so it must not be kept longer than
    // the controller. The keys are std::string, while button ids arrive as Platform::String and
    // need converting before a lookup.
    const Platform::Dictionary<std::string, std::shared_ptr<IMetaWindowController>>& MetaWindows() const {
        return metaWindows_;
    }
    // The rect the windows stand in; a slide moves it.
    std::shared_ptr<Services::Engine::IRectTransform> WindowsParent() const { return windowsParent_; }
    // Null where the menu has no debug window.
    std::shared_ptr<IViewController> DebugWindowController() const { return debugWindow_; }
    // Null when no button has that id.
    ViewRef<INavigationButtonFrame> GetFooterButton(const Platform::String& id) const;
    float NavigationDuration() const;
    bool IsVisible() const override;

    void SetUpFooterButtons();
    // The listener of every enabled button; `windowId` is the pressed button's id.
    Platform::Task<bool> OnNavigateButtonPressed(Platform::String windowId, Platform::CancellationToken ct);
    // Ends on the target: a later navigation stops this one's slide where it is and takes over.
    Platform::Task<bool> TransitionToWindow(std::shared_ptr<IMetaWindowController> target, Platform::CancellationToken ct);
    Platform::Task<bool> Reset(Platform::CancellationToken ct) override;
    // Returns a task without a result, unlike the button listeners, because DebugDelegate() binds
    // it as a debug button handler.
    Platform::Task<> OpenDebugWindowAndWaitForHide(Platform::CancellationToken ct);

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    void OnUnload() override;

private:
    ViewRef<INavigationButtonFrame> RequireFooterButton(const Platform::String& id) const;
    // Builds a new handler on each call, bound to the same object and method. The binding holds a
    // bare this, so a registered handler has to be removed before the controller is destroyed.
    DebugButtonHandler DebugDelegate() {
        return DebugButtonHandler::Bind(this, &MetaFooterController::OpenDebugWindowAndWaitForHide);
    }
    void RemoveDebugListener();

    // Shared by all windows: moving this one rect moves the whole row, so a slide need not move
    // the windows one by one.
    std::shared_ptr<Services::Engine::IRectTransform> windowsParent_;
    // Keyed by window id. A footer button has the id of its window, so the id of a pressed button
    // leads straight to the entry, and ids must be unique for that to work.
    Platform::Dictionary<std::string, std::shared_ptr<IMetaWindowController>> metaWindows_;
    std::shared_ptr<IMetaWindowController> activeWindow_;
    std::shared_ptr<IViewController> debugWindow_;
    std::shared_ptr<Shared::ISubscription> FeatureFlagSubscription;
    // Empty until a slide needs it. Being separate from the caller's token, it lets a later
    // navigation stop the slide without cancelling anything else that uses that token.
    std::optional<Platform::CancellationTokenSource> slide_;
};

// Ties the parts together: it owns the way to the header, footer and window controllers, and
// offers the actions that cross between them, such as navigating by view type and leaving for the
// core game.
class MetaGameMenuController final : public MenuController<IMetaGameMenu> {
public:
    MetaGameMenuController(std::shared_ptr<ViewControllerDependencies> dependencies,
                           std::shared_ptr<Services::Engine::ITransform> viewParent)
        : MenuController(std::move(dependencies), std::move(viewParent)) {}

    std::shared_ptr<MetaHeaderController> HeaderController() const;
    std::shared_ptr<MetaFooterController> FooterController() const;
    std::shared_ptr<StoreWindowController> StoreController() const;
    // Typed as the common window interface, unlike the store, trophy road and deck builder
    // getters, so callers get just what every meta window offers.
    std::shared_ptr<IMetaWindowController> MergeWindowController() const;
    std::shared_ptr<TrophyRoadWindowController> TrophyRoadController() const;
    std::shared_ptr<DeckBuilderWindowController> DeckBuilderController() const;
    std::shared_ptr<IMetaWindowController> GetActiveWindowController() const;

    Platform::Task<bool> Reset(Platform::CancellationToken ct) override;
    // Presses the footer button of the window; a window without a button throws.
    Platform::Task<bool> PressNavigateToWindowButton(const std::type_info& windowViewType, Platform::CancellationToken ct);
    // The trophy road's play action: the core game menu.
    Platform::Task<bool> LoadCoreGameMenu(Platform::String buttonId, Platform::CancellationToken ct);

    // Debug window of the developer tools; none in this game.
    std::shared_ptr<IViewController> DebugWindowController;

protected:
    ViewControllerList CreateSubViewControllers() override;
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnHide(Platform::CancellationToken ct) override;
};

// Lets menu creation code make this menu through the factory base without naming the controller
// type.
class MetaGameMenuFactory final : public MenuControllerFactory<MetaGameMenuController> {
public:
    std::shared_ptr<IMenuController> Create(std::shared_ptr<ViewControllerDependencies> dependencies,
                                            std::shared_ptr<Services::Engine::ITransform> transform) override {
        // Makes a new controller on each call; the factory keeps no reference, so the caller's
        // shared_ptr decides how long it lives.
        return std::make_shared<MetaGameMenuController>(std::move(dependencies), std::move(transform));
    }
};

// Makes the default meta menu's view types and the core game menu it leads to available to
// templates.
void RegisterDefaultMetaMenuPrefabComponents();

}  // namespace Korvel::Views::Engine
