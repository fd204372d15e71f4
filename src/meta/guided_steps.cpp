/*
 * Coroutines that lead the player through single tutorial steps. A typical step looks up its
 * target, fills a Guide with the objects that stay touchable, a function that starts the pointer
 * gesture and a test for the end, and awaits RunGuide. RunGuide raises the blocker, repeats the
 * gesture and polls the test once a frame; when it holds, the blocker is lowered and the step is
 * reported. A step whose target is missing either logs and returns, or throws, before any guide
 * runs. WaitForPopup uses the blocker directly, without a Guide or a pointer.
 */
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "meta/ftue_tutorial.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/frame_scheduler.h"
#include "views/i_ui_root.h"

namespace Korvel::Views::Engine {

using Shared::TaskExtension::WithCancel;
using Platform::Ref;
using Platform::SceneObject;
using Step = FtueStepValue;

namespace {

// Pointer angles in degrees; PlacePointer applies them around the z axis, so the pointer turns
// within the screen plane.
constexpr float BoardRotation = 65;
constexpr float NavigationRotation = -80;
// Offset in world units added to the point on the target. A drag adds it to both ends, so the path
// is shifted but keeps its length and direction.
const Platform::Vector3 BoardCorrection(0.25f, 0.25f, 0);

// Where the pointer goes on an object: the centre of its rect as drawn.
Platform::Vector3 PointOf(const Ref<SceneObject>& object) {
    // A rect's position is its pivot, which is the centre only when the pivot is centred, so the
    // centre is taken as the midpoint of two opposite corners. Corners at (0, 0) and (4, 2) give
    // (2, 1).
    if (const auto* rect = dynamic_cast<const Platform::RectTransform*>(&object->GetTransform())) {
        Platform::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }
    return object->GetTransform().Position();
}

// Gives an empty reference for a missing object and for one without a parent. In a Touchable list
// such an entry is harmless: Enable passes over empty items.
Ref<SceneObject> ParentOf(const Ref<SceneObject>& object) {
    SceneObject* parent = object ? object->Parent() : nullptr;
    return parent != nullptr ? parent->GetTransform().SceneObjectRef() : Ref<SceneObject>();
}

// A missing parent counts as having no children. The end tests rely on this: it reads as "no popup
// open" in the popup steps and as a changed count in GuidedHolderCollection.
int ChildCount(const Ref<Platform::Transform>& parent) { return parent ? parent->ChildCount() : 0; }

Platform::Task<> Seconds(double seconds, Platform::CancellationToken ct) {
    // Zero or a negative delay completes at once, without suspending and without looking at the
    // token.
    if (seconds > 0) {
        co_await Platform::Delay(Platform::TimeSpan::FromSeconds(seconds), ct);
    }
}

}  // namespace

// The target's position is read on each call, so when RunGuide restarts the gesture the pointer
// starts from where the object is by then.
Platform::Task<> FtueTutorial::TapGesture(Ref<SceneObject> target, std::shared_ptr<Guide> guide,
                                          Platform::CancellationToken ct) {
    return Blocker()->TapGuideAnimation(PointOf(target) + guide->Correction, guide->Rotation, ct);
}

// Both end points are fixed when the gesture starts; an object that moves during the drag is
// followed only from the next restart.
Platform::Task<> FtueTutorial::DragGesture(Ref<SceneObject> from, Ref<SceneObject> to, std::shared_ptr<Guide> guide,
                                           Platform::CancellationToken ct) {
    return Blocker()->DragGuideAnimation(PointOf(from) + guide->Correction, PointOf(to) + guide->Correction,
                                         guide->Rotation, ct);
}

// The loop shared by the guided steps. The guide parameter lives in this coroutine's frame, which
// keeps the Guide alive for the weak pointers its own callbacks hold.
Platform::Task<> FtueTutorial::RunGuide(Step step, std::shared_ptr<Guide> guide, Platform::CancellationToken ct) {
    // Keeps the tutorial alive across the suspensions; the guide callbacks capture a plain this
    // and depend on it.
    auto self = shared_from_this();
    const auto blocker = Blocker();
    // The content has to be set before Enable, which reads from it the objects to lift and the
    // character to show.
    blocker->SetContent(InputBlockerContent(guide->Touchable, step));
    // The first delay passes before the blocker rises, the second between the raised blocker and
    // the pointer. With 0.5 and 1, Enable is called after half a second and the pointer starts one
    // second after Enable has completed.
    co_await Seconds(guide->PreBlockerDelaySeconds, ct);
    co_await WithCancel(blocker->Enable(guide->Fade, ct), ct, Platform::String("RunGuide"));
    co_await Seconds(guide->DelaySeconds, ct);

    Platform::CancellationTokenSource animation;
    // The gesture stops on either signal: the end of the step, through animation, or the caller's
    // cancellation, through ct.
    const Platform::CancellationTokenSource linked =
        Platform::CancellationTokenSource::CreateLinkedTokenSource({animation.Token(), ct});
    // The pointer starts before Done is asked for the first time. Steps that note a starting count
    // inside StartPointer depend on this order.
    Platform::Task<> pointer = guide->StartPointer(linked.Token());
    while (true) {
        if (guide->Done()) {
            // The gesture is cancelled first, and the image is then switched off separately,
            // because a cancelled gesture leaves the pointer visible. The step is reported only
            // after the blocker is down.
            animation.Cancel();
            blocker->DisableDragGuideImage();
            co_await WithCancel(blocker->Disable(ct), ct, Platform::String("RunGuide"));
            // A step guided again after the player stepped aside has no report of its own.
            if (step != Step::None) {
                FtueStepCompleted(step);
            }
            co_return;
        }
        // A gesture plays once, so a finished one is started again until the step is done. One
        // that failed also counts as finished, since the controller logs the error and completes
        // the task.
        if (pointer.IsCompleted()) {
            pointer = guide->StartPointer(linked.Token());
        }
        co_await Platform::NextFrame();
        // Cancellation leaves the loop by exception, so a cancelled step is not reported as
        // completed.
        ct.ThrowIfCancellationRequested();
    }
}

// Takes the first two free items with this id and passes on their board positions; GuidedMerge
// looks the frames up again from those.
Platform::Task<> FtueTutorial::GuidedMergeNonCobwebbed(Step step, Platform::String itemConfigurationId,
                                                       Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const auto frames = Screens()->GetNonCobWebbedMergeItemFrames(itemConfigurationId);
    // A merge needs two items. With none or one the step ends here with a log entry: the blocker
    // is not raised and the step is not reported.
    if (frames.size() < 2) {
        LogError("Can not find viable merge items for guided merge, id " + itemConfigurationId.Value(),
                 "GuidedMergeNonCobwebbed");
        co_return;
    }
    co_await GuidedMerge(step, frames[0]->Model().BoardPosition, frames[1]->Model().BoardPosition, ct);
}

// The free item is passed first and the cobwebbed one second, because GuidedMerge drags from the
// first position to the second.
Platform::Task<> FtueTutorial::GuidedMergeCobwebbed(Step step, Platform::String itemConfigurationId,
                                                    Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const auto free = Screens()->GetNonCobWebbedMergeItemFrames(itemConfigurationId);
    const auto webbed = Screens()->GetCobWebbedMergeItemFrames(itemConfigurationId);
    // The two lists are checked separately so that the log tells which half of the pair was
    // missing.
    if (free.empty()) {
        LogError("Can not find viable merge items for cobwebbed guided merge,no non-cobwebbed found id " +
                     itemConfigurationId.Value(),
                 "GuidedMergeCobwebbed");
        co_return;
    }
    if (webbed.empty()) {
        LogError("Can not find viable merge items for cobwebbed guided merge, no cobwebbed found id " +
                     itemConfigurationId.Value(),
                 "GuidedMergeCobwebbed");
        co_return;
    }
    co_await GuidedMerge(step, free[0]->Model().BoardPosition, webbed[0]->Model().BoardPosition, ct);
}

Platform::Task<> FtueTutorial::GuidedMerge(Step step, Services::BoardPosition position1,
                                           Services::BoardPosition position2, Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const auto item1 = Screens()->GetMergeItemFrame(position1);
    const auto item2 = Screens()->GetMergeItemFrame(position2);
    // Unlike the lookups by id, a position without a frame or scene object is treated as an error
    // and thrown to the caller.
    if (!item1 || !item2 || !item1->RealSceneObject() || !item2->RealSceneObject()) {
        throw Platform::NullReferenceException("No merge item frame for the guided merge.");
    }
    const Ref<SceneObject> object1 = item1->RealSceneObject();
    const Ref<SceneObject> object2 = item2->RealSceneObject();
    auto guide = std::make_shared<Guide>();
    // The item's parent is lifted rather than the item itself, so everything under that parent
    // rises above the blocker together.
    guide->Touchable = {ParentOf(object1)};
    guide->Rotation = BoardRotation;
    guide->Correction = BoardCorrection;
    // The Guide owns this callback, so capturing it by shared pointer would form a cycle and it
    // would never be freed. The lock succeeds while RunGuide holds the Guide.
    std::weak_ptr<Guide> weakGuide = guide;
    guide->StartPointer = [this, object1, object2, weakGuide](Platform::CancellationToken token) {
        return DragGesture(object1, object2, weakGuide.lock(), token);
    };
    // The reference tests false once its object is destroyed, so the step ends when the dragged
    // item is gone from the scene.
    guide->Done = [object1] { return !object1; };
    co_await RunGuide(step, guide, ct);
}

// Guides the player towards an item that is not on the board yet, by pointing at a pair to merge
// or, failing that, at a creator to tap.
Platform::Task<> FtueTutorial::GuidedItemConstruction(Step step, Platform::String chainConfigurationId,
                                                      Platform::String itemConfigurationId,
                                                      Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const auto screens = Screens();
    auto guide = std::make_shared<Guide>();
    guide->Touchable = {ParentOf(screens->GetMergeItemParent())};
    guide->Rotation = BoardRotation;
    guide->Correction = BoardCorrection;
    std::weak_ptr<Guide> weakGuide = guide;
    // The pair or the creator is chosen again on every restart: the board changes under the player.
    auto pointAtSomething = [this, chainConfigurationId, weakGuide](Platform::CancellationToken token,
                                                                   bool& found) -> Platform::Task<> {
        const auto board = Screens();
        FtueBoardItem first, second, creator;
        found = true;
        // A pair of the chain is preferred; the creator is looked up only when no pair exists.
        if (board->GetMergePairOfChainType(chainConfigurationId, first, second)) {
            return DragGesture(first->RealSceneObject(), second->RealSceneObject(), weakGuide.lock(), token);
        }
        if (board->GetSpawnerItem(creator)) {
            return TapGesture(creator->RealSceneObject(), weakGuide.lock(), token);
        }
        found = false;
        // With nothing to point at the task is already complete, so RunGuide asks again on the
        // next frame and picks up a pair or creator as soon as one appears.
        return Platform::CompletedTask();
    };
    guide->StartPointer = [pointAtSomething](Platform::CancellationToken token) {
        bool found = false;
        return pointAtSomething(token, found);
    };
    // Ends as soon as the wanted item is on the board, at the first check if it was there already.
    // The screens are held weakly; once they are gone the test stays false and only cancellation
    // ends the step.
    guide->Done = [screens = std::weak_ptr<IFtueScreens>(screens), itemConfigurationId] {
        const auto board = screens.lock();
        return board && board->HasMergeItemFrameFromConfigurationId(itemConfigurationId);
    };
    FtueBoardItem first, second, creator;
    // Checked once before guiding starts; a board that runs out later is handled by the restarts
    // above.
    if (!screens->GetMergePairOfChainType(chainConfigurationId, first, second) && !screens->GetSpawnerItem(creator)) {
        // Nothing to build with: the step ends, and the next step's content takes the blocker over.
        const auto blocker = Blocker();
        blocker->SetContent(InputBlockerContent(guide->Touchable, step));
        // The blocker stays up on return and this step is not reported. The next Enable puts back
        // what was lifted here before it lifts its own objects.
        co_await WithCancel(blocker->Enable(guide->Fade, ct), ct, Platform::String("GuidedItemConstruction"));
        co_return;
    }
    co_await RunGuide(step, guide, ct);
}

// Points at the footer button of a window and ends when that window is the active one.
Platform::Task<> FtueTutorial::GuidedNavigation(Step step, double delaySeconds, double preBlockerDelaySeconds,
                                                Platform::String windowId, Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const auto screens = Screens();
    Ref<SceneObject> button;
    for (const auto& footerButton : screens->FooterButtons()) {
        if (footerButton.Id == windowId) {
            button = footerButton.SceneObject;
            break;
        }
    }
    // Covers both an id that no footer button has and a matching entry whose scene object is
    // empty.
    if (!button) {
        throw Platform::InvalidOperationException("Sequence contains no matching element");
    }
    auto guide = std::make_shared<Guide>();
    guide->Touchable = {button};
    guide->Fade = true;
    guide->PreBlockerDelaySeconds = preBlockerDelaySeconds;
    guide->DelaySeconds = delaySeconds;
    guide->Rotation = NavigationRotation;
    std::weak_ptr<Guide> weakGuide = guide;
    guide->StartPointer = [this, button, weakGuide](Platform::CancellationToken token) {
        return TapGesture(button, weakGuide.lock(), token);
    };
    // Compares the active window, not the tap itself, so reaching the window in some other way
    // also ends the step.
    guide->Done = [screens = std::weak_ptr<IFtueScreens>(screens), windowId] {
        const auto menu = screens.lock();
        return menu && menu->ActiveWindowId() == windowId;
    };
    co_await RunGuide(step, guide, ct);
}

// Rotation, correction and the delay before the blocker keep the Guide's defaults.
Platform::Task<> FtueTutorial::GuidedPopupOpen(Step step, double delaySeconds, Ref<SceneObject> button,
                                               Platform::CancellationToken ct) {
    auto self = shared_from_this();
    if (!button) {
        throw Platform::NullReferenceException("No button to open the popup with.");
    }
    auto guide = std::make_shared<Guide>();
    guide->Touchable = {button};
    guide->Fade = true;
    guide->DelaySeconds = delaySeconds;
    std::weak_ptr<Guide> weakGuide = guide;
    guide->StartPointer = [this, button, weakGuide](Platform::CancellationToken token) {
        return TapGesture(button, weakGuide.lock(), token);
    };
    // Any child under the popup parent will do, not one particular popup; if one is already open,
    // the step ends at the first check after its delay.
    guide->Done = [parent = PopupsParent()] { return ChildCount(parent) >= 1; };
    co_await RunGuide(step, guide, ct);
}

Platform::Task<> FtueTutorial::GuidedPopupClose(Step step, double delaySeconds, Ref<SceneObject> confirmButton,
                                                Ref<SceneObject> popupFrame, Platform::CancellationToken ct) {
    auto self = shared_from_this();
    if (!confirmButton) {
        throw Platform::NullReferenceException("No confirm button to close the popup with.");
    }
    auto guide = std::make_shared<Guide>();
    // The order matters: Enable gives later entries a higher sorting order. The popup frame gets
    // 32762 and the button 32763, so the button stays on top of the frame.
    guide->Touchable = {popupFrame, confirmButton};
    guide->Fade = true;
    guide->DelaySeconds = delaySeconds;
    std::weak_ptr<Guide> weakGuide = guide;
    guide->StartPointer = [this, confirmButton, weakGuide](Platform::CancellationToken token) {
        return TapGesture(confirmButton, weakGuide.lock(), token);
    };
    // All popups have to be gone: with two open, closing one leaves a count of 1 and the guide
    // goes on.
    guide->Done = [parent = PopupsParent()] { return ChildCount(parent) == 0; };
    co_await RunGuide(step, guide, ct);
}

// Detects the collection indirectly, by a change in the number of children beside the item.
Platform::Task<> FtueTutorial::GuidedHolderCollection(Step step, double delaySeconds, Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const Ref<SceneObject> item = Screens()->GetFirstHolderItemSceneObject();
    if (!item) {
        throw Platform::NullReferenceException("No item in the holder to collect.");
    }
    auto guide = std::make_shared<Guide>();
    guide->Touchable = {item};
    guide->Fade = true;
    guide->DelaySeconds = delaySeconds;
    guide->Rotation = BoardRotation;
    guide->Correction = BoardCorrection;
    // The parent and its child count when the pointer first starts; any change completes the step.
    struct Noted {
        Ref<Platform::Transform> Parent;
        // Below zero means not noted yet, which a real child count can never be.
        int Count = -1;
    };
    auto noted = std::make_shared<Noted>();
    std::weak_ptr<Guide> weakGuide = guide;
    guide->StartPointer = [this, item, noted, weakGuide](Platform::CancellationToken token) {
        // Noted only once, so a restarted gesture does not move the baseline. Since this runs
        // after the delays, changes made during them are not counted.
        if (noted->Count < 0 && item && item->Parent() != nullptr) {
            // The parent is remembered on its own because the item may be gone by the time the
            // count is compared.
            noted->Parent = item->Parent()->TransformRef();
            noted->Count = noted->Parent->ChildCount();
        }
        return item ? TapGesture(item, weakGuide.lock(), token) : Platform::CompletedTask();
    };
    // With 3 children noted, 2 or 4 ends the step. A destroyed parent ends it too: it counts as 0,
    // while the noted count includes the item and is at least 1.
    guide->Done = [noted] { return noted->Count >= 0 && ChildCount(noted->Parent) != noted->Count; };
    co_await RunGuide(step, guide, ct);
}

// Has the player tap the first free creator with this id until it has given out count items.
Platform::Task<> FtueTutorial::GuidedSpawn(Step step, Platform::String itemConfigurationId, int32_t count,
                                           Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const auto creators = Screens()->GetNonCobWebbedMergeItemFrames(itemConfigurationId);
    if (creators.empty()) {
        LogError("Can not find viable merge items for guided spawn, id " + itemConfigurationId.Value(),
                 "GuidedSpawn");
        co_return;
    }
    const FtueBoardItem creator = creators.front();
    const Ref<SceneObject> object = creator->RealSceneObject();
    auto guide = std::make_shared<Guide>();
    guide->Touchable = {ParentOf(object)};
    guide->Rotation = BoardRotation;
    guide->Correction = BoardCorrection;
    // Shared by both callbacks: StartPointer stores the creator's initial number of items, Done
    // compares against it. -1 means not noted yet.
    auto noted = std::make_shared<int>(-1);
    std::weak_ptr<Guide> weakGuide = guide;
    guide->StartPointer = [this, creator, object, noted, weakGuide](Platform::CancellationToken token) {
        if (*noted < 0) {
            *noted = static_cast<int>(creator->Model().ContainsItemIds.size());
        }
        return object ? TapGesture(object, weakGuide.lock(), token) : Platform::CompletedTask();
    };
    // A creator that gave its last item may leave the board: that counts as spawned too.
    guide->Done = [creator, object, noted, count] {
        // With 10 items noted and a count of 3, the step ends at 7 or fewer. The object is tested
        // first, so the model is not read once the object is gone.
        return *noted >= 0 && (!object || static_cast<int>(creator->Model().ContainsItemIds.size()) <= *noted - count);
    };
    co_await RunGuide(step, guide, ct);
}

// Points at the first free item with this id and ends when the board has no frame with that id
// left.
Platform::Task<> FtueTutorial::GuidedItemCollection(Step step, Platform::String itemConfigurationId,
                                                    Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const auto screens = Screens();
    const auto items = screens->GetNonCobWebbedMergeItemFrames(itemConfigurationId);
    if (items.empty()) {
        LogError("Can not find viable merge items for guided item collection, id " + itemConfigurationId.Value(),
                 "GuidedItemCollection");
        co_return;
    }
    const Ref<SceneObject> object = items.front()->RealSceneObject();
    auto guide = std::make_shared<Guide>();
    guide->Touchable = {ParentOf(object)};
    guide->Rotation = BoardRotation;
    guide->Correction = BoardCorrection;
    std::weak_ptr<Guide> weakGuide = guide;
    guide->StartPointer = [this, object, weakGuide](Platform::CancellationToken token) {
        return object ? TapGesture(object, weakGuide.lock(), token) : Platform::CompletedTask();
    };
    // The test goes by id, not by the object pointed at: while another frame with the same id
    // remains, the step continues. Expired screens do not count as collected.
    guide->Done = [screens = std::weak_ptr<IFtueScreens>(screens), itemConfigurationId] {
        const auto board = screens.lock();
        return board && !board->HasMergeItemFrameFromConfigurationId(itemConfigurationId);
    };
    co_await RunGuide(step, guide, ct);
}

Platform::Task<> FtueTutorial::WaitForPopup(Step step, Platform::String popupId, Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const auto blocker = Blocker();
    // An empty list lifts nothing, so no object is touchable above the blocker during the wait;
    // the step still selects the character to show.
    blocker->SetContent(InputBlockerContent({}, step));
    co_await WithCancel(blocker->Enable(true, ct), ct, Platform::String("WaitForPopup"));
    const Ref<Platform::Transform> parent = PopupsParent();
    // Capturing by reference is fine here: the lambda lives in the same coroutine frame as the
    // parameter and the local it refers to.
    auto shown = [&parent, &popupId] {
        for (int i = 0; i < ChildCount(parent); ++i) {
            // Matches names that begin with the id, so "Shop" finds "Shop(Clone)" but also
            // "ShopInfo".
            if (parent->GetChild(i)->GetSceneObject().Name().rfind(popupId.Value(), 0) == 0) {
                return true;
            }
        }
        return false;
    };
    // Cancellation ends the loop without throwing, so Disable is still called. The step is not
    // reported here in either case.
    while (!shown() && !ct.IsCancellationRequested()) {
        co_await Platform::NextFrame();
    }
    co_await blocker->Disable(ct);
}

}  // namespace Korvel::Views::Engine
