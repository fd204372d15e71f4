/*
 * Declares the views of a merge board: grid geometry, tiles, the holder, the info box, item
 * frames, the board that gathers them, and a popup offering an energy refill. Most views come as a
 * pair, an interface that controllers work with and a final component whose public fields are the
 * references a template fills in. Input leaves an item frame through callback members and comes
 * back as a task with a success flag, while pictures, models and animations are pushed in through
 * the interface. Work that takes time is handed a cancellation token, and the item frame also
 * keeps tasks and token sources so that a later call can find and stop what an earlier one began.
 * The type registrations at the end stand outside the namespace and so spell the class names in
 * full.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/merge_models.h"
#include "platform/engine/scriptable_object.h"
#include "platform/engine/ui_particle_image.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "views/animation_sequence.h"
#include "views/draggable.h"
#include "views/dynamic_view_container.h"
#include "views/engine_animator.h"
#include "views/popup_controller.h"
#include "views/ui_elements.h"
#include "views/view_asset_factory.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

// IMergeHolderFrame names IMergeItemFrame well before its definition, so the name has to be known
// here.
class IMergeItemFrame;
class IMergeBoardTileFrame;

// The square-tile layout of a board inside its tile parent: the grid fills the parent along its
// tighter axis and is centred along the other. All zero when the tiles could not be laid out.
struct MergeBoardViewData {
    float TilePositionOffsetX = 0;
    float TilePositionOffsetY = 0;
    // One side length serves both axes. By the rule above, a parent of 700 by 900 with a 7 by 7
    // grid compares 700 / 7 = 100 with 900 / 7, about 128.6; the smaller one, 100, wins and 200
    // units of height are left over to be split by the centring.
    float SquareTileSize = 0;
    Platform::Vector2 DeltaSize;

    // Keeps the zero initialisers above, which is also the value of a failed layout. Code that
    // divides by SquareTileSize has to rule out zero first.
    MergeBoardViewData() = default;
    // The parent is needed only for the call, as no member can hold it. A value built earlier does
    // not follow a later resize of the parent; the layout has to be built again.
    MergeBoardViewData(Services::Engine::IRectTransform& parent, const Models::MergeBoardConfigurationModel& configuration);
    // Takes the size as plain numbers, so a layout can be computed without a rect transform at
    // hand.
    MergeBoardViewData(float width, float height, const Models::MergeBoardConfigurationModel& configuration);

    // Anchored position of the cell's lower-left corner ((1, 1) at the offset corner).
    Platform::Vector2 CalculateTilePosition(Services::BoardPosition boardPosition) const;
    // Const, like the tile version: asking for a position cannot alter the stored layout, so cells
    // may be asked for in any order.
    Platform::Vector2 CalculateMergeItemPosition(Services::BoardPosition boardPosition) const;
};

// One cell of the board; written once by the controller when it lays the tiles out.
class IMergeBoardTileFrame : public virtual IFrame<IMergeBoardTileFrame> {
public:
    virtual Services::BoardPosition BoardPosition() const = 0;
    virtual void SetBoardPosition(Services::BoardPosition position) = 0;
    virtual Platform::Vector2 MergeItemPosition() const = 0;
    virtual void SetMergeItemPosition(Platform::Vector2 position) = 0;
};

// The class hands itself to ComponentOf as the first argument, so the base is compiled with the
// concrete type. The other components below follow the same pattern.
class MergeBoardTileFrame final : public Platform::ComponentOf<MergeBoardTileFrame, Frame<IMergeBoardTileFrame>>,
                                  public virtual IMergeBoardTileFrame {
public:
    Services::BoardPosition BoardPosition() const override { return boardPosition_; }
    // Stores the cell and nothing more. The item position is not worked out again from it, so a
    // change of layout has to go through both setters.
    void SetBoardPosition(Services::BoardPosition position) override { boardPosition_ = position; }
    Platform::Vector2 MergeItemPosition() const override { return mergeItemPosition_; }
    void SetMergeItemPosition(Platform::Vector2 position) override { mergeItemPosition_ = position; }

private:
    // Until the setters run, both fields hold whatever their types default to, and nothing in the
    // tile tells an unset one from a set one.
    Services::BoardPosition boardPosition_;
    Platform::Vector2 mergeItemPosition_;
};

// The slot beside the board where queued items wait; only the first one is on show.
class IMergeHolderFrame : public virtual IFrame<IMergeHolderFrame> {
public:
    virtual std::shared_ptr<Services::Engine::IRectTransform> HolderParent() = 0;
    virtual ViewRef<IMergeItemFrame> MergeItem() const = 0;
    virtual void SetMergeItem(ViewRef<IMergeItemFrame> item) = 0;
};

class MergeHolderFrame final : public Platform::ComponentOf<MergeHolderFrame, Frame<IMergeHolderFrame>>,
                               public virtual IMergeHolderFrame {
public:
    Platform::Ref<Platform::RectTransform> HolderParentField;

    std::shared_ptr<Services::Engine::IRectTransform> HolderParent() override;
    ViewRef<IMergeItemFrame> MergeItem() const override { return mergeItem_; }
    // Swaps the stored reference only. The frame is not moved or put under HolderParent here, so
    // the caller has to do that itself.
    void SetMergeItem(ViewRef<IMergeItemFrame> item) override { mergeItem_ = std::move(item); }

    // mergeItem_ is not reported, as it is set at run time and not by the template. A new
    // reference field needs its own line here, or the visitor never sees it.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(HolderParentField); }

private:
    ViewRef<IMergeItemFrame> mergeItem_;
};

// The info box under the board: the selected item's name and level, and the cooldown-skip button.
class IQmMetaMergeInfoBoxFrame : public virtual IFrame<IQmMetaMergeInfoBoxFrame> {
public:
    virtual ViewRef<ITextElement> ItemNameText() = 0;
    virtual ViewRef<ITextElement> ItemLevelText() = 0;
    virtual ViewRef<ITextElement> ItemCooldownSkipButtonText() = 0;
    virtual ViewRef<IButtonElement> ItemCooldownSkipButton() = 0;
};

class QmMetaMergeInfoBoxFrame final
    : public Platform::ComponentOf<QmMetaMergeInfoBoxFrame, Frame<IQmMetaMergeInfoBoxFrame>>,
      public virtual IQmMetaMergeInfoBoxFrame {
public:
    Platform::Ref<RichTextElement> ItemNameTextField;
    Platform::Ref<RichTextElement> ItemLevelTextField;
    Platform::Ref<RichTextElement> ItemCooldownSkipButtonTextField;
    Platform::Ref<ButtonElement> ItemCooldownSkipButtonField;

    // These getters wrap the field in a new ViewRef on each call, typed by the element's
    // interface, so callers do not depend on the concrete text and button classes.
    ViewRef<ITextElement> ItemNameText() override { return ViewRef<ITextElement>(ItemNameTextField); }
    ViewRef<ITextElement> ItemLevelText() override { return ViewRef<ITextElement>(ItemLevelTextField); }
    ViewRef<ITextElement> ItemCooldownSkipButtonText() override {
        return ViewRef<ITextElement>(ItemCooldownSkipButtonTextField);
    }
    ViewRef<IButtonElement> ItemCooldownSkipButton() override {
        return ViewRef<IButtonElement>(ItemCooldownSkipButtonField);
    }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ItemNameTextField);
        visitor.Visit(ItemLevelTextField);
        visitor.Visit(ItemCooldownSkipButtonTextField);
        visitor.Visit(ItemCooldownSkipButtonField);
    }
};

// The view of one item on a cell or in the holder. It decides nothing: taps and drops go out
// through the callbacks the board controller installs, each answering a success flag.
class IMergeItemFrame : public virtual IFrame<IMergeItemFrame> {
public:
    using FrameCallback = std::function<Platform::Task<bool>(ViewRef<IMergeItemFrame>, Platform::CancellationToken)>;
    using MergeCallback = std::function<Platform::Task<bool>(ViewRef<IMergeItemFrame>, ViewRef<IMergeItemFrame>,
                                                             Platform::CancellationToken)>;
    using MoveCallback = std::function<Platform::Task<bool>(ViewRef<IMergeItemFrame>, ViewRef<IMergeBoardTileFrame>,
                                                            Platform::CancellationToken)>;
    using SelectCallback =
        std::function<Platform::Task<bool>(ViewRef<IMergeItemFrame>, bool, Platform::CancellationToken)>;

    // The callbacks are data members, so they are assigned straight through the interface. A
    // std::function without a target throws std::bad_function_call when called, so each needs one
    // before a tap or drag can reach it. Four of them share FrameCallback, so a handler assigned
    // to the wrong one of these still compiles.
    FrameCallback TryMoveFromHolder;
    // Both frames have the same type, so swapping them compiles too. The frame that calls and the
    // handler that answers have to agree on the order.
    MergeCallback TryMerge;
    FrameCallback TrySpawnItem;
    FrameCallback TryCollectItem;
    FrameCallback OnItemDragStart;
    SelectCallback TrySelectItem;
    // The target is a tile and not a coordinate, as the tile can supply both the board position
    // for the rules and the item position for the picture.
    MoveCallback TryMove;

    virtual Platform::Ref<Platform::Sprite> Sprite() const = 0;
    virtual void SetSprite(Platform::Ref<Platform::Sprite> sprite) = 0;
    // Hands out a reference to the stored model. SetModel writes over that same object, so copy
    // whatever has to outlast the next SetModel.
    virtual const Models::MergeItemModel& Model() const = 0;
    virtual void SetModel(Models::MergeItemModel model) = 0;

    virtual Platform::Ref<Platform::SceneObject> ClockObject() const = 0;
    virtual Platform::Ref<Platform::Ui::Image> ReloadIndicatorImage() const = 0;
    virtual Platform::Ref<Platform::Ui::Image> BoxedInImage() const = 0;
    virtual Platform::Ref<Platform::Ui::Image> ItemImage() const = 0;
    virtual Platform::Ref<Platform::Ui::Image> CheckmarkImage() const = 0;
    virtual Platform::Ref<Platform::Ui::Image> CobWebImage() const = 0;
    virtual std::vector<Platform::Ref<Platform::Sprite>> BoxedInSprites() const = 0;
    virtual ViewRef<IButtonElement> InteractButton() = 0;
    virtual Platform::Ref<Draggable> GetDraggable() const = 0;

    // The frame holds no board layout, so the animations that end at a certain place are given the
    // position by a caller that knows the cells.
    virtual Platform::Task<bool> AnimateMergeFail(Platform::Vector2 position, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateSpawnSuccess(Platform::Vector2 targetPosition, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateMergeSuccess(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateMoveSuccess(Platform::Vector2 position, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateMoveFail(Platform::Vector2 position, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateMergeTargetSuccess(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateScaleIn(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateMergeGuideBounce(Platform::CancellationToken ct) = 0;
    // Needs no token and returns at once, so the bounce can be ended by code that did not start
    // it.
    virtual void DisableMergeGuideBounce() = 0;
    // Starts the effect under `parent` (the frame itself goes right after) and answers at once.
    virtual Platform::Task<bool> AnimateCreatorDestroyed(std::shared_ptr<Services::Engine::IRectTransform> parent,
                                                         Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateCreatorRefilled(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateOnMergeCreation(Platform::CancellationToken ct) = 0;
    // The finger over a full creator, shown after ten quiet seconds; once it runs, further calls
    // change nothing until a `reset` or HideCreatorFull. A call during the wait starts it anew.
    virtual Platform::Task<bool> AnimateCreatorFull(bool reset, Platform::CancellationToken ct) = 0;
    virtual void HideCreatorFull() = 0;
    // The checkmark of an item an active quest needs: shown with its pulse, or hidden with the
    // pulse stopped (nothing happens when it is hidden already).
    virtual void ShowCheckmark(Platform::CancellationToken ct) = 0;
    virtual void HideCheckmark() = 0;
    // The creator's ready sparkle and the holder item's reward sparkle, looping until switched off.
    virtual void AnimateCreatorItem(bool active) = 0;
    virtual void AnimateHolderItem(bool active) = 0;
    virtual void CancelReloadTask() = 0;
    // The reload animation is started from outside the frame. Its task and its cancellation source
    // are kept here so that whoever later has to end or await it finds both on the item itself.
    virtual Platform::Task<> ReloadAnimationTask() const = 0;
    virtual void SetReloadAnimationTask(Platform::Task<> task) = 0;
    // The pointer may be null, so test it before cancelling through it.
    virtual std::shared_ptr<Platform::CancellationTokenSource> CooldownCancelTokenSource() const = 0;
    virtual void SetCooldownCancelTokenSource(std::shared_ptr<Platform::CancellationTokenSource> source) = 0;
};

class MergeItemFrame final : public Platform::ComponentOf<MergeItemFrame, Frame<IMergeItemFrame>>,
                             public virtual IMergeItemFrame {
public:
    Platform::Ref<Draggable> DraggableField;
    Platform::Ref<ButtonElement> InteractButtonField;
    Platform::Ref<Platform::Ui::Image> ItemImageField;
    Platform::Ref<Platform::SceneObject> ClockObjectField;
    Platform::Ref<Platform::Ui::Image> ReloadIndicatorSpriteField;
    Platform::Ref<Platform::Ui::Image> CobWebImageField;
    Platform::Ref<Platform::Ui::Image> CheckmarkImageField;
    // The walled-in pictures are kept as images of the template (their sprites bound on load).
    std::vector<Platform::Ref<Platform::Ui::Image>> BoxedInSpritesField;
    Platform::Ref<Platform::Ui::Image> BoxedInImageField;
    Platform::Ref<Platform::Ui::Image> CreatorFullFingerImageField;
    // Has the same type as SpawnMoveAnimation, so Fly can be given either one and the spawn flight
    // can be tuned apart from an ordinary move.
    Platform::Ref<RectTransformAnimator> MoveAnimation;
    Platform::Ref<RectTransformAnimator> SpawnMoveAnimation;
    Platform::Ref<AnimationSequence> SpawnAnimation;
    Platform::Ref<AnimationSequence> MergeSuccessAnimation;
    Platform::Ref<AnimationSequence> GuideMergeAnimation;
    Platform::Ref<AnimationSequence> MergeTargetSuccessAnimation;
    Platform::Ref<AnimationSequence> ScaleInAnimation;
    // Switched off while the frame flies, so that it catches no touches on the way.
    Platform::Ref<Platform::Ui::CanvasGroup> RaycastGroup;
    Platform::Ref<AnimationSequence> CreatorFullFingerAnimation;
    Platform::Ref<AnimationSequence> CheckmarkPulseAnimation;
    Platform::Ref<Platform::UiParticleImage> MergeSuccessParticle;
    Platform::Ref<Platform::UiParticleImage> ItemSpawnParticle;
    Platform::Ref<Platform::UiParticleImage> PickedItemParticle;
    Platform::Ref<Platform::UiParticleImage> RewardReadyParticle;
    Platform::Ref<Platform::UiParticleImage> SpawnerReadyParticle;
    Platform::Ref<Platform::UiParticleImage> SpawnerDestroyedParticle;
    Platform::Ref<Platform::UiParticleImage> SpawnerRefilledParticle;

    MergeItemFrame();
    // Members left out of a written copy constructor's initialiser list are default-initialised,
    // so a new member needs a decision here. A plain memberwise copy would make both frames share
    // cooldownSource_ and creatorFullSource_, and cancelling for one would cancel for the other.
    MergeItemFrame(const MergeItemFrame& other);

    Platform::Ref<Platform::Sprite> Sprite() const override;
    void SetSprite(Platform::Ref<Platform::Sprite> sprite) override;
    const Models::MergeItemModel& Model() const override { return model_; }
    // Replaces the data only. No image is touched by this call, so the pictures have to be brought
    // in line separately.
    void SetModel(Models::MergeItemModel model) override { model_ = std::move(model); }

    Platform::Ref<Platform::SceneObject> ClockObject() const override { return ClockObjectField; }
    Platform::Ref<Platform::Ui::Image> ReloadIndicatorImage() const override { return ReloadIndicatorSpriteField; }
    Platform::Ref<Platform::Ui::Image> BoxedInImage() const override { return BoxedInImageField; }
    Platform::Ref<Platform::Ui::Image> ItemImage() const override { return ItemImageField; }
    Platform::Ref<Platform::Ui::Image> CheckmarkImage() const override { return CheckmarkImageField; }
    Platform::Ref<Platform::Ui::Image> CobWebImage() const override { return CobWebImageField; }
    // Returned by value: changing the vector leaves BoxedInSpritesField as it was.
    std::vector<Platform::Ref<Platform::Sprite>> BoxedInSprites() const override;
    ViewRef<IButtonElement> InteractButton() override { return ViewRef<IButtonElement>(InteractButtonField); }
    Platform::Ref<Draggable> GetDraggable() const override { return DraggableField; }

    Platform::Task<bool> AnimateMergeFail(Platform::Vector2 position, Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateSpawnSuccess(Platform::Vector2 targetPosition, Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateMergeSuccess(Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateMoveSuccess(Platform::Vector2 position, Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateMoveFail(Platform::Vector2 position, Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateMergeTargetSuccess(Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateScaleIn(Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateMergeGuideBounce(Platform::CancellationToken ct) override;
    void DisableMergeGuideBounce() override;
    Platform::Task<bool> AnimateCreatorDestroyed(std::shared_ptr<Services::Engine::IRectTransform> parent,
                                                 Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateCreatorRefilled(Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateOnMergeCreation(Platform::CancellationToken ct) override;
    // CreatorFullDelayMs sets the wait. A call at 0 s followed by one at 4 s brings the finger at
    // 14 s and not at 10 s, because the second starts the wait anew; a further call at 15 s
    // without `reset` changes nothing.
    Platform::Task<bool> AnimateCreatorFull(bool reset, Platform::CancellationToken ct) override;
    void HideCreatorFull() override;
    void ShowCheckmark(Platform::CancellationToken ct) override;
    void HideCheckmark() override;
    void AnimateCreatorItem(bool active) override;
    void AnimateHolderItem(bool active) override;
    void CancelReloadTask() override;
    Platform::Task<> ReloadAnimationTask() const override { return reloadAnimationTask_; }
    // Writes over the old task with no cancel and no wait. End a reload that is still running
    // first, or the frame loses track of it.
    void SetReloadAnimationTask(Platform::Task<> task) override { reloadAnimationTask_ = std::move(task); }
    // The finger animation once started, until a reset or HideCreatorFull.
    const std::optional<Platform::Task<bool>>& CreatorFullAnimation() const { return creatorFullAnimation_; }

    // The quiet wait before the finger shows over a full creator.
    static constexpr int CreatorFullDelayMs = 10'000;

    // The effect helpers: play until stopped; play once for its duration; play once under
    // `parent`, then destroy it.
    static void PlayParticles(const Platform::Ref<Platform::UiParticleImage>& particles);
    static void StopParticles(const Platform::Ref<Platform::UiParticleImage>& particles);
    // Shares its name with the looping call above, and only the extra arguments select this one:
    // leave them out and the effect runs until StopParticles. The reference is taken by value, so
    // the task keeps its own while it runs past the call.
    static Platform::Task<bool> PlayParticles(Platform::Ref<Platform::UiParticleImage> particles,
                                              Platform::CancellationToken ct, bool stopOnComplete);
    // The frame is removed right after AnimateCreatorDestroyed, and an effect still under it would
    // vanish with it. Under `parent` it outlives the frame, which is why it also has to be
    // destroyed at its end.
    static Platform::Task<bool> PlayAndDestroyParticles(Platform::Ref<Platform::UiParticleImage> particles,
                                                        std::shared_ptr<Services::Engine::IRectTransform> parent,
                                                        Platform::CancellationToken ct);
    std::shared_ptr<Platform::CancellationTokenSource> CooldownCancelTokenSource() const override {
        return cooldownSource_;
    }
    // Only the pointer changes. Cancel is not called on the old source here, so a cooldown that
    // should stop has to be cancelled before its source is replaced.
    void SetCooldownCancelTokenSource(std::shared_ptr<Platform::CancellationTokenSource> source) override {
        cooldownSource_ = std::move(source);
    }

    // The tap: select, then take from the holder, then spawn, then collect; the first callback that
    // answers true ends it.
    Platform::Task<bool> OnInteract(Platform::String id, Platform::CancellationToken ct);
    void OnDraggingStarted(Platform::Ui::PointerEventData& eventData);
    // A void handler cannot await the merge and move callbacks, so the outcome travels through
    // `completion`. Whoever waits on it stays waiting if some path leaves it unset.
    void OnDraggingEnded(const Draggable::HitObjects& hitObjects, Platform::TaskCompletionSource<bool> completion);

    // Reports whether the sparkle is switched on, not whether it can be seen: between two rounds
    // the flag stays true while no particle is left.
    bool IsCreatorAnimating() const { return creatorActive_; }
    bool IsHolderAnimating() const { return holderActive_; }
    Platform::Vector2 OriginalAnchoredPosition() const { return originalAnchoredPosition_; }
    Platform::CancellationToken CT() const { return globalSource_.Token(); }

    // A reference field added above needs an entry in the definition, and a vector field needs one
    // for each element, or the visitor misses it.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override;

protected:
    void OnCreated() override;
    // The wait before the finger alone lasts ten seconds, so tasks can still be pending when the
    // frame goes. The token sources are the means to stop them from touching it afterwards.
    void OnDestroy() override;
    // The looping effects twinkle on: each round plays again once the last has died away.
    void Update() override;

private:
    // What this leaves in the callbacks has to be callable wherever a tap or drag can still
    // arrive, since an empty std::function throws.
    void ResetCallbacks();
    // Moves the frame with `animator` to `position`; the default duration when `duration` is negative.
    Platform::Task<bool> Fly(Platform::Ref<RectTransformAnimator> animator, Platform::Vector2 position,
                             float duration, Platform::CancellationToken ct);
    Platform::Task<bool> Play(Platform::Ref<AnimationSequence> sequence, Platform::CancellationToken ct);
    // Takes its own vector by value, because the work goes on across awaits, when the list passed
    // to OnDraggingEnded may be gone.
    Platform::Task<> DragEnded(std::vector<Platform::Ref<Platform::SceneObject>> hitObjects,
                               Platform::TaskCompletionSource<bool> completion);
    // Touches have to be switched on again on each way out of a flight, a cancelled one included,
    // or the item stops answering the player.
    void SetCatchesTouches(bool catches);
    void SetFingerShown(bool shown);
    void StartCheckmarkPulse();

    Models::MergeItemModel model_;
    Platform::CancellationTokenSource ownSource_;
    Platform::CancellationTokenSource globalSource_;
    std::shared_ptr<Platform::CancellationTokenSource> cooldownSource_;
    // Starts as a completed task, so awaiting it before a reload has begun ends at once.
    Platform::Task<> reloadAnimationTask_ = Platform::CompletedTask();
    // Empty means not started. A task that has finished still counts as started, which is how
    // repeated calls can be told to change nothing until the field is cleared.
    std::optional<Platform::Task<bool>> creatorFullAnimation_;
    // A source of its own lets the finger be stopped without ending the frame's other animations.
    // Being shared, it can be kept alive by a running wait after the field has moved on to the
    // next one.
    std::shared_ptr<Platform::CancellationTokenSource> creatorFullSource_;
    Platform::Vector2 originalAnchoredPosition_;
    bool creatorActive_ = false;
    bool holderActive_ = false;
    bool dragging_ = false;
    // Lets a hide on an already hidden checkmark be recognised and do nothing.
    bool checkmarkShown_ = false;
    std::optional<Platform::Task<bool>> checkmarkPulse_;
};

// Templates of item frames, one per item type, found by the type id.
class MergeItemViewAssetFactory final : public ViewAssetFactory<IMergeItemFrame, MergeItemFrame> {};
// The one tile template, "IMergeBoardTileFrame".
class MergeTileViewAssetFactory final : public ViewAssetFactory<IMergeBoardTileFrame, MergeBoardTileFrame> {};

// The board inside the merge window: tiles, item frames, the holder, the info box and the
// selection marker. The two factories are content assets named by key in the template; the
// controller loads them before it lays the board out.
class IMergeBoardFrame : public virtual IFrame<IMergeBoardFrame> {
public:
    virtual std::shared_ptr<IViewContainer<IMergeItemFrame>> MergeItemContainer() = 0;
    virtual std::shared_ptr<IViewContainer<IMergeBoardTileFrame>> MergeBoardTileContainer() = 0;
    virtual std::shared_ptr<Services::Engine::IRectTransform> MergeBoardParent() = 0;
    // Items have a parent apart from the tiles, so clearing or reordering one layer leaves the
    // other alone.
    virtual std::shared_ptr<Services::Engine::IRectTransform> MergeItemParent() = 0;
    virtual std::shared_ptr<IViewAssetFactory<IMergeBoardTileFrame>> MergeBoardTileFactory() = 0;
    virtual std::shared_ptr<IViewAssetFactory<IMergeItemFrame>> MergeItemFactory() = 0;
    virtual ViewRef<IMergeHolderFrame> MergeItemHolder() = 0;
    virtual ViewRef<IQmMetaMergeInfoBoxFrame> MergeInfoBoxFrame() = 0;
    virtual Platform::Task<bool> ShowSelectionIndicator(ViewRef<IMergeItemFrame> mergeItemFrame,
                                                        Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> HideSelectionIndicator(Platform::CancellationToken ct) = 0;
};

class MergeBoardFrame final : public Platform::ComponentOf<MergeBoardFrame, Frame<IMergeBoardFrame>>,
                              public virtual IMergeBoardFrame {
public:
    std::vector<Platform::Ref<MergeItemFrame>> MergeItemContainerField;
    Platform::Ref<Platform::RectTransform> MergeItemParentField;
    std::vector<Platform::Ref<MergeBoardTileFrame>> MergeBoardTileContainerField;
    Platform::Ref<Platform::RectTransform> MergeBoardParentField;
    // The factories are shared pointers and not template references. They start as null and stay
    // so until the assets behind the two keys below have been loaded and stored.
    std::shared_ptr<MergeItemViewAssetFactory> MergeItemFactoryField;
    std::shared_ptr<MergeTileViewAssetFactory> MergeTileFactoryField;
    // The keys are plain strings that the compiler does not tie to the classes: renaming a factory
    // class leaves its key as it is.
    Platform::String MergeItemFactoryKey = "MergeItemViewAssetFactory";
    Platform::String MergeTileFactoryKey = "MergeTileViewAssetFactory";
    Platform::Ref<MergeHolderFrame> MergeItemHolderField;
    Platform::Ref<QmMetaMergeInfoBoxFrame> MergeInfoBoxFrameField;
    // The board has a single marker, so showing it at one item takes it away from the item that
    // had it before.
    Platform::Ref<Platform::Transform> SelectionIndicatorField;
    Platform::Ref<TransformAnimator> SelectionIndicatorShowAnimation;
    Platform::Ref<TransformAnimator> SelectionIndicatorHideAnimation;
    // Counts as shown from the start, so that the first hide always plays.
    bool SelectionIndicatorVisible = true;

    std::shared_ptr<IViewContainer<IMergeItemFrame>> MergeItemContainer() override;
    std::shared_ptr<IViewContainer<IMergeBoardTileFrame>> MergeBoardTileContainer() override;
    std::shared_ptr<Services::Engine::IRectTransform> MergeBoardParent() override;
    std::shared_ptr<Services::Engine::IRectTransform> MergeItemParent() override;
    // Answers null as long as the factory has not been loaded, so ask only after the load.
    std::shared_ptr<IViewAssetFactory<IMergeBoardTileFrame>> MergeBoardTileFactory() override {
        return MergeTileFactoryField;
    }
    std::shared_ptr<IViewAssetFactory<IMergeItemFrame>> MergeItemFactory() override { return MergeItemFactoryField; }
    ViewRef<IMergeHolderFrame> MergeItemHolder() override { return ViewRef<IMergeHolderFrame>(MergeItemHolderField); }
    ViewRef<IQmMetaMergeInfoBoxFrame> MergeInfoBoxFrame() override {
        return ViewRef<IQmMetaMergeInfoBoxFrame>(MergeInfoBoxFrameField);
    }
    Platform::Task<bool> ShowSelectionIndicator(ViewRef<IMergeItemFrame> mergeItemFrame,
                                                Platform::CancellationToken ct) override;
    Platform::Task<bool> HideSelectionIndicator(Platform::CancellationToken ct) override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// The refill offer shown when a creator is tapped without energy.
struct RefillEnergyContent {
    int32_t EnergyRefillHCCost = 0;
    int32_t EnergyRefillAmount = 0;
    // Has to be spelled out, because the constructor below suppresses the implicit one and
    // LastContent needs a value before any content has been applied.
    RefillEnergyContent() = default;
    RefillEnergyContent(int32_t energyRefillHCCost, int32_t energyRefillAmount)
        : EnergyRefillHCCost(energyRefillHCCost), EnergyRefillAmount(energyRefillAmount) {}
    // Compares member by member, so a field added later takes part without a change here.
    bool operator==(const RefillEnergyContent&) const = default;
};

class IRefillEnergyPopup : public virtual IPopup {
public:
    virtual ViewRef<ITextElement> RefillCostText() = 0;
    virtual ViewRef<ITextElement> RefillAmountText() = 0;
};

class RefillEnergyPopup final : public Platform::ComponentOf<RefillEnergyPopup, Popup<IRefillEnergyPopup>>,
                                public virtual IRefillEnergyPopup {
public:
    Platform::Ref<RichTextElement> RefillCostTextElement;
    Platform::Ref<RichTextElement> RefillAmountTextElement;
    ViewRef<ITextElement> RefillCostText() override { return ViewRef<ITextElement>(RefillCostTextElement); }
    ViewRef<ITextElement> RefillAmountText() override { return ViewRef<ITextElement>(RefillAmountTextElement); }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        // This override replaces the popup's own version, so without the call the references held
        // by the base would not be visited.
        Popup::VisitReferences(visitor);
        visitor.Visit(RefillCostTextElement);
        visitor.Visit(RefillAmountTextElement);
    }
};

class RefillEnergyPopupController final : public ContentPopupController<IRefillEnergyPopup, RefillEnergyContent> {
public:
    // The string picks the popup and is not checked against the interface of the same name, so the
    // two have to be kept in step by hand. `dependencies` is moved into the base and must not be
    // read here afterwards.
    explicit RefillEnergyPopupController(std::shared_ptr<ViewControllerDependencies> dependencies)
        : ContentPopupController(std::move(dependencies), "IRefillEnergyPopup") {}

    // The content last applied.
    RefillEnergyContent LastContent;

protected:
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    // The content comes by value, so the task works on its own copy even if the caller's has
    // changed or gone before it ends.
    Platform::Task<bool> PopulateContent(RefillEnergyContent content, Platform::CancellationToken ct) override;
};

// Makes the board's view types available to templates.
void RegisterMergePrefabComponents();

}  // namespace Korvel::Views::Engine

// The registered name is a literal of its own: renaming the C++ class does not change it, and
// whatever finds the type by that name has to follow if it is edited.
KORVEL_TYPE(Korvel::Views::Engine::MergeItemViewAssetFactory, "Korvel.Views.Engine.MergeItemViewAssetFactory",
            "Korvel.Views.Engine") {
    // The factory class has an empty body, so TemplateKeys is a member inherited from
    // ViewAssetFactory, reached here through the concrete type.
    type.Base<Platform::ScriptableObject>().Field("TemplateKeys", &Self::TemplateKeys);
}
KORVEL_SCRIPTABLE(Korvel::Views::Engine::MergeItemViewAssetFactory);
// The tile factory needs a block of its own, since registration goes by concrete class and not by
// the ViewAssetFactory template the two share.
KORVEL_TYPE(Korvel::Views::Engine::MergeTileViewAssetFactory, "Korvel.Views.Engine.MergeTileViewAssetFactory",
            "Korvel.Views.Engine") {
    type.Base<Platform::ScriptableObject>().Field("TemplateKeys", &Self::TemplateKeys);
}
KORVEL_SCRIPTABLE(Korvel::Views::Engine::MergeTileViewAssetFactory);
