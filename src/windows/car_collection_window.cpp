/*
 * Builds the car collection album and keeps it current. On instantiation the controller subscribes
 * to quest completion, reads the configurations and loads the sprites into a map; only then does
 * it create the cards, which fetch pictures and texts through two synchronous callbacks. Pressing
 * a collection card shows the details frame and fills it with car cards, and the back button
 * returns to the album and destroys them. A completed merge quest refreshes the progress and the
 * highlighted car. The controller's coroutines lock weak_from_this on entry, so that the
 * controller stays alive across their awaits.
 */
#include "windows/car_collection_window.h"

#include <set>

#include "content/i_asset_service.h"
#include "platform/runtime/format.h"
#include "progression/i_car_collection_service.h"
#include "progression/i_merge_quest_service.h"
#include "views/popup_controller.h"

namespace Korvel::Views::Engine {

namespace {
using Shared::TaskExtension::WithCancel;

// Icon tints for ActivateCompleteCarAmount; both keep alpha at 1, so a waiting car is dimmed and
// not see-through.
constexpr Platform::Color Restored{1, 1, 1, 1};
constexpr Platform::Color Waiting{0.5f, 0.5f, 0.5f, 1};

// Copies the whole scene object that carries the original, children included, and returns the
// matching component of the copy.
template <typename T>
Platform::Ref<T> CopyUnder(const Platform::Ref<T>& original, const Platform::Ref<Platform::Transform>& parent) {
    Platform::Ref<Platform::SceneObject> copy = Platform::SceneObject::Instantiate(original->GetSceneObject(), parent);
    // Lets the template itself stay inactive in the window while its copies show.
    copy->SetActive(true);
    return copy->template GetComponent<T>();
}
}  // namespace

// The configuration and the translated name are stored first because ActivateCompleteCarAmount,
// called near the end, builds its text from both.
void CollectionCardFrame::SetFromConfiguration(const Models::CarCollectionConfiguration& configuration,
                                               ElementListener onCardClick, const LoadedSprites& sprites,
                                               const LocalizedText& texts) {
    CarCollectionConfiguration = configuration;
    CollectionName = texts(configuration.DisplayName);
    // Stops at the smaller count: with 5 cars and 4 icons i runs from 0 to 3 and the fifth car
    // gets no icon. The index also goes into CarCollections, so TotalAmountOfCars() must not
    // exceed its size.
    for (int32_t i = 0; i < configuration.TotalAmountOfCars() && i < static_cast<int32_t>(CarIconImages.size()); ++i) {
        CarIconImages[static_cast<size_t>(i)]->SpriteRef = sprites(configuration.CarCollections[static_cast<size_t>(i)].CarSprite);
    }
    // Icons for cars the collection does not have stay out of sight.
    for (size_t i = static_cast<size_t>(configuration.TotalAmountOfCars()); i < CarIconImages.size(); ++i) {
        CarIconImages[i]->GetSceneObject().SetActive(false);
    }
    for (size_t i = 0; i < StarSocketList.size(); ++i) {
        // With 5 sockets and 3 cars, sockets 0 to 2 show and 3 and 4 are hidden.
        StarSocketList[i]->SetActive(static_cast<int32_t>(i) < configuration.TotalAmountOfCars());
    }
    // OnCollectionCardClick finds the collection by the id it is handed, so the button has to
    // carry the collection's id.
    ButtonField->SetId(configuration.Id);
    ButtonField->AddListener(std::move(onCardClick));
    // The card starts with nothing restored and locked; UpdateCollectionProgress puts in the real
    // state once the services have answered.
    ActivateCompleteCarAmount(0);
    LockedImage->SetEnabled(true);
}

// The amount is a count and does not say which cars are done, so the first cars in configuration
// order light up. For amount 2 of 3 cars and 5 stars, stars 0 and 1 are lit, 2 to 4 go off, and
// the text ends in "2 / 3". Every star is set on each call, so a lower amount also turns stars off
// again.
void CollectionCardFrame::ActivateCompleteCarAmount(int32_t amount) {
    for (size_t i = 0; i < StarPieceList.size(); ++i) {
        const bool lit = static_cast<int32_t>(i) < amount;
        StarPieceList[i]->SetActive(lit);
        // The loop runs over the stars, so an icon past the last star keeps its colour.
        if (i < CarIconImages.size()) {
            CarIconImages[i]->Color = lit ? Restored : Waiting;
        }
    }
    CollectionNameTextField->SetText(
        Platform::Format("{0} {1} / {2}", CollectionName, amount, CarCollectionConfiguration.TotalAmountOfCars()));
}

void CollectionCardFrame::SetLockedStatus(bool locked) { LockedImage->SetEnabled(locked); }

// The loops bind by reference, so the visitor gets the stored handles themselves and not copies. A
// new Ref field has to be added here as well.
void CollectionCardFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    for (auto& star : StarPieceList) {
        visitor.Visit(star);
    }
    for (auto& socket : StarSocketList) {
        visitor.Visit(socket);
    }
    visitor.Visit(CollectionNameTextField);
    visitor.Visit(ButtonField);
    for (auto& icon : CarIconImages) {
        visitor.Visit(icon);
    }
    visitor.Visit(LockedImage);
}

// Makes one card per configuration, in the same order. The listener is passed by copy each time
// because every card moves its own into its button.
void CollectionFrame::CreateCollectionCardFrames(const Platform::List<Models::CarCollectionConfiguration>& configurations,
                                                 ElementListener onFrameClick, const LoadedSprites& sprites,
                                                 const LocalizedText& texts) {
    CollectionCardFramesField.clear();
    for (const auto& configuration : configurations) {
        Platform::Ref<CollectionCardFrame> card = CopyUnder(CollectionCardFrameTemplate, collectionsParenField);
        // UpdateCollectionProgress matches cards by this id and not by position.
        card->SetId(configuration.Id);
        card->SetFromConfiguration(configuration, onFrameClick, sprites, texts);
        CollectionCardFramesField.push_back(card);
    }
}

std::shared_ptr<Services::Engine::ITransform> CollectionFrame::collectionsParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ITransform>>(
        [this] { return std::make_shared<Services::Engine::EngineTransformWrapper>(collectionsParenField); },
        Platform::String("collectionsParent"));
}

void CollectionFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(collectionsParenField);
    visitor.Visit(CollectionCardFrameTemplate);
    for (auto& card : CollectionCardFramesField) {
        visitor.Visit(card);
    }
}

Platform::Task<bool> CarCardFrame::SetActivationState(bool active, Platform::CancellationToken ct) {
    if (!active) {
        // Put at its end at once: a played fade-out of a card that shows no highlight never ended
        // here, and the cards after it would wait for it.
        if (DisactivateAnimation) {
            DisactivateAnimation->SetToEndValue();
        }
        co_return true;
    }
    // Suspends until the activate sequence has finished, so a caller that goes through several
    // cards reaches the next one only after that. The other branch finishes without suspending.
    co_await WithCancel(PlaySequence(ViewRef<IAnimationSequence>(ActivateAnimation), ct), ct,
                        Platform::String("SetActivationState"));
    co_return true;
}

void CarCardFrame::SetFromConfiguration(const Models::CarConfiguration& configuration, const LoadedSprites& sprites,
                                        const LocalizedText& texts) {
    // ActivateCarCard picks the card to highlight by comparing this id.
    CarIdField = configuration.Id;
    CarNameTextField->SetText(texts(configuration.DisplayName));
    CarBrandTextField->SetText(texts(configuration.CarBrandConfiguration.displayName));
    CarImageField->SpriteRef = sprites(configuration.CarSprite);
    BrandImageField->SpriteRef = sprites(configuration.CarBrandConfiguration.brandSprite);
}

// The wrapper is requested under a name. CarImage and BrandImage have the same wrapper type, so
// their names must differ to keep the two pictures apart.
std::shared_ptr<IImageElement> CarCardFrame::CarImage() {
    return GetOrCreateWrapper<std::shared_ptr<IImageElement>>(
        [this] { return std::make_shared<Services::Engine::EngineImageWrapper>(CarImageField); },
        Platform::String("CarImage"));
}

std::shared_ptr<IImageElement> CarCardFrame::BrandImage() {
    return GetOrCreateWrapper<std::shared_ptr<IImageElement>>(
        [this] { return std::make_shared<Services::Engine::EngineImageWrapper>(BrandImageField); },
        Platform::String("BrandImage"));
}

// Takes away the whole scene object, not just this component. The list that holds the card has to
// drop its handle itself, as DestroyCarCardFrames does.
void CarCardFrame::Destroy() { Platform::Destroy(SceneObjectRef()); }

void CarCardFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(ButtonField);
    visitor.Visit(CarImageField);
    visitor.Visit(BrandImageField);
    visitor.Visit(CarNameTextField);
    visitor.Visit(CarBrandTextField);
    visitor.Visit(ActivateAnimation);
    visitor.Visit(DisactivateAnimation);
}

// Appends to the present list without clearing it, so DestroyCarCardFrames has to run first when
// the frame is filled again.
void CollectionDetailsFrame::CreateCarCardFrames(const Platform::List<Models::CarConfiguration>& cars,
                                                 ElementListener onCarCardClick, const LoadedSprites& sprites,
                                                 const LocalizedText& texts) {
    for (const auto& car : cars) {
        Platform::Ref<CarCardFrame> card = CopyUnder(CarCardFrameTemplate, CarCardParentField);
        card->SetFromConfiguration(car, sprites, texts);
        card->ButtonField->AddListener(onCarCardClick);
        CarCardFramesField.push_back(card);
    }
}

// Goes through the cards one after another. For cards a, b, c and id b, a jumps to its inactive
// end, b plays its activation, and c is reset only when that has finished. An id that no card has
// leaves them all without the highlight.
Platform::Task<bool> CollectionDetailsFrame::ActivateCarCard(Platform::String id, Platform::CancellationToken ct) {
    // Iterates over a copy because the loop suspends: DestroyCarCardFrames can clear the member
    // list meanwhile, which would invalidate its iterators.
    const std::vector<Platform::Ref<CarCardFrame>> cards = CarCardFramesField;
    for (const auto& card : cards) {
        // A card may have been destroyed during an earlier await; its handle then tests as null.
        if (card) {
            co_await card->SetActivationState(card->CarId() == id, ct);
        }
    }
    co_return true;
}

// An ordinary function and not a coroutine: all cards are destroyed and the list is empty before
// it returns its finished task.
Platform::Task<bool> CollectionDetailsFrame::DestroyCarCardFrames(Platform::CancellationToken) {
    for (const auto& card : CarCardFramesField) {
        if (card) {
            card->Destroy();
        }
    }
    CarCardFramesField.clear();
    return Platform::FromResult(true);
}

// Called once, from OnInstantiate. The back button lives as long as the frame, unlike the car
// cards, so it needs no new listener when another collection opens.
Platform::Task<bool> CollectionDetailsFrame::SetupFrame(ElementListener onBackButtonClick, Platform::CancellationToken) {
    BackButtonField->AddListener(std::move(onBackButtonClick));
    return Platform::FromResult(true);
}

std::shared_ptr<Services::Engine::ITransform> CollectionDetailsFrame::CarCardParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ITransform>>(
        [this] { return std::make_shared<Services::Engine::EngineTransformWrapper>(CarCardParentField); },
        Platform::String("CarCardParent"));
}

void CollectionDetailsFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(CarCardFrameTemplate);
    visitor.Visit(CarCardParentField);
    visitor.Visit(BackButtonField);
    visitor.Visit(CollectionNameTextField);
    for (auto& card : CarCardFramesField) {
        visitor.Visit(card);
    }
}

// This method and the next switch both frames together, so after either call exactly one of them
// is active.
void CarCollectionWindow::ActivateCollectionDetailsFrame() {
    CollectionFrameField->GetSceneObject().SetActive(false);
    CollectionDetailsFrameField->GetSceneObject().SetActive(true);
}

void CarCollectionWindow::ActivateCollectionFrame() {
    CollectionDetailsFrameField->GetSceneObject().SetActive(false);
    CollectionFrameField->GetSceneObject().SetActive(true);
}

// The frame's active flag is the only record of which page is open; UpdateActiveCarCard relies on
// it.
bool CarCollectionWindow::IsDetailsFrameActive() const { return CollectionDetailsFrameField->GetSceneObject().ActiveSelf(); }

CarCollectionController::CarCollectionController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                                 std::shared_ptr<Services::Engine::ITransform> viewParent,
                                                 float posOffset, std::shared_ptr<QmWindowServices> services)
    : MetaWindowController(std::move(dependencies), MetaWindowIds::CarCollection, std::move(viewParent), posOffset),
      services_(std::move(services)) {}

CarCollectionController::~CarCollectionController() {
    // Still null when the controller goes away before OnInstantiate got as far as subscribing.
    // Disposing ends the deliveries to a handler bound to this object.
    if (completedSubscription_) {
        completedSubscription_->Dispose();
    }
}

// Looks up without inserting, so an id that was never loaded gives a null sprite and leaves the
// map unchanged. A null id is looked up as the empty string.
Platform::Ref<Platform::Sprite> CarCollectionController::Sprite(const Platform::String& id) const {
    const auto found = sprites_.find(id.IsNull() ? std::string() : id.Value());
    return found != sprites_.end() ? found->second : Platform::Ref<Platform::Sprite>();
}

Platform::String CarCollectionController::Text(const Platform::String& key) const {
    return LocalizationService()->GetLocalizedTextOrDefault(key);
}

Platform::Task<bool> CarCollectionController::LoadSprites(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // The set removes duplicates: three cars of one brand with their own pictures need four loads
    // and not six.
    std::set<std::string> ids;
    for (const auto& collection : allCarCollectionConfigurations_) {
        for (const auto& car : collection.CarCollections) {
            ids.insert(car.CarSprite.Value());
            ids.insert(car.CarBrandConfiguration.brandSprite.Value());
        }
    }
    // The ids were all gathered before the first await, so this loop holds no iterator into the
    // configurations while it is suspended.
    for (const auto& id : ids) {
        sprites_[id] = co_await WithCancel(AssetService()->LoadSprite(Platform::String(id), ct), ct,
                                           Platform::String("OnInstantiate"));
    }
    co_return true;
}

Platform::Task<bool> CarCollectionController::OnInstantiate(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_await WithCancel(MetaWindowController::OnInstantiate(ct), ct, Platform::String("OnInstantiate"));
    // Subscribed before the sprites load. A quest completed in the meantime finds no cards yet,
    // and the UpdateCollectionProgress at the end picks up its result.
    completedSubscription_ = services_->MergeQuestService->SubscribeToMergeQuestCompletedEvent(
        Listener<Models::MergeQuestCompleteData>::Bind(this, &CarCollectionController::OnMergeQuestCompleted));
    allCarCollectionConfigurations_ = services_->CarCollectionService->GetAllCarCollectionConfigurations();
    // Has to finish before the cards are made: each card asks for its sprites once, while it is
    // being filled, and does not ask again.
    co_await LoadSprites(ct);
    SetupCollectionCards(allCarCollectionConfigurations_);
    // Sets the starting page, whatever active flags the prefab was saved with.
    View->ActivateCollectionFrame();
    co_await WithCancel(View->CollectionDetailsFrame()->SetupFrame(
                            ElementListener::Bind(this, &CarCollectionController::OnBackButtonClick), ct),
                        ct, Platform::String("OnInstantiate"));
    // Comes after the cards exist, since it finds them by id, and replaces their locked, zero-car
    // starting state.
    co_await WithCancel(UpdateCollectionProgress(ct), ct, Platform::String("OnInstantiate"));
    co_return true;
}

// The two lambdas are used only during this call and are not kept by the cards; the click listener
// is what stays behind.
void CarCollectionController::SetupCollectionCards(
    const Platform::List<Models::CarCollectionConfiguration>& allCarCollectionConfigurations) {
    View->CollectionFrame()->CreateCollectionCardFrames(
        allCarCollectionConfigurations, ElementListener::Bind(this, &CarCollectionController::OnCollectionCardClick),
        [this](const Platform::String& id) { return Sprite(id); },
        [this](const Platform::String& key) { return Text(key); });
}

// Asks the services afresh for each collection and writes the answer to its card, so it can be
// repeated at any time. It returns false if the view disappears on the way.
Platform::Task<bool> CarCollectionController::UpdateCollectionProgress(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // A local copy keeps the loop independent of the member list across the awaits.
    const auto collections = allCarCollectionConfigurations_;
    for (const auto& collection : collections) {
        const bool locked = co_await WithCancel(services_->MergeQuestService->IsCarCollectionLocked(collection, ct), ct,
                                                Platform::String("UpdateCollectionProgress"));
        int32_t amount = 0;
        // A locked collection is not asked for its count and shows 0 restored cars.
        if (!locked) {
            amount = co_await WithCancel(services_->CarCollectionService->GetCarCompleteCount(collection, ct), ct,
                                         Platform::String("UpdateCollectionProgress"));
        }
        // Checked after the awaits of every round, because the window can be destroyed while a
        // service is answering.
        if (!View) {
            co_return false;
        }
        for (const auto& card : View->CollectionFrame()->CollectionCardFrames()) {
            if (card && card->Id() == collection.Id) {
                card->SetLockedStatus(locked);
                card->ActivateCompleteCarAmount(amount);
                break;
            }
        }
    }
    co_return true;
}

// Does not look at the lock, so a locked collection opens too. An id that matches no collection
// returns false and leaves the page as it is.
Platform::Task<bool> CarCollectionController::OnCollectionCardClick(Platform::String id, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    for (const auto& collection : allCarCollectionConfigurations_) {
        if (collection.Id == id) {
            co_return co_await WithCancel(SelectDetailsFrame(collection, ct), ct,
                                          Platform::String("OnCollectionCardClick"));
        }
    }
    co_return false;
}

Platform::Task<bool> CarCollectionController::SelectDetailsFrame(Models::CarCollectionConfiguration configuration,
                                                                 Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // Has to come before UpdateActiveCarCard, which gives up when the details frame is not active.
    View->ActivateCollectionDetailsFrame();
    auto details = View->CollectionDetailsFrame();
    // A card pressed again before going back must not stack a second set of car cards.
    co_await details->DestroyCarCardFrames(ct);
    // The title field is not part of ICollectionDetailsFrame, hence the cast to the concrete
    // class. Without that class or without the field, the title is simply skipped.
    if (auto* frame = dynamic_cast<CollectionDetailsFrame*>(details.Get()); frame && frame->CollectionNameTextField) {
        frame->CollectionNameTextField->SetText(Text(configuration.DisplayName));
    }
    details->CreateCarCardFrames(configuration.CarCollections,
                                 ElementListener::Bind(this, &CarCollectionController::OnCarCardClick),
                                 [this](const Platform::String& id) { return Sprite(id); },
                                 [this](const Platform::String& key) { return Text(key); });
    co_await WithCancel(UpdateActiveCarCard(ct), ct, Platform::String("SelectDetailsFrame"));
    co_return true;
}

// The car cards take a listener, but a press on one changes nothing; the finished task reports
// success.
Platform::Task<bool> CarCollectionController::OnCarCardClick(Platform::String, Platform::CancellationToken) {
    return Platform::FromResult(true);
}

Platform::Task<bool> CarCollectionController::UpdateActiveCarCard(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // Lets OnMergeQuestCompleted call this whichever page is open: with the album showing there
    // are no car cards to mark.
    if (!View || !View->IsDetailsFrameActive()) {
        co_return false;
    }
    Platform::String id;
    try {
        id = co_await WithCancel(services_->MergeQuestService->GetCurrentCarConfigurationId(ct), ct,
                                 Platform::String("UpdateActiveCarCard"));
    } catch (const Platform::OperationCanceledException&) {
        throw;
    } catch (const std::exception&) {
        // No quest is active: every card shows without the highlight.
        id = Platform::String("");
    }
    co_await WithCancel(View->CollectionDetailsFrame()->ActivateCarCard(id, ct), ct,
                        Platform::String("UpdateActiveCarCard"));
    co_return true;
}

Platform::Task<bool> CarCollectionController::OnBackButtonClick(Platform::String, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // The page changes first, so the details frame is already hidden when its cards are removed.
    View->ActivateCollectionFrame();
    co_await WithCancel(View->CollectionDetailsFrame()->DestroyCarCardFrames(ct), ct,
                        Platform::String("OnBackButtonClick"));
    co_return true;
}

// The event data is not used: both updates read the current state from the services, so the result
// does not depend on which quest was completed.
Platform::Task<bool> CarCollectionController::OnMergeQuestCompleted(Models::MergeQuestCompleteData,
                                                                   Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    if (!View) {
        co_return false;
    }
    co_await WithCancel(UpdateCollectionProgress(ct), ct, Platform::String("OnMergeQuestCompleted"));
    co_await WithCancel(UpdateActiveCarCard(ct), ct, Platform::String("OnMergeQuestCompleted"));
    co_return true;
}

}  // namespace Korvel::Views::Engine
