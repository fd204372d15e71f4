/*
 * Runs the garage window: a 3D garage instantiated next to the view, a button for each active
 * merge quest, the quest popup with its camera move, and the car progress bar. OnInstantiate
 * builds the world, subscribes to quest events and creates the buttons; OnShow and OnHide switch
 * the world and the drag input on and off; OnUnload tears it all down. The handlers share
 * garageWorld_, which may be empty when the scene could not be made, so it is tested before use.
 * Member coroutines hold a shared pointer to the controller, so it outlives their awaits.
 */
#include "windows/garage_window.h"

#include <algorithm>

#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "merge/merge_board_frames.h"
#include "views/i_korvel_input_module.h"
#include "views/view_extensions.h"

namespace Korvel::Views::Engine {

using Services::KorvelLoggerExtensions::LogError;
using Services::KorvelLoggerExtensions::LogWarning;
using Shared::TaskExtension::WithCancel;

namespace {

// Fallback name that ties the garage camera to the picture in the window when the view's texture
// has no name of its own.
constexpr const char* GarageRenderTextureName = "GarageCameraRenderTexture";

// The board's item templates as pictures by type id.
class FactoryItemPictures final : public IMergeItemPictures {
public:
    explicit FactoryItemPictures(std::shared_ptr<MergeItemViewAssetFactory> factory) : factory_(std::move(factory)) {}
    bool GetSpriteOfItem(const Platform::String& id, Platform::Ref<Platform::Sprite>& sprite) const override {
        return factory_->GetSpriteOfItem(id, sprite);
    }

private:
    // Shared ownership keeps the loaded factory alive for as long as someone holds these pictures.
    std::shared_ptr<MergeItemViewAssetFactory> factory_;
};

// The asset service is taken by value because this is a coroutine: the copy lives in its frame
// until the load ends. If the load yields no factory, the result is a null pointer, not an empty
// picture source.
Platform::Task<std::shared_ptr<IMergeItemPictures>> LoadFactoryPictures(
    std::shared_ptr<Services::Engine::IAssetService> assets, Platform::CancellationToken ct) {
    std::shared_ptr<MergeItemViewAssetFactory> factory = co_await WithCancel(
        assets->LoadAsset<MergeItemViewAssetFactory>(Platform::String("MergeItemViewAssetFactory"), ct, true), ct,
        Platform::String("LoadConfigurations"));
    co_return factory ? std::make_shared<FactoryItemPictures>(std::move(factory)) : nullptr;
}

}  // namespace

// Wraps the parent's transform on first use and hands out the kept wrapper afterwards. The string
// names this wrapper, so it has to differ from the names of the view's other wrappers.
std::shared_ptr<Services::Engine::ITransform> GarageWindow::QuestButtonParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ITransform>>(
        [this] { return std::make_shared<Services::Engine::EngineRectTransformWrapper>(QuestButtonParentField); },
        Platform::String("QuestButtonParent"));
}

// Callers need one and the same container: InstantiateQuestFrames adds the new buttons through one
// call, and GetQuestPopupButton looks them up by quest id through a later one.
std::shared_ptr<IViewContainer<IGarageMergeQuestButtonFrame>> GarageWindow::GarageMergeQuestButtonFrames() {
    return GetOrCreateWrapper<std::shared_ptr<IViewContainer<IGarageMergeQuestButtonFrame>>>(
        [this] {
            return std::make_shared<DynamicViewContainer<IGarageMergeQuestButtonFrame, GarageMergeQuestButtonFrame>>(
                GarageMergeQuestButtonFramesField, *this);
        },
        Platform::String("GarageMergeQuestButtonFrames"));
}

// Lists the window's references by hand, including each button frame in the vector. A Ref field
// added to the class must be added here as well, or the visitor does not see it.
void GarageWindow::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(QuestButtonParentField);
    visitor.Visit(QuestButtonTemplateField);
    for (auto& frame : GarageMergeQuestButtonFramesField) {
        visitor.Visit(frame);
    }
    visitor.Visit(GarageCameraRectMaskField);
    visitor.Visit(GarageCameraRenderTextureField);
    visitor.Visit(CarRestoredOverlayField);
    visitor.Visit(HideQuestListAnimationField);
    visitor.Visit(ScreenFlashAnimationField);
    visitor.Visit(CarProgressBarFrameField);
}

// Requires a game object with a MergeQuestService and throws otherwise. CarCollectionService is
// not demanded here; ShowLastRestoredCar does nothing without it.
GarageWindowController::GarageWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                               std::shared_ptr<GarageGameServices> game,
                                               std::shared_ptr<Services::Engine::ITransform> viewParent,
                                               float positionOffset)
    : MetaWindowController(std::move(dependencies), Platform::String(ViewId), std::move(viewParent), positionOffset),
      game_(std::move(game)) {
    // The test reads the member, since the parameter was moved from in the initializer list and is
    // null by now.
    if (!game_ || !game_->MergeQuestService) {
        throw Platform::ArgumentNullException("game");
    }
    // A loader supplied by the caller wins. The default is written into the shared game object, so
    // other holders of that object see it too. It captures the asset service and not the
    // controller, so it can be called after the controller is gone.
    if (!game_->LoadItemPictures) {
        game_->LoadItemPictures = [assets = Dependencies->AssetService](Platform::CancellationToken ct) {
            return LoadFactoryPictures(assets, ct);
        };
    }
}

std::shared_ptr<Engine::MergeQuestInfoPopupController> GarageWindowController::MergeQuestInfoPopupController() const {
    return GetLoadedViewController<Engine::MergeQuestInfoPopupController>(Platform::String(Engine::MergeQuestInfoPopupController::ViewId));
}

// The popup is created under the same ViewId that MergeQuestInfoPopupController() uses to find it,
// so the two must stay in step. The constructor has already made sure that LoadItemPictures is
// set.
ViewControllerList GarageWindowController::CreateSubViewControllers() {
    return {std::make_shared<Engine::MergeQuestInfoPopupController>(Dependencies, game_->MergeQuestService, game_->LoadItemPictures,
                                                            Platform::String(Engine::MergeQuestInfoPopupController::ViewId))};
}

// The base class goes first, then the world, the subscriptions and the buttons. The result of
// InstantiateGarage is not looked at: without a 3D garage the window still opens with its quest
// buttons and progress bar.
Platform::Task<bool> GarageWindowController::OnInstantiate(Platform::CancellationToken ct) {
    // shared_from_this yields a base pointer here, while Bind needs the controller's own type to
    // match the handler methods.
    auto keep = std::dynamic_pointer_cast<GarageWindowController>(shared_from_this());
    co_await MetaWindowController::OnInstantiate(ct);
    co_await InstantiateGarage(ct);
    // Both quest subscriptions are kept in questSubscriptions_, which is where OnUnload finds them
    // to dispose them.
    questSubscriptions_.push_back(game_->MergeQuestService->SubscribeToMergeQuestCompletedEvent(
        Listener<Models::MergeQuestCompleteData>::Bind(keep, &GarageWindowController::OnMergeQuestCompleted)));
    questSubscriptions_.push_back(game_->MergeQuestService->SubscribeToMergeQuestStatusEvent(
        Listener<Models::MergeQuestStatusData>::Bind(keep, &GarageWindowController::OnMergeQuestStatusEvent)));
    co_await WithCancel(InstantiateQuestFrames(ct), ct, Platform::String("OnInstantiate"));
    if (auto input = UIRoot()->InputModule()) {
        CameraOrbitSubscription = ViewExtensions::AddSubscriptionToView(
            *View, input->DragMovedEvent(),
            Listener<Models::Engine::DragData>::Bind(keep, &GarageWindowController::OnCameraOrbitDrag));
        // The window is not on screen yet, so drags stay off until OnShow enables the
        // subscription.
        CameraOrbitSubscription->Disable();
    }
    if (auto overlay = View->CarRestoredOverlay()) {
        // The overlay starts hidden whatever state the prefab was saved in.
        overlay->RealSceneObject()->SetActive(false);
        overlay->ConfirmButtons()->AddListener(
            ElementListener::Bind(this, &GarageWindowController::OnCompleteRestoreButtonClicked));
    }
    if (auto bar = View->CarProgressBarFrame()) {
        bar->CurrentQuestButton()->AddListener(
            ElementListener::Bind(this, &GarageWindowController::OnCurrentQuestButtonPressed));
    }
    co_return true;
}

// Returns false, with an error logged, when the scene cannot be made, whether the load threw or
// gave back nothing. garageWorld_ is set only after that check, so other methods see either a
// usable world or an empty reference.
Platform::Task<bool> GarageWindowController::InstantiateGarage(Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    Platform::Ref<Engine::GarageWorldController> world;
    try {
        world = co_await WithCancel(
            AssetService()->InstantiateSceneObject<Engine::GarageWorldController>(
                Platform::String(GarageWorldConstants::GarageAddressableName), ct),
            ct, Platform::String("InstantiateGarage"));
    } catch (const Platform::OperationCanceledException&) {
        // This handler has to stand before the general one, which would otherwise turn a cancelled
        // load into a failed garage and let the caller carry on.
        throw;
    } catch (const Platform::Exception&) {
        world = {};
    }
    if (!world) {
        LogError(Logger(), "Could not create garage", "InstantiateGarage");
        co_return false;
    }
    garageWorld_ = world;
    world->GetSceneObject().SetActive(true);
    if (auto texture = View->GarageCameraRenderTexture(); texture && world->GarageCamera) {
        // Camera and picture meet through the texture name. A texture without one gets the
        // fallback, and the camera then targets that; a texture already named keeps its name and
        // the camera takes it over.
        if (texture->TextureName.empty()) {
            texture->TextureName = GarageRenderTextureName;
        }
        world->GarageCamera->TargetTexture = texture->TextureName;
    }
    co_return true;
}

void GarageWindowController::OnUnload() {
    // The scene lives at the scene root, outside the view: it goes with the window, not with the game.
    if (garageWorld_) {
        Platform::Destroy(garageWorld_->SceneObjectRef());
    }
    // Emptied so that a handler still waiting on a task finds no world when it resumes and skips
    // its camera and model steps.
    garageWorld_ = {};
    for (auto& subscription : questSubscriptions_) {
        subscription->Dispose();
    }
    questSubscriptions_.clear();
    questButtonFrames_.clear();
    CameraOrbitSubscription = nullptr;
}

// The world is switched on before the quest is asked for. With an active quest its model is shown;
// with none, the last restored car takes its place. The progress bar is brought up to date in both
// cases.
Platform::Task<bool> GarageWindowController::OnShow(Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    if (CameraOrbitSubscription) {
        CameraOrbitSubscription->Enable();
    }
    if (garageWorld_) {
        garageWorld_->SetActive(true);
    }
    const Shared::Option<Models::MergeQuestModel> quest =
        co_await WithCancel(GetActiveQuest(ct), ct, Platform::String("OnShow"));
    if (quest.HasValue() && garageWorld_) {
        garageWorld_->ActivateRightCarModelFrame(quest.Value().Id());
    } else if (!quest.HasValue()) {
        co_await ShowLastRestoredCar(ct);
    }
    // This waits for the progress figure, not for the bar to finish moving.
    co_await UpdateCarProgressBar(ct);
    co_return true;
}

// Looks for a model with the car's id first. If there is none, the model on display stays as it
// is.
void GarageWindowController::ShowRestoredCar(const Platform::String& carId) {
    if (!garageWorld_) {
        return;
    }
    // A car's finished model is bound to the car's own id.
    const auto& models = garageWorld_->CarModelFramesField;
    const bool hasModel = std::any_of(models.begin(), models.end(),
                                      [&](const auto& model) { return model && model->QuestIdField == carId; });
    if (hasModel) {
        garageWorld_->ActivateRightCarModelFrame(carId);
    }
}

// Walks the models from the back and shows the first one that belongs to a fully restored car.
// With models q1, carA, q2, carB and only carA complete, carB is asked about and rejected, q2 is
// skipped as it is no car, and carA is shown. If no car qualifies, nothing changes.
Platform::Task<> GarageWindowController::ShowLastRestoredCar(Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    if (!garageWorld_ || !game_->CarCollectionService) {
        co_return;
    }
    // A copy, because the loop awaits: the window may unload in between and drop garageWorld_, and
    // the iterators must stay valid. ShowRestoredCar tests the world again for the same reason.
    const std::vector<Platform::Ref<CarModelFrame>> models = garageWorld_->CarModelFramesField;
    for (auto model = models.rbegin(); model != models.rend(); ++model) {
        if (!*model) {
            continue;
        }
        const Platform::String id = (*model)->QuestIdField;
        // The field also holds quest ids, for models of unfinished cars. Only an id with a car
        // configuration is worth the query below.
        if (!game_->CarCollectionService->GetCarConfiguration(id).HasValue()) {
            continue;
        }
        if (co_await WithCancel(game_->MergeQuestService->AreQuestsWithCarIdCompleted(id, ct), ct,
                                Platform::String("OnShow"))) {
            ShowRestoredCar(id);
            co_return;
        }
    }
}

// The world is just deactivated, so the next OnShow can bring it back without loading it again.
// Nothing here is awaited, hence the already finished task.
Platform::Task<bool> GarageWindowController::OnHide(Platform::CancellationToken) {
    if (CameraOrbitSubscription) {
        CameraOrbitSubscription->Disable();
    }
    if (garageWorld_) {
        garageWorld_->SetActive(false);
    }
    return Platform::FromResult(true);
}

// The first entry of the service's list counts as the active quest. An empty list gives None and a
// warning rather than an error, and the callers treat it as a normal case.
Platform::Task<Shared::Option<Models::MergeQuestModel>> GarageWindowController::GetActiveQuest(
    Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    const Platform::List<Models::MergeQuestModel> active = co_await WithCancel(
        game_->MergeQuestService->GetActiveMergeQuests(ct), ct, Platform::String("GetActiveQuest"));
    if (active.empty()) {
        LogWarning(Logger(), "No active quests", "GetActiveQuest");
        co_return Shared::Option<Models::MergeQuestModel>::None();
    }
    co_return Shared::Option<Models::MergeQuestModel>(active[0]);
}

// Adds buttons only for active quests that have none yet, so it can run again when new quests
// appear. With a button for quest a and the active quests a and b, just b gets a new one. Buttons
// of quests no longer active are not removed here.
Platform::Task<bool> GarageWindowController::InstantiateQuestFrames(Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    const Platform::List<Models::MergeQuestModel> active = co_await WithCancel(
        game_->MergeQuestService->GetActiveMergeQuests(ct), ct, Platform::String("InstantiateQuestFrames"));
    const Platform::List<Platform::String> completable = co_await WithCancel(
        game_->MergeQuestService->GetCompletableActiveQuests(ct), ct, Platform::String("InstantiateQuestFrames"));
    // The view can disappear during the two awaits above, and everything below needs it.
    if (!View) {
        co_return false;
    }
    std::vector<Models::MergeQuestModel> missing;
    for (const Models::MergeQuestModel& quest : active) {
        const bool hasFrame = std::any_of(questButtonFrames_.begin(), questButtonFrames_.end(), [&](const auto& frame) {
            return frame && frame->Id() == quest.Id();
        });
        if (!hasFrame) {
            missing.push_back(quest);
        }
    }
    for (const Models::MergeQuestModel& quest : missing) {
        ViewRef<IGarageMergeQuestButtonFrame> copy = View->QuestButtonTemplate()->CreateCopy(View->QuestButtonParent());
        // Activated explicitly, so the copy is visible even if the template itself is kept
        // inactive.
        copy->RealSceneObject()->SetActive(true);
        const bool isCompletable = std::find(completable.begin(), completable.end(), quest.Id()) != completable.end();
        View->GarageMergeQuestButtonFrames()->Add(copy);
        SetupQuestFrame(copy, quest, isCompletable, ct);
        questButtonFrames_.push_back(copy);
    }
    co_return true;
}

// Gives the frame the quest's id, which is what InstantiateQuestFrames and OnMergeQuestStatusEvent
// compare against later. The badge set here is the starting state; status events change it from
// then on.
void GarageWindowController::SetupQuestFrame(ViewRef<IGarageMergeQuestButtonFrame> frame,
                                             const Models::MergeQuestModel& quest, bool isCompletable,
                                             Platform::CancellationToken ct) {
    frame->SetId(quest.Id());
    frame->RealSceneObject()->SetName(quest.Id().Value());
    frame->Button()->AddListener(ElementListener::Bind(this, &GarageWindowController::OnQuestButtonPressed));
    if (auto notifier = frame->NotifierImage()) {
        if (isCompletable) {
            notifier->ShowAndAnimate(ct);
        } else {
            notifier->Hide();
        }
    }
}

// Treats CompletableIds as the complete list, not as a change to it. With buttons a and b and a
// list holding just b, b's badge is shown and a's is hidden; an empty list hides both. Frames
// without a notifier are passed over.
Platform::Task<bool> GarageWindowController::OnMergeQuestStatusEvent(Models::MergeQuestStatusData status,
                                                                    Platform::CancellationToken ct) {
    for (const auto& frame : questButtonFrames_) {
        if (!frame) {
            continue;
        }
        auto notifier = frame->NotifierImage();
        if (!notifier) {
            continue;
        }
        const auto& ids = status.CompletableIds;
        if (std::find(ids.begin(), ids.end(), frame->Id()) != ids.end()) {
            notifier->ShowAndAnimate(ct);
        } else {
            notifier->Hide();
        }
    }
    return Platform::FromResult(true);
}

// Moves the camera to the quest before the popup opens and waits for the player's answer. The
// camera stays there only after a confirm whose completion succeeded; a decline, a refused
// completion or an exception sends it back. The result reports the confirm itself, so it is true
// even when the completion was refused.
Platform::Task<bool> GarageWindowController::OnQuestButtonPressed(Platform::String questId, Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    const Models::MergeQuestConfiguration configuration = game_->MergeQuestService->GetConfiguration(questId);
    if (garageWorld_) {
        garageWorld_->SetQuestCamera(true, configuration.GarageCameraPosition);
    }
    auto popup = MergeQuestInfoPopupController();
    bool confirmed = false;
    try {
        confirmed = co_await WithCancel(popup->ShowAndWaitForConfirmation(MergeQuestInfoContent(configuration), ct), ct,
                                        Platform::String("OnQuestButtonPressed"));
    } catch (...) {
        // Cancellation comes through here too. The camera is returned before the exception goes
        // on, since the code after the try block is then not reached.
        if (garageWorld_) {
            garageWorld_->SetQuestCamera(false, nullptr);
        }
        throw;
    }
    // Only a completion hands the camera to the completed sequence; a confirm whose completion was
    // refused would leave it at the quest position for good.
    if ((!confirmed || !popup->LastCompletionSucceeded()) && garageWorld_) {
        garageWorld_->SetQuestCamera(false, nullptr);
    }
    co_return confirmed;
}

// Opens the quest that GetActiveQuest picks, the same choice OnShow makes for the car model, and
// then takes the same path as a press on that quest's own button. Without an active quest the
// answer is false.
Platform::Task<bool> GarageWindowController::OnCurrentQuestButtonPressed(Platform::String, Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    const Shared::Option<Models::MergeQuestModel> quest =
        co_await WithCancel(GetActiveQuest(ct), ct, Platform::String("OnCurrentQuestButtonPressed"));
    if (!quest.HasValue()) {
        co_return false;
    }
    co_return co_await OnQuestButtonPressed(quest.Value().Id(), ct);
}

Platform::Task<bool> GarageWindowController::OnCompleteRestoreButtonClicked(Platform::String, Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    // The overlay's Hide is passed in as the additional task, so this waits until both the overlay
    // is gone and the header, footer, quest list and bar are back.
    co_await ShowUI(ct, View->CarRestoredOverlay()->Hide(ct));
    if (garageWorld_) {
        garageWorld_->CarCompletedCameraFocusActive = false;
    }
    if (const auto footer = footer_.lock()) {
        co_await footer->PressFooterButton(Platform::String(MetaWindowIds::CarCollection), ct);
    }
    // The quest is asked for again at this point, and the model is swapped after the footer press
    // has finished. Without an active quest the restored car stays on display.
    const Shared::Option<Models::MergeQuestModel> quest =
        co_await WithCancel(GetActiveQuest(ct), ct, Platform::String("OnCompleteRestoreButtonClicked"));
    if (quest.HasValue() && garageWorld_) {
        garageWorld_->ActivateRightCarModelFrame(quest.Value().Id());
    }
    co_return true;
}

Platform::Task<bool> GarageWindowController::OnCameraOrbitDrag(Models::Engine::DragData drag, Platform::CancellationToken) {
    // The subscription is off while the window is hidden; the shown check also covers a drag that
    // arrives in the frame the window hides.
    if (garageWorld_ && IsShown()) {
        garageWorld_->SetDragInput(drag);
    }
    return Platform::FromResult(true);
}

Platform::Task<bool> GarageWindowController::UpdateCarProgressBar(Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    const Platform::String caller("UpdateCarProgressBar");
    const Platform::List<Models::MergeQuestModel> active =
        co_await WithCancel(game_->MergeQuestService->GetActiveMergeQuests(ct), ct, caller);
    // With every quest done the last car is finished: the bar is full and there is no quest for
    // its button to open.
    const bool allDone = active.empty();
    // With no active quests the service is not asked for progress at all.
    const float progress =
        allDone ? 1.0f : co_await WithCancel(game_->MergeQuestService->GetCurrentCarProgress(ct), ct, caller);
    // Tested after the awaits, during which the view may have gone.
    if (View && View->CarProgressBarFrame()) {
        ViewRef<ICarProgressBarFrame> bar = View->CarProgressBarFrame();
        if (ViewRef<IButtonElement> button = bar->CurrentQuestButton()) {
            button->RealSceneObject()->SetActive(!allDone);
        }
        // Deliberately not awaited: the bar takes SliderAnimationSeconds, 0.6 s, to reach its
        // value, and waiting would hold up OnShow for that long.
        Platform::Task<bool> moving = bar->SetValue(progress, false, ct);
        (void)moving;
    }
    co_return true;
}

// Runs the hide steps and the caller's additional task together and answers true only if all of
// them do. A missing header, footer or list animation is replaced by a finished true, so it cannot
// spoil the result: with no footer and a fade that returns false, the answer is false because of
// the fade alone.
Platform::Task<bool> GarageWindowController::HideUI(Platform::CancellationToken ct, Platform::Task<bool> additional) {
    auto keep = shared_from_this();
    const Platform::String caller("HideUI");
    std::vector<Platform::Task<bool>> runs;
    const auto header = header_.lock();
    const auto footer = footer_.lock();
    // header_ and footer_ are weak references. The locked pointers are held in locals, so both
    // objects stay alive until the joined tasks are done.
    runs.push_back(header ? WithCancel(header->HideHeader(ct), ct, caller) : Platform::FromResult(true));
    runs.push_back(footer ? WithCancel(footer->HideFooter(ct), ct, caller) : Platform::FromResult(true));
    runs.push_back(View->HideQuestListAnimation() ? WithCancel(View->HideQuestListAnimation()->Animate(ct), ct, caller)
                                                  : Platform::FromResult(true));
    runs.push_back(WithCancel(View->CarProgressBarFrame()->FadeOut(ct), ct, caller));
    runs.push_back(std::move(additional));
    const std::vector<bool> results =
        co_await WithCancel(Shared::TaskExtension::WhenAll(ct, std::move(runs)), ct, caller);
    co_return std::all_of(results.begin(), results.end(), [](bool ok) { return ok; });
}

// Counterpart of HideUI with the same joining and the same result rule. A step added to one
// usually needs its opposite in the other.
Platform::Task<bool> GarageWindowController::ShowUI(Platform::CancellationToken ct, Platform::Task<bool> additional) {
    auto keep = shared_from_this();
    const Platform::String caller("ShowUI");
    std::vector<Platform::Task<bool>> runs;
    const auto header = header_.lock();
    const auto footer = footer_.lock();
    runs.push_back(header ? WithCancel(header->ShowHeader(ct), ct, caller) : Platform::FromResult(true));
    runs.push_back(footer ? WithCancel(footer->ShowFooter(ct), ct, caller) : Platform::FromResult(true));
    // The list has no show animation of its own: the hide animation is played backwards.
    runs.push_back(View->HideQuestListAnimation()
                       ? WithCancel(View->HideQuestListAnimation()->AnimateInverse(ct), ct, caller)
                       : Platform::FromResult(true));
    runs.push_back(WithCancel(View->CarProgressBarFrame()->FadeIn(ct), ct, caller));
    runs.push_back(std::move(additional));
    const std::vector<bool> results =
        co_await WithCancel(Shared::TaskExtension::WhenAll(ct, std::move(runs)), ct, caller);
    co_return std::all_of(results.begin(), results.end(), [](bool ok) { return ok; });
}

// The id must belong to a quest that already has a button, because the looked-up frame is used
// directly. It works by quest id since SetupQuestFrame makes that the frame's id.
Platform::Ref<Platform::SceneObject> GarageWindowController::GetQuestPopupButton(const Platform::String& questId) const {
    return View->GarageMergeQuestButtonFrames()->Get(questId)->RealSceneObject();
}

// Needs the popup controller to be loaded, as does GetQuestPopupFrame below.
Platform::Ref<Platform::SceneObject> GarageWindowController::GetQuestConfirmButton() const {
    return MergeQuestInfoPopupController()->GetConfirmButton();
}

Platform::Ref<Platform::SceneObject> GarageWindowController::GetQuestPopupFrame() const {
    return MergeQuestInfoPopupController()->GetContentFrame();
}

// Gives an empty reference when the view has no camera mask, so callers have to test the result.
Platform::Ref<Platform::SceneObject> GarageWindowController::GetViewSceneObject() const {
    return View->GarageCameraRectMask() ? View->GarageCameraRectMask()->SceneObjectRef() : Platform::Ref<Platform::SceneObject>();
}

}  // namespace Korvel::Views::Engine
