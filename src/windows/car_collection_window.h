/*
 * Declares the car collection album as three layers: interfaces for the window and its frames,
 * engine components that implement them, and a controller that works with the window. The window
 * holds a collection frame and a details frame, and each of these holds a card template, a parent
 * transform and the list of cards copied from the template. Pictures and texts reach the frames as
 * callbacks, so the frames call no services themselves. The components' Ref members are public and
 * are passed on in VisitReferences.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/component_wrappers.h"
#include "content/engine_transform_wrappers.h"
#include "platform/ui/graphic.h"
#include "progression/car_collection_configurations.h"
#include "progression/merge_quest_models.h"
#include "views/animation_sequence.h"
#include "views/meta_window_controller.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"
#include "windows/qm_window_services.h"

namespace Korvel::Views::Engine {

// The picture of a sprite id, already loaded; null when there is none.
using LoadedSprites = std::function<Platform::Ref<Platform::Sprite>(const Platform::String& spriteId)>;
// The text of a language key.
using LocalizedText = std::function<Platform::String(const Platform::String& key)>;

// One collection in the album: its cars, how many are restored (lit stars, full-colour icons) and
// whether it is locked. A locked card still opens.
class ICollectionCardFrame : public virtual IFrame<ICollectionCardFrame> {
public:
    // Comes before the other two calls: it stores the name and total that the progress text needs,
    // and resets the amount to 0 and the lock to on.
    virtual void SetFromConfiguration(const Models::CarCollectionConfiguration& configuration,
                                      ElementListener onCardClick, const LoadedSprites& sprites,
                                      const LocalizedText& texts) = 0;
    // Sets the total and does not add to it: 2 followed by 3 leaves three cars restored, not five.
    virtual void ActivateCompleteCarAmount(int32_t amount) = 0;
    // Independent of the amount; neither call changes what the other has set.
    virtual void SetLockedStatus(bool locked) = 0;
};

// The star, socket and icon lists run in parallel: index i in each belongs to the i-th car of the
// collection. Their lengths are fixed by the prefab's layout and may differ from the number of
// cars.
class CollectionCardFrame final : public Platform::ComponentOf<CollectionCardFrame, Frame<ICollectionCardFrame>>,
                                  public virtual ICollectionCardFrame {
public:
    // The lit stars. This list's length also limits how many icons get tinted.
    std::vector<Platform::Ref<Platform::SceneObject>> StarPieceList;
    // The empty places behind the star pieces: one shows per car of the collection, so a full
    // collection looks full.
    std::vector<Platform::Ref<Platform::SceneObject>> StarSocketList;
    Platform::Ref<RichTextElement> CollectionNameTextField;
    Platform::Ref<ButtonElement> ButtonField;
    // Icons past the collection's last car are hidden when the card is filled.
    std::vector<Platform::Ref<Platform::Ui::Image>> CarIconImages;
    Platform::Ref<Platform::Ui::Image> LockedImage;
    // A copy of its own, kept because the progress text needs the total on each later update.
    Models::CarCollectionConfiguration CarCollectionConfiguration;
    // The translated name, not the language key, so the text can be rebuilt without another
    // lookup.
    Platform::String CollectionName;

    void SetFromConfiguration(const Models::CarCollectionConfiguration& configuration, ElementListener onCardClick,
                              const LoadedSprites& sprites, const LocalizedText& texts) override;
    void ActivateCompleteCarAmount(int32_t amount) override;
    void SetLockedStatus(bool locked) override;
    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

class ICollectionFrame : public virtual IFrame<ICollectionFrame> {
public:
    // The cards' parent; one wrapper for the frame's lifetime.
    virtual std::shared_ptr<Services::Engine::ITransform> collectionsParent() = 0;
    // Returned by value: changing the result does not alter the frame's list, though the handles
    // still lead to the same cards.
    virtual std::vector<Platform::Ref<CollectionCardFrame>> CollectionCardFrames() = 0;
    // The callbacks are needed only for the length of the call, while every card keeps a copy of
    // the listener.
    virtual void CreateCollectionCardFrames(const Platform::List<Models::CarCollectionConfiguration>& configurations,
                                            ElementListener onFrameClick, const LoadedSprites& sprites,
                                            const LocalizedText& texts) = 0;
};

class CollectionFrame final : public Platform::ComponentOf<CollectionFrame, Frame<ICollectionFrame>>,
                              public virtual ICollectionFrame {
public:
    Platform::Ref<Platform::Transform> collectionsParenField;
    // The original that gets copied; it is not itself an entry in CollectionCardFramesField.
    Platform::Ref<CollectionCardFrame> CollectionCardFrameTemplate;
    std::vector<Platform::Ref<CollectionCardFrame>> CollectionCardFramesField;

    std::shared_ptr<Services::Engine::ITransform> collectionsParent() override;
    std::vector<Platform::Ref<CollectionCardFrame>> CollectionCardFrames() override { return CollectionCardFramesField; }
    void CreateCollectionCardFrames(const Platform::List<Models::CarCollectionConfiguration>& configurations,
                                    ElementListener onFrameClick, const LoadedSprites& sprites,
                                    const LocalizedText& texts) override;
    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// One car of an open collection; the car under repair plays its activate animation, the others
// their deactivate one.
class ICarCardFrame : public virtual IFrame<ICarCardFrame> {
public:
    virtual Platform::String CarId() const = 0;
    // The button and text getters return non-owning handles that test as null once the component
    // is freed, whereas the image getters return shared wrappers.
    virtual ViewRef<IButtonElement> Button() = 0;
    virtual std::shared_ptr<IImageElement> CarImage() = 0;
    virtual std::shared_ptr<IImageElement> BrandImage() = 0;
    virtual ViewRef<ITextElement> CarNameText() = 0;
    virtual ViewRef<ITextElement> CarBrandText() = 0;
    // With true the task lasts as long as the animation; with false it is done at once.
    virtual Platform::Task<bool> SetActivationState(bool active, Platform::CancellationToken ct) = 0;
    virtual void SetFromConfiguration(const Models::CarConfiguration& configuration, const LoadedSprites& sprites,
                                      const LocalizedText& texts) = 0;
    // Removes the card from the screen at the end of the frame.
    virtual void Destroy() = 0;
};

class CarCardFrame final : public Platform::ComponentOf<CarCardFrame, Frame<ICarCardFrame>>,
                           public virtual ICarCardFrame {
public:
    // The configuration's car id, set by SetFromConfiguration; until then the card cannot be
    // matched to a car.
    Platform::String CarIdField;
    Platform::Ref<ButtonElement> ButtonField;
    Platform::Ref<Platform::Ui::Image> CarImageField;
    Platform::Ref<Platform::Ui::Image> BrandImageField;
    Platform::Ref<RichTextElement> CarNameTextField;
    Platform::Ref<RichTextElement> CarBrandTextField;
    Platform::Ref<AnimationSequence> ActivateAnimation;
    // Never played, only put at its end value, and may be left unset.
    Platform::Ref<AnimationSequence> DisactivateAnimation;

    Platform::String CarId() const override { return CarIdField; }
    ViewRef<IButtonElement> Button() override { return ViewRef<IButtonElement>(ButtonField); }
    std::shared_ptr<IImageElement> CarImage() override;
    std::shared_ptr<IImageElement> BrandImage() override;
    ViewRef<ITextElement> CarNameText() override { return ViewRef<ITextElement>(CarNameTextField); }
    ViewRef<ITextElement> CarBrandText() override { return ViewRef<ITextElement>(CarBrandTextField); }
    Platform::Task<bool> SetActivationState(bool active, Platform::CancellationToken ct) override;
    void SetFromConfiguration(const Models::CarConfiguration& configuration, const LoadedSprites& sprites,
                              const LocalizedText& texts) override;
    void Destroy() override;
    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// SetupFrame is called once per view. Then, each time a collection opens, the old cards are
// destroyed, new ones are created and ActivateCarCard marks the current car.
class ICollectionDetailsFrame : public virtual IFrame<ICollectionDetailsFrame> {
public:
    // The car cards' parent; one wrapper for the frame's lifetime.
    virtual std::shared_ptr<Services::Engine::ITransform> CarCardParent() = 0;
    virtual std::vector<Platform::Ref<CarCardFrame>> CarCardFrames() = 0;
    // Adds cards to those already there, in the order of the given cars.
    virtual void CreateCarCardFrames(const Platform::List<Models::CarConfiguration>& cars, ElementListener onCarCardClick,
                                     const LoadedSprites& sprites, const LocalizedText& texts) = 0;
    // At most one car should carry the highlight, so the cards with another id are reset in the
    // same pass.
    virtual Platform::Task<bool> ActivateCarCard(Platform::String id, Platform::CancellationToken ct) = 0;
    // The token is not used, since the removal does not wait for anything.
    virtual Platform::Task<bool> DestroyCarCardFrames(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> SetupFrame(ElementListener onBackButtonClick, Platform::CancellationToken ct) = 0;
};

class CollectionDetailsFrame final
    : public Platform::ComponentOf<CollectionDetailsFrame, Frame<ICollectionDetailsFrame>>,
      public virtual ICollectionDetailsFrame {
public:
    Platform::Ref<CarCardFrame> CarCardFrameTemplate;
    Platform::Ref<Platform::Transform> CarCardParentField;
    Platform::Ref<ButtonElement> BackButtonField;
    // Shows the name of the open collection. It is reachable only through this class, and the
    // controller leaves the title out when it is unset.
    Platform::Ref<RichTextElement> CollectionNameTextField;
    std::vector<Platform::Ref<CarCardFrame>> CarCardFramesField;

    std::shared_ptr<Services::Engine::ITransform> CarCardParent() override;
    std::vector<Platform::Ref<CarCardFrame>> CarCardFrames() override { return CarCardFramesField; }
    void CreateCarCardFrames(const Platform::List<Models::CarConfiguration>& cars, ElementListener onCarCardClick,
                             const LoadedSprites& sprites, const LocalizedText& texts) override;
    Platform::Task<bool> ActivateCarCard(Platform::String id, Platform::CancellationToken ct) override;
    Platform::Task<bool> DestroyCarCardFrames(Platform::CancellationToken ct) override;
    Platform::Task<bool> SetupFrame(ElementListener onBackButtonClick, Platform::CancellationToken ct) override;
    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// The controller's only way to the window. The two frames act as pages, and the Activate methods
// are the way to switch between them.
class ICarCollectionWindow : public virtual IWindow {
public:
    virtual ViewRef<ICollectionDetailsFrame> CollectionDetailsFrame() = 0;
    virtual ViewRef<ICollectionFrame> CollectionFrame() = 0;
    virtual void ActivateCollectionDetailsFrame() = 0;
    virtual void ActivateCollectionFrame() = 0;
    virtual bool IsDetailsFrameActive() const = 0;
};

// Its id comes from Window<CarCollectionWindow> and is the short class name,
// "CarCollectionWindow", so renaming the class also changes the id.
class CarCollectionWindow final : public Platform::ComponentOf<CarCollectionWindow, Window<CarCollectionWindow>>,
                                  public virtual ICarCollectionWindow {
public:
    // The Engine:: prefix is needed: inside this class the plain name CollectionDetailsFrame means
    // the getter below, which hides the class of that name. The same goes for CollectionFrame.
    Platform::Ref<Engine::CollectionDetailsFrame> CollectionDetailsFrameField;
    Platform::Ref<Engine::CollectionFrame> CollectionFrameField;

    ViewRef<ICollectionDetailsFrame> CollectionDetailsFrame() override {
        return ViewRef<ICollectionDetailsFrame>(CollectionDetailsFrameField);
    }
    ViewRef<ICollectionFrame> CollectionFrame() override { return ViewRef<ICollectionFrame>(CollectionFrameField); }
    void ActivateCollectionDetailsFrame() override;
    void ActivateCollectionFrame() override;
    bool IsDetailsFrameActive() const override;
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(CollectionDetailsFrameField);
        visitor.Visit(CollectionFrameField);
    }
};

// The album of car collections: one card per collection with its restored cars and lock, and the
// details of a collection with the car under repair highlighted. Redrawn after every completed
// merge quest, shown or not.
class CarCollectionController final : public MetaWindowController<ICarCollectionWindow> {
public:
    // Only stores what it is given; the subscription, the configurations and the sprites come in
    // OnInstantiate.
    CarCollectionController(std::shared_ptr<ViewControllerDependencies> dependencies,
                            std::shared_ptr<Services::Engine::ITransform> viewParent, float posOffset,
                            std::shared_ptr<QmWindowServices> services);
    ~CarCollectionController() override;

    // False when no collection has the id; otherwise it gives back the result of opening the
    // details.
    Platform::Task<bool> OnCollectionCardClick(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnBackButtonClick(Platform::String id, Platform::CancellationToken ct);
    // Changes only the lock and the amount on existing cards; it creates and removes none.
    Platform::Task<bool> UpdateCollectionProgress(Platform::CancellationToken ct);
    // The collections in configuration order, as read when the view was made.
    const Platform::List<Models::CarCollectionConfiguration>& AllCarCollectionConfigurations() const {
        return allCarCollectionConfigurations_;
    }

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    // Takes the configuration by value so that the coroutine owns its copy while suspended and
    // does not depend on the caller's list.
    Platform::Task<bool> SelectDetailsFrame(Models::CarCollectionConfiguration configuration,
                                            Platform::CancellationToken ct);
    void SetupCollectionCards(const Platform::List<Models::CarCollectionConfiguration>& allCarCollectionConfigurations);
    Platform::Task<bool> OnCarCardClick(Platform::String id, Platform::CancellationToken ct);
    // False when the view is gone or the album page is showing, in which case nothing is asked of
    // the services.
    Platform::Task<bool> UpdateActiveCarCard(Platform::CancellationToken ct);
    Platform::Task<bool> OnMergeQuestCompleted(Models::MergeQuestCompleteData data, Platform::CancellationToken ct);
    Platform::Task<bool> LoadSprites(Platform::CancellationToken ct);
    Platform::Ref<Platform::Sprite> Sprite(const Platform::String& id) const;
    Platform::String Text(const Platform::String& key) const;

    std::shared_ptr<QmWindowServices> services_;
    // Filled once in OnInstantiate. It holds no progress, which is why locks and counts are
    // requested anew on each update.
    Platform::List<Models::CarCollectionConfiguration> allCarCollectionConfigurations_;
    // Car and brand pictures together, keyed by sprite id. Only LoadSprites adds entries; the
    // cards read them through Sprite.
    std::map<std::string, Platform::Ref<Platform::Sprite>> sprites_;
    // Null until OnInstantiate subscribes; the destructor disposes of it.
    std::shared_ptr<Shared::ISubscription> completedSubscription_;
};

}  // namespace Korvel::Views::Engine
