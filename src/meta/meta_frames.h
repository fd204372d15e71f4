/*
 * Gives controllers an interface for each part of the menu screen and backs it with a final
 * component that holds typed references to the engine objects. Accessors convert a stored
 * component reference to a ViewRef of its interface, or give out a wrapper where the target is a
 * plain engine object. The menu view is the way in: it leads to the header and footer, and these
 * to their bars and navigation buttons, which are told apart by view id. Each component also
 * overrides VisitReferences, which has to stay in step with its reference fields. Popups pass that
 * call on to their base first.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "content/component_wrappers.h"
#include "content/engine_transform_wrappers.h"
#include "merge/merge_board_frames.h"
#include "meta/input_blocker_frame.h"
#include "meta/intro_frame.h"
#include "platform/ui/graphic.h"
#include "views/animation_sequence.h"
#include "views/engine_animator.h"
#include "views/notifier_frame.h"
#include "views/particle_effects.h"
#include "views/popup_controller.h"
#include "views/sound_effects.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

// The views of the game's meta screen: the menu with its window row, header and footer, the
// windows' own views and the popups the header and the menu open.
namespace Korvel::Views::Engine {

// The virtual base matters: a component may reach the same interface by more than one inheritance
// path, and virtual inheritance leaves it with one shared IFrame part instead of several ambiguous
// ones.
class IProfileBarFrame : public virtual IFrame<IProfileBarFrame> {
public:
    virtual ViewRef<IButtonElement> ProfileButton() = 0;
    virtual ViewRef<ITextElement> PlayerNameText() = 0;
    // Holds the level in the game's header.
    virtual ViewRef<ITextElement> TrophyCountText() = 0;
    // The fill: its right anchor is the experience fraction.
    virtual std::shared_ptr<Services::Engine::IRectTransform> XPBar() = 0;
};

// The class only stores references and converts them. It never assigns its own fields, so an
// accessor gives whatever was put in the matching field from outside.
class ProfileBarFrame final : public Platform::ComponentOf<ProfileBarFrame, Frame<IProfileBarFrame>>,
                              public virtual IProfileBarFrame {
public:
    Platform::Ref<ButtonElement> ProfileButtonField;
    Platform::Ref<RichTextElement> PlayerNameTextField;
    Platform::Ref<RichTextElement> TrophyCountTextField;
    // With the left anchor at 0, a right anchor of 0.25 makes the fill a quarter of its parent's
    // width, and 1 fills it. The field is an engine transform; callers get it through XPBar() as
    // IRectTransform.
    Platform::Ref<Platform::RectTransform> XPBarField;

    // A new ViewRef is made from the stored reference on each call. Nothing is looked up in the
    // scene, so asking repeatedly costs little and there is no cached view to refresh when the
    // field changes.
    ViewRef<IButtonElement> ProfileButton() override { return ViewRef<IButtonElement>(ProfileButtonField); }
    ViewRef<ITextElement> PlayerNameText() override { return ViewRef<ITextElement>(PlayerNameTextField); }
    ViewRef<ITextElement> TrophyCountText() override { return ViewRef<ITextElement>(TrophyCountTextField); }
    std::shared_ptr<Services::Engine::IRectTransform> XPBar() override;

    // Reports each reference field to the visitor. A field added to the class needs a line here
    // too, or code that walks the view's references will pass it over.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ProfileButtonField);
        visitor.Visit(PlayerNameTextField);
        visitor.Visit(TrophyCountTextField);
        visitor.Visit(XPBarField);
    }
};

// One currency of a header; its view id is the resource's id.
class IResourceBar : public virtual IFrame<IResourceBar> {
public:
    virtual ViewRef<IButtonElement> PurchaseMoreButton() = 0;
    virtual ViewRef<ITextElement> TextElement() = 0;
    // Flying resources land on the icon.
    virtual std::shared_ptr<IImageElement> Icon() = 0;
};

// Fields hold concrete components while the accessors speak only of interfaces, so a controller
// written against IResourceBar does not depend on this class.
class ResourceBar final : public Platform::ComponentOf<ResourceBar, Frame<IResourceBar>>,
                          public virtual IResourceBar {
public:
    Platform::Ref<ButtonElement> PurchaseMoreButtonField;
    Platform::Ref<RichTextElement> TextElementField;
    // An engine image and not one of the view elements, which is why Icon() returns a shared
    // wrapper where the button and the text come back as ViewRef.
    Platform::Ref<Platform::Ui::Image> IconField;

    ViewRef<IButtonElement> PurchaseMoreButton() override { return ViewRef<IButtonElement>(PurchaseMoreButtonField); }
    ViewRef<ITextElement> TextElement() override { return ViewRef<ITextElement>(TextElementField); }
    std::shared_ptr<IImageElement> Icon() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(PurchaseMoreButtonField);
        visitor.Visit(TextElementField);
        visitor.Visit(IconField);
    }
};

// A bare amount view of a resource; the header's bars are ResourceBar views, and no controller
// reads this one.
class IQmResourceBarFrame : public virtual IFrame<IQmResourceBarFrame> {
public:
    virtual ViewRef<ITextElement> ResourceAmountText() = 0;
};

// IQmResourceBarFrame is unrelated to IResourceBar, so a view of this type cannot be put in the
// header's list or found by FindResourceBar.
class QmResourceBarFrame final : public Platform::ComponentOf<QmResourceBarFrame, Frame<IQmResourceBarFrame>>,
                                 public virtual IQmResourceBarFrame {
public:
    Platform::Ref<RichTextElement> ResourceAmountTextField;

    ViewRef<ITextElement> ResourceAmountText() override { return ViewRef<ITextElement>(ResourceAmountTextField); }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(ResourceAmountTextField); }
};

// The first bar whose view id is `id`; null when none is.
ViewRef<IResourceBar> FindResourceBar(const std::vector<ViewRef<IResourceBar>>& bars, const Platform::String& id);

// The header is a container: it hands out its child views and leaves filling them to the callers.
// Amounts and clicks are handled on the children, not here.
class IQmHeaderFrame : public virtual IFrame<IQmHeaderFrame> {
public:
    virtual ViewRef<IProfileBarFrame> ProfileBarFrame() = 0;
    virtual ViewRef<IButtonElement> SettingsButton() = 0;
    virtual ViewRef<IButtonElement> DiscordButton() = 0;
    // The list is returned by value, so changing it leaves the view's own list alone. Use
    // FindResourceBar to pick one bar by its resource id; the position in the list carries no
    // meaning there.
    virtual std::vector<ViewRef<IResourceBar>> ResourceBars() = 0;
    // Forwards slides the header out of sight.
    virtual ViewRef<IEngineAnimator> HideHeaderAnimation() = 0;
};

class QmHeaderFrame final : public Platform::ComponentOf<QmHeaderFrame, Frame<IQmHeaderFrame>>,
                            public virtual IQmHeaderFrame {
public:
    // The Engine:: qualifier is needed because this class has a method named ProfileBarFrame, and
    // inside the class that name hides the type.
    Platform::Ref<Engine::ProfileBarFrame> ProfileBarFrameField;
    Platform::Ref<ButtonElement> SettingsButtonField;
    Platform::Ref<ButtonElement> DiscordButtonField;
    // Holds component references, while ResourceBars() promises interface references. The element
    // types differ, so the accessor has to build a second list and cannot return this one.
    std::vector<Platform::Ref<ResourceBar>> ResourceBarsField;
    Platform::Ref<RectTransformAnimator> HideHeaderAnimationField;

    ViewRef<IProfileBarFrame> ProfileBarFrame() override { return ViewRef<IProfileBarFrame>(ProfileBarFrameField); }
    ViewRef<IButtonElement> SettingsButton() override { return ViewRef<IButtonElement>(SettingsButtonField); }
    ViewRef<IButtonElement> DiscordButton() override { return ViewRef<IButtonElement>(DiscordButtonField); }
    std::vector<ViewRef<IResourceBar>> ResourceBars() override;
    // The concrete animator is narrowed to IEngineAnimator: playing it is open to callers, its
    // concrete type is not.
    ViewRef<IEngineAnimator> HideHeaderAnimation() override {
        return ViewRef<IEngineAnimator>(HideHeaderAnimationField);
    }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// One navigation button of the footer; its view id is the id of the window it leads to.
class IQmFooterNavigationButtonFrame : public virtual IFrame<IQmFooterNavigationButtonFrame> {
public:
    // Played when the button's window becomes the active one, and the deselected sequence when the
    // player leaves it. The footer controller also sets either sequence straight to its end value,
    // which gives a button its resting look without an animation.
    virtual ViewRef<IAnimationSequence> SelectedAnimationSequence() = 0;
    virtual ViewRef<IAnimationSequence> DeselectedAnimationSequence() = 0;
    // Wrappers made on first use and kept by the view.
    virtual std::shared_ptr<IImageElement> ButtonBackgroundImage() = 0;
    virtual std::shared_ptr<Services::Engine::ILayoutElement> LayoutElement() = 0;
    // Gives the icon's rectangle only. The image on the same object is not part of the interface,
    // so SetUpFooterButtons goes through the component's IconRectField to reach it.
    virtual std::shared_ptr<Services::Engine::IRectTransform> IconRect() = 0;
    // May be null for a button that shows no badge, and SetUpFooterButtons checks for that. The
    // button named by GarageBadgeButtonId needs one, as SetGarageBadge uses it directly.
    virtual ViewRef<INotifierFrame> NotificationImage() = 0;
    // The footer controller gives this button the id of the frame around it, so that a press can
    // be matched to its window.
    virtual ViewRef<IButtonElement> NavigateButton() = 0;
};

class QmFooterNavigationButtonFrame final
    : public Platform::ComponentOf<QmFooterNavigationButtonFrame, Frame<IQmFooterNavigationButtonFrame>>,
      public virtual IQmFooterNavigationButtonFrame {
public:
    Platform::Ref<AnimationSequence> SelectedAnimationSequenceField;
    Platform::Ref<AnimationSequence> DeselectedAnimationSequenceField;
    Platform::Ref<Platform::Ui::Image> ButtonBackgroundImageField;
    Platform::Ref<Platform::Ui::LayoutElement> LayoutElementField;
    // Read directly by SetUpFooterButtons, which looks for an Image on the same scene object and
    // greys it along with the button. If the field is empty or the object has no Image, the icon
    // just keeps its look.
    Platform::Ref<Platform::RectTransform> IconRectField;
    Platform::Ref<NotifierFrame> NotificationImageField;
    Platform::Ref<ButtonElement> NavigateButtonField;

    ViewRef<IAnimationSequence> SelectedAnimationSequence() override {
        return ViewRef<IAnimationSequence>(SelectedAnimationSequenceField);
    }
    ViewRef<IAnimationSequence> DeselectedAnimationSequence() override {
        return ViewRef<IAnimationSequence>(DeselectedAnimationSequenceField);
    }
    std::shared_ptr<IImageElement> ButtonBackgroundImage() override;
    std::shared_ptr<Services::Engine::ILayoutElement> LayoutElement() override;
    std::shared_ptr<Services::Engine::IRectTransform> IconRect() override;
    ViewRef<INotifierFrame> NotificationImage() override { return ViewRef<INotifierFrame>(NotificationImageField); }
    ViewRef<IButtonElement> NavigateButton() override { return ViewRef<IButtonElement>(NavigateButtonField); }

    // Covers the engine objects behind the wrappers as well as the child views, since both kinds
    // are held as references by this component.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(SelectedAnimationSequenceField);
        visitor.Visit(DeselectedAnimationSequenceField);
        visitor.Visit(ButtonBackgroundImageField);
        visitor.Visit(LayoutElementField);
        visitor.Visit(IconRectField);
        visitor.Visit(NotificationImageField);
        visitor.Visit(NavigateButtonField);
    }
};

class IQmFooterFrame : public virtual IFrame<IQmFooterFrame> {
public:
    // Slides the window row; the target is set per navigation.
    virtual ViewRef<TransformAnimator> MoveAnimation() = 0;
    // Forwards slides the footer out of sight.
    virtual ViewRef<IEngineAnimator> HideAnimation() = 0;
    // The footer controller finds buttons by view id and takes the first match, so ids should be
    // unique within the list. The order of the list does not decide which window a button opens.
    virtual std::vector<ViewRef<IQmFooterNavigationButtonFrame>> FooterButtons() = 0;
};

class QmFooterFrame final : public Platform::ComponentOf<QmFooterFrame, Frame<IQmFooterFrame>>,
                            public virtual IQmFooterFrame {
public:
    // Kept apart from the hide animator because the two move different things: this one the window
    // row, the other the footer itself. Either can run or be cancelled without the other.
    Platform::Ref<TransformAnimator> MoveAnimationField;
    Platform::Ref<RectTransformAnimator> HideAnimationField;
    std::vector<Platform::Ref<QmFooterNavigationButtonFrame>> FooterButtonsField;

    // Returned as the concrete TransformAnimator, unlike HideAnimation, because a slide needs
    // WithParameters and SetTargetValue to aim the row at the chosen window before it starts.
    ViewRef<TransformAnimator> MoveAnimation() override { return ViewRef<TransformAnimator>(MoveAnimationField); }
    ViewRef<IEngineAnimator> HideAnimation() override { return ViewRef<IEngineAnimator>(HideAnimationField); }
    std::vector<ViewRef<IQmFooterNavigationButtonFrame>> FooterButtons() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// The game's meta menu: the window row between the header and the footer, and the parents of the
// sound and particle players. The tutorial's blocker and intro frames come with the tutorial.
class IQmMetaGameMenu : public virtual IMenu {
public:
    // The same wrapper on every call; its width is one window's width.
    virtual std::shared_ptr<Services::Engine::IRectTransform> WindowParent() = 0;
    virtual ViewRef<IQmHeaderFrame> HeaderFrame() = 0;
    // Shares its name with the component class. Inside any class that has this method the type
    // must be written Engine::QmFooterFrame.
    virtual ViewRef<IQmFooterFrame> QmFooterFrame() = 0;
    virtual ViewRef<ISoundParentFrame> SoundParentFrame() = 0;
    virtual ViewRef<IParticleParentFrame> ParticleParentFrame() = 0;
    // The tutorial's frames, above everything else of the menu.
    virtual ViewRef<IInputBlockerFrame> InputBlockerFrame() = 0;
    virtual ViewRef<IQmIntroFrame> QmIntroFrame() = 0;
};

// Child frames are fields here and not searched for, so a controller gets the whole screen from
// this one view.
class QmMetaGameMenu final : public Platform::ComponentOf<QmMetaGameMenu, Menu<IQmMetaGameMenu>>,
                             public virtual IQmMetaGameMenu {
public:
    Platform::Ref<Platform::RectTransform> WindowParentField;
    Platform::Ref<QmHeaderFrame> HeaderFrameField;
    // Qualified because the QmFooterFrame() method hides the type of that name here.
    // HeaderFrameField needs no qualifier, since its accessor is called HeaderFrame and the type
    // QmHeaderFrame.
    Platform::Ref<Engine::QmFooterFrame> qmFooterFrameField;
    Platform::Ref<Engine::SoundParentFrame> SoundParentFrameField;
    Platform::Ref<Engine::ParticleParentFrame> ParticleParentFrameField;
    Platform::Ref<Engine::InputBlockerFrame> InputBlockerFrameField;
    Platform::Ref<Engine::QmIntroFrame> QmIntroFrameField;

    std::shared_ptr<Services::Engine::IRectTransform> WindowParent() override;
    ViewRef<IQmHeaderFrame> HeaderFrame() override { return ViewRef<IQmHeaderFrame>(HeaderFrameField); }
    ViewRef<IQmFooterFrame> QmFooterFrame() override { return ViewRef<IQmFooterFrame>(qmFooterFrameField); }
    ViewRef<ISoundParentFrame> SoundParentFrame() override { return ViewRef<ISoundParentFrame>(SoundParentFrameField); }
    ViewRef<IParticleParentFrame> ParticleParentFrame() override {
        return ViewRef<IParticleParentFrame>(ParticleParentFrameField);
    }
    ViewRef<IInputBlockerFrame> InputBlockerFrame() override { return ViewRef<IInputBlockerFrame>(InputBlockerFrameField); }
    ViewRef<IQmIntroFrame> QmIntroFrame() override { return ViewRef<IQmIntroFrame>(QmIntroFrameField); }

    // Called when the menu's size changed, as a resized screen changes it.
    std::function<void()> Resized;
    // Passes the size change on at once, inside the callback. Resized is a single function and not
    // a list, so assigning a new handler replaces the earlier one.
    void OnRectTransformDimensionsChange() override {
        // Calling an empty std::function throws, and the size can change before anyone has set a
        // handler.
        if (Resized) {
            Resized();
        }
    }

    // Names the sound, particle and tutorial frames next to the header and footer, as all of them
    // are references of the menu and not of a parent frame between.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(WindowParentField);
        visitor.Visit(HeaderFrameField);
        visitor.Visit(qmFooterFrameField);
        visitor.Visit(SoundParentFrameField);
        visitor.Visit(ParticleParentFrameField);
        visitor.Visit(InputBlockerFrameField);
        visitor.Visit(QmIntroFrameField);
    }
};

// The centre window of the row: the board.
class IQmMetaMergeWindow : public virtual IWindow {
public:
    virtual ViewRef<IMergeBoardFrame> MergeBoardFrame() = 0;
};

// A thin window: the board's own view does the work, and this class only leads to it. Its place in
// the row is not stored here; controllers give it through WindowsParentTargetX.
class QmMetaMergeWindow final : public Platform::ComponentOf<QmMetaMergeWindow, Window<IQmMetaMergeWindow>>,
                                public virtual IQmMetaMergeWindow {
public:
    // The type is qualified because the accessor below has the same name and would hide it.
    Platform::Ref<Engine::MergeBoardFrame> MergeBoardFrameField;
    ViewRef<IMergeBoardFrame> MergeBoardFrame() override { return ViewRef<IMergeBoardFrame>(MergeBoardFrameField); }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(MergeBoardFrameField); }
};

// Stands in a window's place in the row until that window is built: its title over an empty page.
class IMetaPlaceholderWindow : public virtual IWindow {
public:
    virtual ViewRef<ITextElement> TitleText() = 0;
};

// Exposes nothing but the title, so a controller for it has no content to fill and no buttons to
// listen to.
class MetaPlaceholderWindow final
    : public Platform::ComponentOf<MetaPlaceholderWindow, Window<IMetaPlaceholderWindow>>,
      public virtual IMetaPlaceholderWindow {
public:
    Platform::Ref<RichTextElement> TitleTextField;
    ViewRef<ITextElement> TitleText() override { return ViewRef<ITextElement>(TitleTextField); }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(TitleTextField); }
};

// One reward as a picture and an amount. The level-up popup's template is of this same type, so
// what holds for the template's fields holds for a reward shown from it.
class ILevelUpRewardFrame : public virtual IFrame<ILevelUpRewardFrame> {
public:
    virtual std::shared_ptr<IImageElement> ItemImage() = 0;
    virtual ViewRef<ITextElement> AmountText() = 0;
};

class LevelUpRewardFrame final : public Platform::ComponentOf<LevelUpRewardFrame, Frame<ILevelUpRewardFrame>>,
                                 public virtual ILevelUpRewardFrame {
public:
    // Given out through ItemImage() as an IImageElement wrapper, so callers set the picture
    // without using the engine's image type.
    Platform::Ref<Platform::Ui::Image> ItemImageField;
    Platform::Ref<RichTextElement> AmountTextField;

    std::shared_ptr<IImageElement> ItemImage() override;
    ViewRef<ITextElement> AmountText() override { return ViewRef<ITextElement>(AmountTextField); }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ItemImageField);
        visitor.Visit(AmountTextField);
    }
};

// Mixes views with bare scene access: the button, texts and template are views, while the content
// and the rewards parent are handed out as a scene object and a transform.
class ILevelUpPopup : public virtual IPopup {
public:
    virtual ViewRef<IButtonElement> CompleteButton() = 0;
    virtual Platform::Ref<Platform::SceneObject> PopupContent() = 0;
    virtual ViewRef<ITextElement> LevelNumberText() = 0;
    // Declared as the general ITransform although the component keeps a RectTransform, so callers
    // should not count on anchors or sizes here.
    virtual std::shared_ptr<Services::Engine::ITransform> RewardsParent() = 0;
    virtual ViewRef<ILevelUpRewardFrame> QuestRewardTemplate() = 0;
};

class LevelUpPopup final : public Platform::ComponentOf<LevelUpPopup, Popup<ILevelUpPopup>>,
                           public virtual ILevelUpPopup {
public:
    Platform::Ref<ButtonElement> CompleteButtonField;
    Platform::Ref<Platform::SceneObject> PopupContentField;
    Platform::Ref<RichTextElement> LevelNumberTextField;
    Platform::Ref<Platform::RectTransform> RewardsParentField;
    Platform::Ref<LevelUpRewardFrame> QuestRewardTemplateField;

    ViewRef<IButtonElement> CompleteButton() override { return ViewRef<IButtonElement>(CompleteButtonField); }
    // Returns the stored reference itself with no wrapper between, so whatever a caller does to it
    // is done to the popup's own scene object.
    Platform::Ref<Platform::SceneObject> PopupContent() override { return PopupContentField; }
    ViewRef<ITextElement> LevelNumberText() override { return ViewRef<ITextElement>(LevelNumberTextField); }
    std::shared_ptr<Services::Engine::ITransform> RewardsParent() override;
    ViewRef<ILevelUpRewardFrame> QuestRewardTemplate() override {
        return ViewRef<ILevelUpRewardFrame>(QuestRewardTemplateField);
    }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        // This override replaces the popup base's version, so whatever the base reports would be
        // left out without this call.
        Popup::VisitReferences(visitor);
        visitor.Visit(CompleteButtonField);
        visitor.Visit(PopupContentField);
        visitor.Visit(LevelNumberTextField);
        visitor.Visit(RewardsParentField);
        visitor.Visit(QuestRewardTemplateField);
    }
};

class ISettingsPopup : public virtual IPopup {
public:
    virtual ViewRef<ITextElement> PopupHeader() = 0;
    virtual ViewRef<ITextElement> ChangeLanguageText() = 0;
    virtual ViewRef<IDropdownElement> ChangeLanguageDropDown() = 0;
};

// StatusTextField and BuildLanguageRows are not in ISettingsPopup, so code that holds only the
// interface cannot reach them and has to get the component itself first.
class SettingsPopup final : public Platform::ComponentOf<SettingsPopup, Popup<ISettingsPopup>>,
                            public virtual ISettingsPopup {
public:
    Platform::Ref<RichTextElement> PopupHeaderField;
    Platform::Ref<RichTextElement> ChangeLanguageTextField;
    // Its open list does not get its rows from this reference alone: BuildLanguageRows makes them
    // from the options, so it has to run after the options are set or changed.
    Platform::Ref<DropdownElement> ChangeLanguageDropDownField;
    // Tells the player that a language could not be loaded; hidden until then.
    Platform::Ref<RichTextElement> StatusTextField;

    ViewRef<ITextElement> PopupHeader() override { return ViewRef<ITextElement>(PopupHeaderField); }
    ViewRef<ITextElement> ChangeLanguageText() override { return ViewRef<ITextElement>(ChangeLanguageTextField); }
    ViewRef<IDropdownElement> ChangeLanguageDropDown() override {
        return ViewRef<IDropdownElement>(ChangeLanguageDropDownField);
    }
    // Shows one row per option in the dropdown's open list, from the list's "Item" template; a
    // tapped row chooses its option and closes the list.
    void BuildLanguageRows();

    // Includes the status text, which is a reference of the component like the rest even though
    // the interface has no accessor for it.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        Popup::VisitReferences(visitor);
        visitor.Visit(PopupHeaderField);
        visitor.Visit(ChangeLanguageTextField);
        visitor.Visit(ChangeLanguageDropDownField);
        visitor.Visit(StatusTextField);
    }
};

// Makes the meta screen's view types available to templates.
void RegisterMetaPrefabComponents();

}  // namespace Korvel::Views::Engine
