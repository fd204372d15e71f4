/*
 * Lays out the merge board and drives its frames: it turns a board area into tile positions, plays
 * item animations and particles, and translates taps and drags into calls on replaceable
 * callbacks. An item decides nothing about the game itself; it awaits a callback such as TryMerge
 * or TryMove, and the boolean answer steers what it does next. Prefab loading fills the reference
 * fields, OnCreated then wires input and cancellation, Update keeps looping effects alive, and
 * OnDestroy cancels what is still running. Most references may be absent, in which case the
 * matching effect is skipped and usually counts as a success.
 */
#include "merge/merge_board_frames.h"

#include "merge/merge_board_controller.h"

#include <string>

#include "content/component_wrappers.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "platform/engine/prefab_reader.h"
#include "platform/runtime/format.h"
#include "views/game_view.h"
#include "views/layout_helpers.h"
#include "views/prefab_read_helpers.h"

namespace Korvel::Views::Engine {

namespace {

using Shared::TaskExtension::WithCancel;
namespace Log = Services::KorvelLoggerExtensions;

// Widens the rect reference to a plain Transform reference first, because that is what is handed
// to the wrapper's constructor.
std::shared_ptr<Services::Engine::IRectTransform> WrapRect(const Platform::Ref<Platform::RectTransform>& rect) {
    return std::make_shared<Services::Engine::EngineRectTransformWrapper>(Platform::Ref<Platform::Transform>(rect));
}

}  // namespace

// ------------------------------------------------------------------ layout

MergeBoardViewData::MergeBoardViewData(Services::Engine::IRectTransform& parent,
                                       const Models::MergeBoardConfigurationModel& configuration)
    : MergeBoardViewData(parent.Width(), parent.Height(), configuration) {}

// Fits a grid of square tiles into the area and centres it. For 700 by 900 with 7 columns and 8
// rows, the candidates are 100 and 112.5, so tiles are 100 wide, the X offset is 0 and the Y
// offset is (900 - 800) / 2 = 50. Width and Height of the configuration must be positive, since
// both become divisors.
MergeBoardViewData::MergeBoardViewData(float width, float height,
                                       const Models::MergeBoardConfigurationModel& configuration) {
    const float columns = static_cast<float>(configuration.Width);
    const float rows = static_cast<float>(configuration.Height);
    const float byWidth = width / columns;
    const float byHeight = height / rows;
    // The smaller candidate wins so that the grid fits in both directions; the larger one would
    // push it past the edge of the tighter side.
    SquareTileSize = byWidth < byHeight ? byWidth : byHeight;
    // Whatever the tiles leave over is split evenly between the two sides. One of the two offsets
    // comes out as zero, apart from rounding, because the tile size fills the tighter direction.
    TilePositionOffsetX = (width - SquareTileSize * columns) * 0.5f;
    TilePositionOffsetY = (height - SquareTileSize * rows) * 0.5f;
    DeltaSize = Platform::Vector2(SquareTileSize, SquareTileSize);
}

// Board positions count from 1 while offsets count from 0, hence the subtraction. With tiles of
// 100 and offsets of 0 and 50, position (1, 1) gives (0, 50) and position (3, 2) gives (200, 150).
// Nothing clamps the input, so a position outside the board yields a point outside the grid.
Platform::Vector2 MergeBoardViewData::CalculateTilePosition(Services::BoardPosition boardPosition) const {
    const int32_t column = boardPosition.X - 1;
    const int32_t row = boardPosition.Y - 1;
    return Platform::Vector2(TilePositionOffsetX + SquareTileSize * static_cast<float>(column),
                             TilePositionOffsetY + SquareTileSize * static_cast<float>(row));
}

// Items share the coordinates of their tile, so a change to the tile formula moves both together.
Platform::Vector2 MergeBoardViewData::CalculateMergeItemPosition(Services::BoardPosition boardPosition) const {
    return CalculateTilePosition(boardPosition);
}

// ------------------------------------------------------------------ holder and board

std::shared_ptr<Services::Engine::IRectTransform> MergeHolderFrame::HolderParent() {
    // The field is read when the lambda runs, not when the frame is constructed, so the prefab
    // reference has to be in place before the wrapper is first built.
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this] { return WrapRect(HolderParentField); }, Platform::String("HolderParent"));
}

// Exposes concrete MergeItemFrame objects through their interface. The container is given this
// board by reference, so it is only meaningful while the board exists.
std::shared_ptr<IViewContainer<IMergeItemFrame>> MergeBoardFrame::MergeItemContainer() {
    return GetOrCreateWrapper<std::shared_ptr<IViewContainer<IMergeItemFrame>>>(
        [this] {
            return std::make_shared<DynamicViewContainer<IMergeItemFrame, MergeItemFrame>>(MergeItemContainerField,
                                                                                          *this);
        },
        Platform::String("MergeItemContainer"));
}

std::shared_ptr<IViewContainer<IMergeBoardTileFrame>> MergeBoardFrame::MergeBoardTileContainer() {
    return GetOrCreateWrapper<std::shared_ptr<IViewContainer<IMergeBoardTileFrame>>>(
        [this] {
            return std::make_shared<DynamicViewContainer<IMergeBoardTileFrame, MergeBoardTileFrame>>(
                MergeBoardTileContainerField, *this);
        },
        Platform::String("MergeBoardTileContainer"));
}

std::shared_ptr<Services::Engine::IRectTransform> MergeBoardFrame::MergeBoardParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this] { return WrapRect(MergeBoardParentField); }, Platform::String("MergeBoardParent"));
}

std::shared_ptr<Services::Engine::IRectTransform> MergeBoardFrame::MergeItemParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this] { return WrapRect(MergeItemParentField); }, Platform::String("MergeItemParent"));
}

// Moves the one shared marker onto the given item and plays its show animation. The result is the
// animation's own, true when there is no animation, and false when something failed and was
// logged. The arguments are taken by value so that they survive the suspension.
Platform::Task<bool> MergeBoardFrame::ShowSelectionIndicator(ViewRef<IMergeItemFrame> mergeItemFrame,
                                                             Platform::CancellationToken ct) {
    // Holds the board until the coroutine ends; otherwise it could be released during the
    // animation while this body still uses its members.
    auto keep = shared_from_this();
    try {
        // Raised before anything that can throw, so that after a failed or cancelled show a later
        // HideSelectionIndicator still does its work instead of returning early.
        SelectionIndicatorVisible = true;
        SelectionIndicatorField->SetPosition(mergeItemFrame->RectTransform()->Position());
        // The marker draws above the items it frames.
        SelectionIndicatorField->SetAsLastSibling();
        if (!SelectionIndicatorShowAnimation) {
            co_return true;
        }
        co_return co_await SelectionIndicatorShowAnimation->Animate(ct);
    } catch (const Platform::OperationCanceledException&) {
        // Cancellation goes on to the caller and is not logged, which keeps it distinct from the
        // false that stands for a real failure.
        throw;
    } catch (const Platform::Exception& error) {
        Log::LogException(Logger, error, Platform::String("ShowSelectionIndicator"));
        co_return false;
    }
}

// Does nothing and reports success when the marker is not marked visible, so it can be called
// without checking first.
Platform::Task<bool> MergeBoardFrame::HideSelectionIndicator(Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    if (!SelectionIndicatorVisible) {
        co_return true;
    }
    try {
        // Lowered before the animation is awaited, so a second hide during that time returns true
        // at once and does not start the animation again. It does not wait for the first one to
        // finish.
        SelectionIndicatorVisible = false;
        if (!SelectionIndicatorHideAnimation) {
            co_return true;
        }
        co_return co_await SelectionIndicatorHideAnimation->Animate(ct);
    } catch (const Platform::OperationCanceledException&) {
        throw;
    } catch (const Platform::Exception& error) {
        Log::LogException(Logger, error, Platform::String("HideSelectionIndicator"));
        co_return false;
    }
}

// Hands the visitor the reference fields themselves, including each element of the two container
// lists. A new reference field on the board needs a line here, and one in
// RegisterMergePrefabComponents if the prefab supplies it.
void MergeBoardFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    for (auto& item : MergeItemContainerField) {
        visitor.Visit(item);
    }
    visitor.Visit(MergeItemParentField);
    for (auto& tile : MergeBoardTileContainerField) {
        visitor.Visit(tile);
    }
    visitor.Visit(MergeBoardParentField);
    visitor.Visit(MergeItemHolderField);
    visitor.Visit(MergeInfoBoxFrameField);
    visitor.Visit(SelectionIndicatorField);
    visitor.Visit(SelectionIndicatorShowAnimation);
    visitor.Visit(SelectionIndicatorHideAnimation);
}

// ------------------------------------------------------------------ item frame

namespace {

// Answers with an already completed false. As the default callback it lets a frame that nobody has
// wired up be tapped or dragged: each question simply comes back as refused.
Platform::Task<bool> Refuse(ViewRef<IMergeItemFrame>, Platform::CancellationToken) { return Platform::FromResult(false); }

}  // namespace

MergeItemFrame::MergeItemFrame() { ResetCallbacks(); }

// Both constructors call this, so the callbacks can be invoked without a null check. The lambdas
// exist only because those three callbacks take different arguments from Refuse.
void MergeItemFrame::ResetCallbacks() {
    TryMoveFromHolder = Refuse;
    TryMerge = [](ViewRef<IMergeItemFrame>, ViewRef<IMergeItemFrame>, Platform::CancellationToken) {
        return Platform::FromResult(false);
    };
    TrySpawnItem = Refuse;
    TryCollectItem = Refuse;
    OnItemDragStart = Refuse;
    TrySelectItem = [](ViewRef<IMergeItemFrame>, bool, Platform::CancellationToken) {
        return Platform::FromResult(false);
    };
    TryMove = [](ViewRef<IMergeItemFrame>, ViewRef<IMergeBoardTileFrame>, Platform::CancellationToken) {
        return Platform::FromResult(false);
    };
}

// A copy is a new frame: its own sources and default callbacks, the template's references.
MergeItemFrame::MergeItemFrame(const MergeItemFrame& other)
    : ComponentOf(other),
      DraggableField(other.DraggableField),
      InteractButtonField(other.InteractButtonField),
      ItemImageField(other.ItemImageField),
      ClockObjectField(other.ClockObjectField),
      ReloadIndicatorSpriteField(other.ReloadIndicatorSpriteField),
      CobWebImageField(other.CobWebImageField),
      CheckmarkImageField(other.CheckmarkImageField),
      BoxedInSpritesField(other.BoxedInSpritesField),
      BoxedInImageField(other.BoxedInImageField),
      CreatorFullFingerImageField(other.CreatorFullFingerImageField),
      MoveAnimation(other.MoveAnimation),
      SpawnMoveAnimation(other.SpawnMoveAnimation),
      SpawnAnimation(other.SpawnAnimation),
      MergeSuccessAnimation(other.MergeSuccessAnimation),
      GuideMergeAnimation(other.GuideMergeAnimation),
      MergeTargetSuccessAnimation(other.MergeTargetSuccessAnimation),
      ScaleInAnimation(other.ScaleInAnimation),
      RaycastGroup(other.RaycastGroup),
      CreatorFullFingerAnimation(other.CreatorFullFingerAnimation),
      CheckmarkPulseAnimation(other.CheckmarkPulseAnimation),
      MergeSuccessParticle(other.MergeSuccessParticle),
      ItemSpawnParticle(other.ItemSpawnParticle),
      PickedItemParticle(other.PickedItemParticle),
      RewardReadyParticle(other.RewardReadyParticle),
      SpawnerReadyParticle(other.SpawnerReadyParticle),
      SpawnerDestroyedParticle(other.SpawnerDestroyedParticle),
      SpawnerRefilledParticle(other.SpawnerRefilledParticle) {
    // A hand-written copy constructor does not pick up new members, so a field added to the class
    // stays at its default in copies until it is added to the list above.
    ResetCallbacks();
}

// Covers the same fields as the copy constructor and the MergeItemFrame entry in
// RegisterMergePrefabComponents. The three lists have to be extended together, or a new reference
// is loaded but not copied, or copied but not visited.
void MergeItemFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(DraggableField);
    visitor.Visit(InteractButtonField);
    visitor.Visit(ItemImageField);
    visitor.Visit(ClockObjectField);
    visitor.Visit(ReloadIndicatorSpriteField);
    visitor.Visit(CobWebImageField);
    visitor.Visit(CheckmarkImageField);
    for (auto& image : BoxedInSpritesField) {
        visitor.Visit(image);
    }
    visitor.Visit(BoxedInImageField);
    visitor.Visit(CreatorFullFingerImageField);
    visitor.Visit(MoveAnimation);
    visitor.Visit(SpawnMoveAnimation);
    visitor.Visit(SpawnAnimation);
    visitor.Visit(MergeSuccessAnimation);
    visitor.Visit(GuideMergeAnimation);
    visitor.Visit(MergeTargetSuccessAnimation);
    visitor.Visit(ScaleInAnimation);
    visitor.Visit(RaycastGroup);
    visitor.Visit(CreatorFullFingerAnimation);
    visitor.Visit(CheckmarkPulseAnimation);
    visitor.Visit(MergeSuccessParticle);
    visitor.Visit(ItemSpawnParticle);
    visitor.Visit(PickedItemParticle);
    visitor.Visit(RewardReadyParticle);
    visitor.Visit(SpawnerReadyParticle);
    visitor.Visit(SpawnerDestroyedParticle);
    visitor.Visit(SpawnerRefilledParticle);
}

// Gives an empty reference when the frame has no item image, so callers must be ready for that.
Platform::Ref<Platform::Sprite> MergeItemFrame::Sprite() const {
    return ItemImageField ? ItemImageField->SpriteRef : Platform::Ref<Platform::Sprite>();
}

// Without an item image the sprite is dropped silently, and Sprite() goes on returning an empty
// reference.
void MergeItemFrame::SetSprite(Platform::Ref<Platform::Sprite> sprite) {
    if (ItemImageField) {
        ItemImageField->SpriteRef = std::move(sprite);
    }
}

// Skips missing images and images without a sprite, so the result can be shorter than the field
// and its indexes need not match. Of four images where the second is missing and the third has no
// sprite, two sprites come back, the fourth image's at index 1.
std::vector<Platform::Ref<Platform::Sprite>> MergeItemFrame::BoxedInSprites() const {
    std::vector<Platform::Ref<Platform::Sprite>> sprites;
    for (const auto& image : BoxedInSpritesField) {
        if (image && image->SpriteRef) {
            sprites.push_back(image->SpriteRef);
        }
    }
    return sprites;
}

// Runs the base setup first, then prepares cancellation, effects and input in that order. The copy
// constructor leaves all of this out, so each copy has to go through it itself.
void MergeItemFrame::OnCreated() {
    Frame::OnCreated();
    // Every frame operation stops when the game instance's view is torn down.
    const Platform::CancellationToken viewToken = GameView::ViewCancellationToken();
    // Links the frame's own source, which OnDestroy cancels, with the view's token, so either one
    // ends the work. A view token that can never be cancelled is left out, as it would add
    // nothing.
    globalSource_ = viewToken.CanBeCanceled()
                        ? Platform::CancellationTokenSource::CreateLinkedTokenSource({ownSource_.Token(), viewToken})
                        : Platform::CancellationTokenSource::CreateLinkedTokenSource({ownSource_.Token()});
    // An effect draws its particles with the picture its template gives it; the picture itself
    // stays hidden.
    for (const auto& effect : {MergeSuccessParticle, ItemSpawnParticle, PickedItemParticle, RewardReadyParticle,
                               SpawnerReadyParticle, SpawnerDestroyedParticle, SpawnerRefilledParticle}) {
        if (!effect) {
            continue;
        }
        if (Platform::Ref<Platform::Ui::Image> picture = effect->GetComponent<Platform::Ui::Image>()) {
            // A sprite already set on the effect takes precedence; the picture is only a fallback.
            // The picture is disabled in both cases.
            if (!effect->ParticleSprite) {
                effect->ParticleSprite = picture->SpriteRef;
            }
            picture->SetEnabled(false);
        }
    }
    if (InteractButtonField) {
        InteractButtonField->AddListener(ElementListener::Bind(this, &MergeItemFrame::OnInteract));
    }
    if (DraggableField) {
        // The draggable stores these callbacks and the frame refers to the draggable, so capturing
        // a strong pointer would let them keep each other alive. The weak pointer also turns a
        // late event into a no-op once the frame is gone.
        std::weak_ptr<Platform::Object> weak = weak_from_this();
        DraggableField->OnDraggingStarted = [weak](Platform::Ui::PointerEventData& eventData) {
            if (auto self = std::static_pointer_cast<MergeItemFrame>(weak.lock())) {
                self->OnDraggingStarted(eventData);
            }
        };
        DraggableField->OnDraggingEnded = [weak](const Draggable::HitObjects& hits,
                                                  Platform::TaskCompletionSource<bool> completion) {
            if (auto self = std::static_pointer_cast<MergeItemFrame>(weak.lock())) {
                self->OnDraggingEnded(hits, completion);
            } else {
                // With no frame left to decide the drop, the completion is still answered, so
                // whoever waits on it is not left hanging.
                completion.TrySetResult(false);
            }
        };
    }
}

// Restarts effects that have played out while their state still holds: if creatorActive_ is true
// and SpawnerReadyParticle has stopped, it is played again here. An effect whose own object is
// inactive is left alone. Calling StartCheckmarkPulse on each update repeats the pulse in the same
// way.
void MergeItemFrame::Update() {
    const std::pair<bool, const Platform::Ref<Platform::UiParticleImage>*> loops[] = {
        {creatorActive_, &SpawnerReadyParticle}, {holderActive_, &RewardReadyParticle}, {dragging_, &PickedItemParticle}};
    for (const auto& [on, effect] : loops) {
        if (on && *effect && (*effect)->GetSceneObject().ActiveSelf() && !(*effect)->IsPlaying()) {
            (*effect)->Play();
        }
    }
    StartCheckmarkPulse();
}

// Cancels before the base class tears down, so waiting work is told to stop first. Cancelling
// ownSource_ also cancels the linked globalSource_, while the cooldown has a source of its own and
// needs its own call.
void MergeItemFrame::OnDestroy() {
    ownSource_.Cancel();
    if (creatorFullSource_) {
        creatorFullSource_->Cancel();
    }
    if (cooldownSource_) {
        cooldownSource_->Cancel();
    }
    View<>::OnDestroy();
}

// Offers a tap to the callbacks in a fixed order: select, move from the holder, spawn, collect.
// The first true ends the chain, so if selection and holder both refuse and TrySpawnItem accepts,
// TryCollectItem is not asked. The outcome of collecting is ignored, and the method returns true
// either way.
Platform::Task<bool> MergeItemFrame::OnInteract(Platform::String, Platform::CancellationToken ct) {
    auto keep = std::static_pointer_cast<MergeItemFrame>(shared_from_this());
    const ViewRef<IMergeItemFrame> self(keep);
    const Platform::String caller("OnInteract");
    if (co_await WithCancel(TrySelectItem(self, false, ct), ct, caller)) {
        co_return true;
    }
    if (co_await WithCancel(TryMoveFromHolder(self, ct), ct, caller)) {
        co_return true;
    }
    if (co_await WithCancel(TrySpawnItem(self, ct), ct, caller)) {
        co_return true;
    }
    co_await WithCancel(TryCollectItem(self, ct), ct, caller);
    co_return true;
}

// Stores the starting position before the item moves, since DragEnded returns the item there when
// the drop finds no target or fails. The callbacks then run in the background, OnItemDragStart
// completing before TrySelectItem is called.
void MergeItemFrame::OnDraggingStarted(Platform::Ui::PointerEventData&) {
    originalAnchoredPosition_ = RectTransform()->AnchoredPosition();
    dragging_ = true;
    PlayParticles(PickedItemParticle);
    // The frame comes in as a parameter, not a capture: a coroutine keeps its parameters, whereas
    // captures live in the lambda object, which is gone once this method returns. The parameter
    // also keeps the frame alive across both awaits.
    auto start = [](std::shared_ptr<MergeItemFrame> frame) -> Platform::Task<> {
        const ViewRef<IMergeItemFrame> self(frame);
        const Platform::String caller("OnDraggingStarted");
        const Platform::CancellationToken ct = frame->CT();
        try {
            co_await WithCancel(frame->OnItemDragStart(self, ct), ct, caller);
            co_await WithCancel(frame->TrySelectItem(self, true, ct), ct, caller);
        } catch (const Platform::OperationCanceledException&) {
        } catch (const Platform::Exception& error) {
            // Nobody awaits this task, so errors have to be logged here or they would go
            // unnoticed.
            Log::LogException(frame->Logger, error, caller);
        }
    };
    start(std::static_pointer_cast<MergeItemFrame>(shared_from_this()));
}

// Ends the picked-up effect at once and leaves the decision to DragEnded. That coroutine takes the
// hit list by value because this method returns, and the caller's list may go, while it is still
// waiting.
void MergeItemFrame::OnDraggingEnded(const Draggable::HitObjects& hitObjects,
                                     Platform::TaskCompletionSource<bool> completion) {
    dragging_ = false;
    StopParticles(PickedItemParticle);
    DragEnded(hitObjects, std::move(completion));
}

namespace {

// The first hit object other than the frame's own that carries a T.
template <typename T>
Platform::Ref<T> FindTarget(const Draggable::HitObjects& hits, const Platform::SceneObject* own) {
    for (const Platform::Ref<Platform::SceneObject>& hit : hits) {
        // The dragged item can be among the hits and carries a MergeItemFrame itself, so without
        // this test it could be picked as its own merge target.
        if (!hit || hit.Get() == own) {
            continue;
        }
        if (Platform::Ref<T> found = hit->GetComponent<T>()) {
            return found;
        }
    }
    return {};
}

}  // namespace

// Decides a drop in three ways: onto another item it asks TryMerge, onto a tile it asks TryMove or
// flies back, and anywhere else it flies back to the start. The completion receives true only when
// a merge or a move was accepted.
Platform::Task<> MergeItemFrame::DragEnded(std::vector<Platform::Ref<Platform::SceneObject>> hitObjects,
                                           Platform::TaskCompletionSource<bool> completion) {
    auto keep = std::static_pointer_cast<MergeItemFrame>(shared_from_this());
    const ViewRef<IMergeItemFrame> self(keep);
    const Platform::String caller("OnDraggingEnded");
    const Platform::CancellationToken ct = CT();
    // Whatever happens below, the drag ends: a source left open would keep the item undraggable
    // for good.
    try {
        const Platform::SceneObject* own = &GetSceneObject();
        // The whole list is searched for an item before tiles are considered. With hits ordered
        // tile, then item, the drop is still a merge attempt, which matters because an item
        // normally lies over a tile.
        if (Platform::Ref<MergeItemFrame> target = FindTarget<MergeItemFrame>(hitObjects, own)) {
            const bool merged =
                co_await WithCancel(TryMerge(self, ViewRef<IMergeItemFrame>(target), ct), ct, Platform::String("TryToMerge"));
            // The drag is released as soon as the merge is decided, ahead of the selection that
            // follows a refusal. If that selection throws, the later attempts to set false change
            // nothing, as the result is already fixed.
            completion.TrySetResult(merged);
            if (!merged) {
                co_await WithCancel(TrySelectItem(self, false, ct), ct, caller);
            }
        } else if (Platform::Ref<MergeBoardTileFrame> tile = FindTarget<MergeBoardTileFrame>(hitObjects, own)) {
            // A drop on the item's own tile is not a move, so TryMove is not asked; the item flies
            // back to the tile and the drag reports false.
            if (tile->BoardPosition() == model_.BoardPosition) {
                co_await WithCancel(AnimateMoveFail(tile->RectTransform()->AnchoredPosition(), ct), ct, caller);
                co_await WithCancel(TrySelectItem(self, false, ct), ct, caller);
                completion.TrySetResult(false);
            } else {
                const bool moved =
                    co_await WithCancel(TryMove(self, ViewRef<IMergeBoardTileFrame>(tile), ct), ct, caller);
                // The item is selected after the attempt whether or not it moved, and only then
                // does the drag complete.
                co_await WithCancel(TrySelectItem(self, false, ct), ct, caller);
                completion.TrySetResult(moved);
            }
        } else {
            // No item or tile was hit, so the position remembered by OnDraggingStarted is the only
            // place to return to.
            co_await WithCancel(AnimateMoveFail(originalAnchoredPosition_, ct), ct, caller);
            co_await WithCancel(TrySelectItem(self, false, ct), ct, caller);
            completion.TrySetResult(false);
        }
    } catch (const Platform::OperationCanceledException&) {
        // Cancellation only closes the drag. The item is not repositioned, unlike after an
        // ordinary error below.
        completion.TrySetResult(false);
    } catch (const Platform::Exception& error) {
        Log::LogException(Logger, error, caller);
        completion.TrySetResult(false);
        // A failed decision must not leave the item hanging where the finger let go.
        if (!IsFreed()) {
            RectTransform()->SetAnchoredPosition(originalAnchoredPosition_);
            // AnimateMoveFail switches touches off before its flight, and an exception from there
            // skips the line that switches them on again, so they are restored here.
            SetCatchesTouches(true);
        }
    }
}

// While this is off the item lets touches pass through, which keeps it from being grabbed in
// mid-flight. Without a RaycastGroup nothing changes.
void MergeItemFrame::SetCatchesTouches(bool catches) {
    if (RaycastGroup) {
        RaycastGroup->SetBlocksRaycasts(catches);
    }
}

// Moves the item to a position through the given animator and returns the animator's result.
// Without an animator the item jumps there and the call counts as successful.
Platform::Task<bool> MergeItemFrame::Fly(Platform::Ref<RectTransformAnimator> animator, Platform::Vector2 position,
                                         float duration, Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    if (!animator) {
        RectTransform()->SetAnchoredPosition(position);
        co_return true;
    }
    auto parameters = animator->WithParameters();
    parameters->SetTargetValue(position);
    // A negative duration means that the animator's own duration stays in force; callers pass -1
    // for that. Zero is a real value and is set.
    if (duration >= 0) {
        parameters->SetDuration(duration);
    }
    const bool result = co_await parameters->Animate(ct);
    // A cut-short flight still ends where the item belongs.
    if (!IsFreed()) {
        RectTransform()->SetAnchoredPosition(position);
    }
    co_return result;
}

// Not a coroutine: it passes on the sequence's own task and does not keep the frame alive while
// that runs. A missing sequence counts as played.
Platform::Task<bool> MergeItemFrame::Play(Platform::Ref<AnimationSequence> sequence, Platform::CancellationToken ct) {
    if (!sequence) {
        return Platform::FromResult(true);
    }
    return sequence->Animate(ct);
}

// Unlike AnimateMoveFail, this leaves touch handling as it is during the flight.
Platform::Task<bool> MergeItemFrame::AnimateMergeFail(Platform::Vector2 position, Platform::CancellationToken ct) {
    return Fly(MoveAnimation, position, -1, ct);
}

// Uses a fixed duration of 0.1 in place of the animator's own, and ignores touches until the
// flight is over.
Platform::Task<bool> MergeItemFrame::AnimateMoveSuccess(Platform::Vector2 position, Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    SetCatchesTouches(false);
    const bool result = co_await Fly(MoveAnimation, position, 0.1f, ct);
    SetCatchesTouches(true);
    co_return result;
}

Platform::Task<bool> MergeItemFrame::AnimateMoveFail(Platform::Vector2 position, Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    SetCatchesTouches(false);
    const bool result = co_await Fly(MoveAnimation, position, -1, ct);
    SetCatchesTouches(true);
    co_return result;
}

// The spawn animation and the flight run side by side, but only the flight is awaited, so the
// result says nothing about SpawnAnimation.
Platform::Task<bool> MergeItemFrame::AnimateSpawnSuccess(Platform::Vector2 targetPosition, Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    SetCatchesTouches(false);
    if (SpawnAnimation) {
        SpawnAnimation->Animate(ct);
    }
    const bool result = co_await Fly(SpawnMoveAnimation, targetPosition, -1, ct);
    SetCatchesTouches(true);
    // Started and not awaited: the caller gets its result on landing while the particles play out
    // and stop by themselves.
    PlayParticles(ItemSpawnParticle, ct, true);
    co_return result;
}

Platform::Task<bool> MergeItemFrame::AnimateMergeSuccess(Platform::CancellationToken ct) {
    return Play(MergeSuccessAnimation, ct);
}

Platform::Task<bool> MergeItemFrame::AnimateMergeTargetSuccess(Platform::CancellationToken ct) {
    return Play(MergeTargetSuccessAnimation, ct);
}

Platform::Task<bool> MergeItemFrame::AnimateScaleIn(Platform::CancellationToken ct) { return Play(ScaleInAnimation, ct); }

Platform::Task<bool> MergeItemFrame::AnimateMergeGuideBounce(Platform::CancellationToken ct) {
    return Play(GuideMergeAnimation, ct);
}

// Cancelling can leave the picture partway through a bounce, so its scale and rotation are put
// back to neutral. Errors are logged and not passed on, which lets callers use this freely during
// clean-up.
void MergeItemFrame::DisableMergeGuideBounce() {
    try {
        if (GuideMergeAnimation) {
            GuideMergeAnimation->CancelAnimation();
        }
        if (ItemImageField) {
            Platform::Transform& picture = ItemImageField->GetTransform();
            picture.SetLocalScale(Platform::Vector3(1, 1, 1));
            picture.SetLocalRotation(Platform::Quaternion::Identity());
        }
    } catch (const Platform::Exception& error) {
        Log::LogException(Logger, error, Platform::String("DisableMergeGuideBounce"));
    }
}

void MergeItemFrame::PlayParticles(const Platform::Ref<Platform::UiParticleImage>& particles) {
    if (!particles) {
        return;
    }
    // Activation has to come first, since StopParticles leaves the object inactive.
    particles->GetSceneObject().SetActive(true);
    particles->Play();
}

// Stops the effect, clears the particles already out and deactivates the object. That last step
// also keeps Update from restarting it, because Update skips inactive effects.
void MergeItemFrame::StopParticles(const Platform::Ref<Platform::UiParticleImage>& particles) {
    if (!particles) {
        return;
    }
    particles->Stop();
    particles->Clear();
    particles->GetSceneObject().SetActive(false);
}

// Without stopOnComplete it returns as soon as the effect has started. With it, the call waits for
// the effect's Duration and then stops it. Cancellation during the wait is absorbed, so the result
// is true in every normal outcome.
Platform::Task<bool> MergeItemFrame::PlayParticles(Platform::Ref<Platform::UiParticleImage> particles,
                                                   Platform::CancellationToken ct, bool stopOnComplete) {
    if (!particles) {
        co_return true;
    }
    PlayParticles(particles);
    if (!stopOnComplete) {
        co_return true;
    }
    // Stopped however the wait ends, so that a cut-short effect does not sparkle on.
    try {
        co_await Platform::Delay(Platform::TimeSpan::FromSeconds(particles->Duration), ct);
    } catch (const Platform::OperationCanceledException&) {
    }
    // Checked again because the effect may have been destroyed during the wait.
    if (particles) {
        StopParticles(particles);
    }
    co_return true;
}

// A one-time effect: its object is destroyed after playing, so this frame cannot show it again. A
// cancelled wait destroys it early instead of leaving it behind.
Platform::Task<bool> MergeItemFrame::PlayAndDestroyParticles(Platform::Ref<Platform::UiParticleImage> particles,
                                                             std::shared_ptr<Services::Engine::IRectTransform> parent,
                                                             Platform::CancellationToken ct) {
    if (!particles) {
        co_return true;
    }
    Platform::Ref<Platform::Transform> target;
    if (parent && parent->TryGetEngineTransform(target)) {
        // Moved out from under the item before it plays, so that removing the item does not take
        // the effect with it. With no usable parent it plays where it is.
        particles->GetTransform().SetParent(target, true);
    }
    PlayParticles(particles);
    try {
        co_await Platform::Delay(Platform::TimeSpan::FromSeconds(particles->Duration), ct);
    } catch (const Platform::OperationCanceledException&) {
    }
    if (particles) {
        Platform::Destroy(particles->SceneObjectRef());
    }
    co_return true;
}

namespace {

// Effects started and left to run: a failure ends that effect only.
void Launch(Platform::Task<bool> task) { (void)task; }

}  // namespace

// Reports success immediately while the effect runs on, so awaiting this does not wait for the
// particles. AnimateCreatorRefilled and AnimateOnMergeCreation work the same way.
Platform::Task<bool> MergeItemFrame::AnimateCreatorDestroyed(std::shared_ptr<Services::Engine::IRectTransform> parent,
                                                             Platform::CancellationToken ct) {
    Launch(PlayAndDestroyParticles(SpawnerDestroyedParticle, std::move(parent), ct));
    return Platform::FromResult(true);
}

Platform::Task<bool> MergeItemFrame::AnimateCreatorRefilled(Platform::CancellationToken ct) {
    Launch(PlayParticles(SpawnerRefilledParticle, ct, true));
    return Platform::FromResult(true);
}

Platform::Task<bool> MergeItemFrame::AnimateOnMergeCreation(Platform::CancellationToken ct) {
    Launch(PlayParticles(MergeSuccessParticle, ct, true));
    return Platform::FromResult(true);
}

// Repeated calls with the same state return early, so a running effect is not started over. The
// stored flag is also what tells Update to keep the effect looping.
void MergeItemFrame::AnimateCreatorItem(bool active) {
    if (active == creatorActive_) {
        return;
    }
    creatorActive_ = active;
    active ? PlayParticles(SpawnerReadyParticle) : StopParticles(SpawnerReadyParticle);
}

void MergeItemFrame::AnimateHolderItem(bool active) {
    if (active == holderActive_) {
        return;
    }
    holderActive_ = active;
    active ? PlayParticles(RewardReadyParticle) : StopParticles(RewardReadyParticle);
}

// Shows the finger after a delay and plays its animation once. Without reset, a call returns at
// once if the animation has already been started, even if it has finished, because
// creatorFullAnimation_ stays set until a reset or HideCreatorFull clears it.
Platform::Task<bool> MergeItemFrame::AnimateCreatorFull(bool reset, Platform::CancellationToken ct) {
    auto keep = std::static_pointer_cast<MergeItemFrame>(shared_from_this());
    if (reset) {
        if (creatorFullSource_) {
            creatorFullSource_->Cancel();
        }
        creatorFullAnimation_.reset();
    }
    if (creatorFullAnimation_) {
        co_return true;
    }
    // Catches an earlier call that is still in its delay. If a second call arrives halfway
    // through, the first wait is cancelled and the full delay counts again from the second call,
    // so the finger appears once.
    if (creatorFullSource_) {
        creatorFullSource_->Cancel();
    }
    // The frame's own end stops the wait and the finger too.
    auto source = std::make_shared<Platform::CancellationTokenSource>(
        Platform::CancellationTokenSource::CreateLinkedTokenSource({ct, CT()}));
    creatorFullSource_ = source;
    const Platform::CancellationToken token = source->Token();
    SetFingerShown(false);
    // Not holding the frame while it waits: a frame removed meanwhile goes at once.
    std::weak_ptr<Platform::Object> weak = keep;
    // From here until the lock below succeeds, only locals may be touched, since the frame may be
    // gone when the delay ends.
    keep.reset();
    co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(CreatorFullDelayMs), token);
    keep = std::static_pointer_cast<MergeItemFrame>(weak.lock());
    if (!keep || keep->IsFreed()) {
        co_return true;
    }
    SetFingerShown(true);
    Platform::Task<bool> animation =
        CreatorFullFingerAnimation
            ? WithCancel(CreatorFullFingerAnimation->Animate(token), token, Platform::String("AnimateCreatorFull"))
            : Platform::FromResult(true);
    // Remembered in the member so later calls see it, while the local copy is what gets awaited:
    // once keep is released, the frame and its member may disappear.
    creatorFullAnimation_ = animation;
    keep.reset();
    co_await animation;
    co_return true;
}

// Cancels first, so that a call still waiting cannot bring the finger up after it has been hidden.
// Clearing the stored animation lets the next AnimateCreatorFull run even without reset.
void MergeItemFrame::HideCreatorFull() {
    if (creatorFullSource_) {
        creatorFullSource_->Cancel();
        creatorFullSource_ = nullptr;
    }
    SetFingerShown(false);
    creatorFullAnimation_.reset();
}

void MergeItemFrame::ShowCheckmark(Platform::CancellationToken ct) {
    if (!CheckmarkImageField) {
        return;
    }
    (void)ct;
    CheckmarkImageField->GetSceneObject().SetActive(true);
    // Set before the pulse is requested, because StartCheckmarkPulse refuses to run without it. If
    // the frame is not yet active on screen, the flag remains and Update starts the pulse later.
    checkmarkShown_ = true;
    StartCheckmarkPulse();
}

// The pulse ends with the frame, whose token also ends with the game's view. A frame still being set
// up starts it on its first frame on screen.
void MergeItemFrame::StartCheckmarkPulse() {
    // The last condition prevents a second pulse while one is running, yet lets a completed one
    // start again. Together with the call from Update this makes the pulse repeat for as long as
    // the checkmark is shown.
    if (!CheckmarkPulseAnimation || !checkmarkShown_ || !GetSceneObject().ActiveInHierarchy() ||
        (checkmarkPulse_ && !checkmarkPulse_->IsCompleted())) {
        return;
    }
    checkmarkPulse_ = WithCancel(CheckmarkPulseAnimation->Animate(CT()), CT(), Platform::String("ShowCheckmark"));
}

// An already hidden checkmark is left alone. Otherwise the flag is lowered along with the image,
// as Update would start the pulse again if only the animation were cancelled.
void MergeItemFrame::HideCheckmark() {
    if (!CheckmarkImageField || !CheckmarkImageField->GetSceneObject().ActiveSelf()) {
        return;
    }
    CheckmarkImageField->GetSceneObject().SetActive(false);
    checkmarkShown_ = false;
    checkmarkPulse_.reset();
    if (CheckmarkPulseAnimation) {
        CheckmarkPulseAnimation->CancelAnimation();
    }
}

void MergeItemFrame::SetFingerShown(bool shown) {
    if (CreatorFullFingerImageField) {
        CreatorFullFingerImageField->GetSceneObject().SetActive(shown);
    }
}

// Only signals the cancellation; the source stays in place, and calling this with no cooldown
// under way is harmless.
void MergeItemFrame::CancelReloadTask() {
    if (cooldownSource_) {
        cooldownSource_->Cancel();
    }
}

// ------------------------------------------------------------------ refill popup

Platform::Task<bool> RefillEnergyPopupController::OnShow(Platform::CancellationToken ct) {
    // Keeps the controller alive across the await. Locking the weak pointer gives null when no
    // shared pointer owns the object, where shared_from_this would throw.
    auto keep = weak_from_this().lock();
    co_await ContentPopupController::OnShow(ct);
    co_return true;
}

// Fills both texts and keeps the content in LastContent. An amount of 50 reads as "50" followed by
// the energy icon, and a cost of 20 as "-20" followed by the gems icon; the minus is part of the
// format, so the cost is passed as a positive number.
Platform::Task<bool> RefillEnergyPopupController::PopulateContent(RefillEnergyContent content,
                                                                  Platform::CancellationToken) {
    LastContent = content;
    View->RefillAmountText()->SetText(Platform::Format("{0} {1}", content.EnergyRefillAmount, SpriteIcon::EnergyIcon));
    View->RefillCostText()->SetText(Platform::Format("-{0} {1}", content.EnergyRefillHCCost, SpriteIcon::GemsIcon));
    return Platform::FromResult(true);
}

// ------------------------------------------------------------------ templates

namespace {

using PrefabRead::Reference;
using PrefabRead::References;
using PrefabRead::ReadView;

using Json = nlohmann::ordered_json;
using Platform::PrefabReadContext;
using Platform::PrefabReader;

// Leaves the target untouched when the entry is missing or is not a string, so the component keeps
// its default. An entry holding the number 5, for example, is ignored.
void ReadText(const Json& f, const char* name, Platform::String& target) {
    if (const auto found = f.find(name); found != f.end() && found->is_string()) {
        target = Platform::String(found->get<std::string>());
    }
}

}  // namespace

// Ties each component name found in prefab data to a function that fills that component from JSON.
// Calls after the first do nothing, so several start-up paths may call it.
void RegisterMergePrefabComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    // The quoted names are the keys looked up in the data, independent of the C++ names: renaming
    // a field is harmless, but changing a string here breaks the link to existing prefabs.
    PrefabReader::RegisterComponent<MergeBoardTileFrame>(
        "MergeBoardTileFrame", [](MergeBoardTileFrame& c, const Json& f, PrefabReadContext&) { ReadView(c, f); });
    PrefabReader::RegisterComponent<MergeHolderFrame>(
        "MergeHolderFrame", [](MergeHolderFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "HolderParent", c.HolderParentField, ctx);
        });
    PrefabReader::RegisterComponent<QmMetaMergeInfoBoxFrame>(
        "QmMetaMergeInfoBoxFrame", [](QmMetaMergeInfoBoxFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "ItemNameText", c.ItemNameTextField, ctx);
            Reference(f, "ItemLevelText", c.ItemLevelTextField, ctx);
            Reference(f, "ItemCooldownSkipButtonText", c.ItemCooldownSkipButtonTextField, ctx);
            Reference(f, "ItemCooldownSkipButton", c.ItemCooldownSkipButtonField, ctx);
        });
    PrefabReader::RegisterComponent<MergeItemFrame>(
        "MergeItemFrame", [](MergeItemFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "Draggable", c.DraggableField, ctx);
            Reference(f, "InteractButton", c.InteractButtonField, ctx);
            Reference(f, "ItemImage", c.ItemImageField, ctx);
            Reference(f, "ClockObject", c.ClockObjectField, ctx);
            Reference(f, "ReloadIndicatorSprite", c.ReloadIndicatorSpriteField, ctx);
            Reference(f, "CobWebImage", c.CobWebImageField, ctx);
            Reference(f, "CheckmarkImage", c.CheckmarkImageField, ctx);
            // A list, read through References instead of Reference; its entries may be empty,
            // which is why BoxedInSprites() checks each one.
            References(f, "BoxedInSprites", c.BoxedInSpritesField, ctx);
            Reference(f, "BoxedInImage", c.BoxedInImageField, ctx);
            Reference(f, "CreatorFullFingerImage", c.CreatorFullFingerImageField, ctx);
            Reference(f, "MoveAnimation", c.MoveAnimation, ctx);
            Reference(f, "SpawnMoveAnimation", c.SpawnMoveAnimation, ctx);
            Reference(f, "SpawnAnimation", c.SpawnAnimation, ctx);
            Reference(f, "MergeSuccessAnimation", c.MergeSuccessAnimation, ctx);
            Reference(f, "GuideMergeAnimation", c.GuideMergeAnimation, ctx);
            Reference(f, "MergeTargetSuccessAnimation", c.MergeTargetSuccessAnimation, ctx);
            Reference(f, "ScaleInAnimation", c.ScaleInAnimation, ctx);
            Reference(f, "RaycastGroup", c.RaycastGroup, ctx);
            Reference(f, "CreatorFullFingerAnimation", c.CreatorFullFingerAnimation, ctx);
            Reference(f, "CheckmarkPulseAnimation", c.CheckmarkPulseAnimation, ctx);
            Reference(f, "MergeSuccessParticle", c.MergeSuccessParticle, ctx);
            Reference(f, "ItemSpawnParticle", c.ItemSpawnParticle, ctx);
            Reference(f, "PickedItemParticle", c.PickedItemParticle, ctx);
            Reference(f, "RewardReadyParticle", c.RewardReadyParticle, ctx);
            Reference(f, "SpawnerReadyParticle", c.SpawnerReadyParticle, ctx);
            Reference(f, "SpawnerDestroyedParticle", c.SpawnerDestroyedParticle, ctx);
            Reference(f, "SpawnerRefilledParticle", c.SpawnerRefilledParticle, ctx);
        });
    // The item and tile container lists are not read here, although VisitReferences covers them.
    // The two factory keys are plain text, so they go through ReadText and not through the
    // reference lookup.
    PrefabReader::RegisterComponent<MergeBoardFrame>(
        "MergeBoardFrame", [](MergeBoardFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "MergeItemParent", c.MergeItemParentField, ctx);
            Reference(f, "MergeBoardParent", c.MergeBoardParentField, ctx);
            ReadText(f, "MergeItemFactoryKey", c.MergeItemFactoryKey);
            ReadText(f, "MergeTileFactoryKey", c.MergeTileFactoryKey);
            Reference(f, "MergeItemHolder", c.MergeItemHolderField, ctx);
            Reference(f, "MergeInfoBoxFrame", c.MergeInfoBoxFrameField, ctx);
            Reference(f, "SelectionIndicator", c.SelectionIndicatorField, ctx);
            Reference(f, "SelectionIndicatorShowAnimation", c.SelectionIndicatorShowAnimation, ctx);
            Reference(f, "SelectionIndicatorHideAnimation", c.SelectionIndicatorHideAnimation, ctx);
        });
    PrefabReader::RegisterComponent<MetaMergeWindow>(
        "MetaMergeWindow", [](MetaMergeWindow& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "MetaBoardFrame", c.MetaBoardFrameField, ctx);
            Reference(f, "CloseButton", c.CloseButtonField, ctx);
        });
    PrefabReader::RegisterComponent<RefillEnergyPopup>(
        "RefillEnergyPopup", [](RefillEnergyPopup& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "ShowAnimation", c.ShowAnimationField, ctx);
            Reference(f, "HideAnimation", c.HideAnimationField, ctx);
            References(f, "ConfirmButtons", c.ConfirmButtonsField, ctx);
            References(f, "DeclineButtons", c.DeclineButtonsField, ctx);
            // The key and the field differ in name here: RefillCostText in the data fills
            // RefillCostTextElement, and the amount below follows the same pattern.
            Reference(f, "RefillCostText", c.RefillCostTextElement, ctx);
            Reference(f, "RefillAmountText", c.RefillAmountTextElement, ctx);
        });
}

}  // namespace Korvel::Views::Engine
