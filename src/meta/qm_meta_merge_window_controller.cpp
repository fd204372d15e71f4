/*
 * Hosts the merge board in the meta screen's centre window and answers questions about the items
 * on it. The board controller is created as a sub view controller and looked up again by its id
 * for the item queries, so these need a loaded window. Queries work in layers: take the board's
 * frames, keep those matching an id or chain, then filter by cob-web state; the pair search
 * combines two such lists. The board reaches header and footer through adapters that hold them
 * weakly, so both must be set before the sub view controllers are created. The quest-completed
 * subscription starts in OnInstantiate and ends in the destructor.
 */
#include "meta/qm_meta_merge_window_controller.h"

#include "foundation/korvel_logger_extensions.h"
#include "meta/qm_meta_footer_controller.h"
#include "meta/qm_meta_header_controller.h"
#include "progression/i_merge_quest_service.h"

namespace Korvel::Views::Engine {

namespace {

// Null on either side counts as no match, and is tested before Value() is read. The match may sit
// anywhere in the text: "Wood" is found in "Wood+3" and in "OldWood+3".
bool Contains(const Platform::String& text, const Platform::String& part) {
    return !text.IsNull() && !part.IsNull() && text.Value().find(part.Value()) != std::string::npos;
}

// Cob-webbed frames count only once their boxed-in cover is gone.
bool IsFreedCobWeb(const ViewRef<IMergeItemFrame>& frame) {
    if (!frame->Model().IsCobWebbed) {
        return false;
    }
    const Platform::Ref<Platform::Ui::Image> boxed = frame->BoxedInImage();
    // A frame without a cover image counts as freed, the same as one whose cover object is
    // switched off.
    return !boxed || !boxed->GetSceneObject().ActiveSelf();
}

// Null frames are dropped before the predicate runs, so predicates may dereference without a
// check. The order of the input is kept, and the pair search relies on it for which pair it finds
// first.
template <typename Predicate>
std::vector<ViewRef<IMergeItemFrame>> Where(std::vector<ViewRef<IMergeItemFrame>> frames, Predicate keep) {
    std::vector<ViewRef<IMergeItemFrame>> kept;
    for (auto& frame : frames) {
        if (frame && keep(frame)) {
            kept.push_back(frame);
        }
    }
    return kept;
}

// The footer as the board holds it: the footer holds the window row, so the board's hold on it
// must not keep the footer alive.
class WeakFooter final : public IQmMetaFooterController {
public:
    explicit WeakFooter(std::weak_ptr<QmMetaFooterController> footer) : footer_(std::move(footer)) {}
    Platform::Task<bool> HideFooter(Platform::CancellationToken ct) override {
        const auto footer = footer_.lock();
        // The locked pointer lasts until this method returns, so the footer cannot vanish between
        // the check and the call. With the footer gone the caller gets a finished task holding
        // false, not an exception.
        return footer ? footer->HideFooter(std::move(ct)) : Platform::FromResult(false);
    }
    Platform::Task<bool> ShowFooter(Platform::CancellationToken ct) override {
        const auto footer = footer_.lock();
        return footer ? footer->ShowFooter(std::move(ct)) : Platform::FromResult(false);
    }
    std::shared_ptr<Services::Engine::IRectTransform> FooterButtonRect(Platform::String windowId) override {
        const auto footer = footer_.lock();
        // Null is also the answer once the footer is gone, so a caller has to check it before use.
        return footer ? footer->FooterButtonRect(std::move(windowId)) : nullptr;
    }
    std::string ActiveWindowViewTypeName() const override {
        const auto footer = footer_.lock();
        return footer ? footer->ActiveWindowViewTypeName() : std::string();
    }
    Platform::Task<bool> PressFooterButton(Platform::String windowId, Platform::CancellationToken ct) override {
        const auto footer = footer_.lock();
        return footer ? footer->PressFooterButton(std::move(windowId), std::move(ct)) : Platform::FromResult(false);
    }

private:
    std::weak_ptr<QmMetaFooterController> footer_;
};

// The header as the board holds it, weakly for the same reason.
class WeakHeader final : public IQmMetaHeaderController {
public:
    explicit WeakHeader(std::weak_ptr<QmMetaHeaderController> header) : header_(std::move(header)) {}
    Platform::Task<bool> HideHeader(Platform::CancellationToken ct) override {
        const auto header = header_.lock();
        // Follows the footer adapter: lock, forward, and report false when the header no longer
        // exists.
        return header ? header->HideHeader(std::move(ct)) : Platform::FromResult(false);
    }
    Platform::Task<bool> ShowHeader(Platform::CancellationToken ct) override {
        const auto header = header_.lock();
        return header ? header->ShowHeader(std::move(ct)) : Platform::FromResult(false);
    }
    std::shared_ptr<Services::Engine::IRectTransform> XPBar() override {
        const auto header = header_.lock();
        return header ? header->XPBar() : nullptr;
    }
    std::shared_ptr<Services::Engine::IRectTransform> GetResourceBarIcon(const Platform::String& resourceId) override {
        const auto header = header_.lock();
        return header ? header->GetResourceBarIcon(resourceId) : nullptr;
    }

private:
    std::weak_ptr<QmMetaHeaderController> header_;
};

}  // namespace

// The base is initialised before game_, so it gets a copy of the pointer and only the member takes
// it by move; moving it into the base call would leave game_ empty. game_ keeps the derived type,
// which gives access to the game's own services.
QmMetaMergeWindowController::QmMetaMergeWindowController(std::shared_ptr<QmViewControllerDependencies> dependencies,
                                                         std::shared_ptr<Services::Engine::ITransform> viewParent,
                                                         float positionOffset)
    : MetaWindowController(dependencies, MetaWindowIds::QmMetaMerge, std::move(viewParent), positionOffset),
      game_(std::move(dependencies)) {}

QmMetaMergeWindowController::~QmMetaMergeWindowController() {
    // The subscription is null when OnInstantiate never got as far as subscribing. Otherwise it is
    // disposed here because its listener is bound to this object.
    if (completedSubscription_) {
        completedSubscription_->Dispose();
    }
}

ViewControllerList QmMetaMergeWindowController::CreateSubViewControllers() {
    auto services = std::make_shared<MergeBoardGameServices>();
    services->PlayerService = game_->PlayerService;
    services->MergeQuestService = game_->MergeQuestService;
    // The adapters copy the weak pointers as they are now. A header or footer set on the window
    // after this point does not reach the board.
    services->Footer = std::make_shared<WeakFooter>(footer_);
    services->Header = std::make_shared<WeakHeader>(header_);
    services->ParticleService = game_->ParticleService;
    // BoardId is also the key MergeBoardController() searches by, so the two uses have to stay the
    // same.
    return {std::make_shared<Engine::MergeBoardController>(Dependencies, services, Platform::String(BoardId),
                                                           View->MergeBoardFrame())};
}

Platform::Task<bool> QmMetaMergeWindowController::OnInstantiate(Platform::CancellationToken ct) {
    // Holds a strong reference in the coroutine, so the controller outlives the suspension below
    // even if its other owners let go.
    auto keep = weak_from_this().lock();
    co_await Shared::TaskExtension::WithCancel(MetaWindowController::OnInstantiate(ct), ct,
                                               Platform::String("OnInstantiate"));
    // Subscribing comes after the base has finished, so a cancelled or failed instantiation throws
    // above and leaves no subscription behind.
    completedSubscription_ = game_->MergeQuestService->SubscribeToMergeQuestCompletedEvent(
        Listener<Models::MergeQuestCompleteData>::Bind(this, &QmMetaMergeWindowController::OnMergeQuestCompleted));
    co_return true;
}

Platform::Task<bool> QmMetaMergeWindowController::OnMergeQuestCompleted(Models::MergeQuestCompleteData,
                                                                        Platform::CancellationToken) {
    return Platform::FromResult(true);
}

ViewRef<IMergeItemFrame> QmMetaMergeWindowController::GetMergeItemFrame(Services::BoardPosition position) const {
    return MergeBoardController()->GetMergeItem(position);
}

bool QmMetaMergeWindowController::HasMergeItemFrameFromConfigurationId(const Platform::String& configurationId) const {
    return MergeBoardController()->HasMergeItemFrameFromConfigurationId(configurationId);
}

// Compares the whole id, unlike the chain search: "Wood+1" does not return an item "Wood+10" here,
// while GetMergeItemFramesByChainId would return both.
std::vector<ViewRef<IMergeItemFrame>> QmMetaMergeWindowController::GetMergeItemFrames(
    const Platform::String& itemConfigurationId) const {
    return Where(MergeBoardController()->GetAllMergeItems(),
                 [&](const auto& frame) { return frame->Model().Configuration.Id() == itemConfigurationId; });
}

std::vector<ViewRef<IMergeItemFrame>> QmMetaMergeWindowController::GetMergeItemFramesByChainId(
    const Platform::String& chainConfigurationId) const {
    // A null chain id gives an empty list, since Contains refuses null.
    return Where(MergeBoardController()->GetAllMergeItems(),
                 [&](const auto& frame) { return Contains(frame->Model().Configuration.Id(), chainConfigurationId); });
}

std::vector<ViewRef<IMergeItemFrame>> QmMetaMergeWindowController::GetNonCobWebbedMergeItemFrames(
    const Platform::String& itemConfigurationId) const {
    return Where(GetMergeItemFrames(itemConfigurationId), [](const auto& frame) { return !frame->Model().IsCobWebbed; });
}

std::vector<ViewRef<IMergeItemFrame>> QmMetaMergeWindowController::GetNonCobWebbedMergeItemFramesByChainId(
    const Platform::String& chainConfigurationId) const {
    return Where(GetMergeItemFramesByChainId(chainConfigurationId),
                 [](const auto& frame) { return !frame->Model().IsCobWebbed; });
}

// Leaves out items that are still boxed in, so this list and the non-cob-webbed one need not add
// up to GetMergeItemFrames. With one free, one webbed and one boxed-in item of the same id, that
// method returns three frames and these two return one each.
std::vector<ViewRef<IMergeItemFrame>> QmMetaMergeWindowController::GetCobWebbedMergeItemFrames(
    const Platform::String& itemConfigurationId) const {
    return Where(GetMergeItemFrames(itemConfigurationId), IsFreedCobWeb);
}

std::vector<ViewRef<IMergeItemFrame>> QmMetaMergeWindowController::GetCobWebbedMergeItemFramesByChainId(
    const Platform::String& chainConfigurationId) const {
    return Where(GetMergeItemFramesByChainId(chainConfigurationId), IsFreedCobWeb);
}

// Walks the free items in board order and returns the first that has a partner, so two webbed
// items never form a pair. Free partners come first per candidate, not over the whole board: with
// free items A, B, B and a webbed A, the first candidate A finds no free partner, takes the webbed
// A, and the pair B, B is not reached.
bool QmMetaMergeWindowController::GetMergePairOfChainType(const Platform::String& chainConfigurationId,
                                                          ViewRef<IMergeItemFrame>& mergeItemFrame1,
                                                          ViewRef<IMergeItemFrame>& mergeItemFrame2) const {
    const auto free = GetNonCobWebbedMergeItemFramesByChainId(chainConfigurationId);
    const auto webbed = GetCobWebbedMergeItemFramesByChainId(chainConfigurationId);
    // Cleared up front, so both outputs are null whenever the result is false.
    mergeItemFrame1 = nullptr;
    mergeItemFrame2 = nullptr;
    const auto partnerIn = [](const std::vector<ViewRef<IMergeItemFrame>>& list, const ViewRef<IMergeItemFrame>& candidate) {
        for (const auto& other : list) {
            // The candidate is itself in the free list, so equal configurations are not enough:
            // the differing frame id keeps an item from being paired with itself.
            if (other->Model().Configuration == candidate->Model().Configuration && other->Id() != candidate->Id()) {
                return other;
            }
        }
        return ViewRef<IMergeItemFrame>();
    };
    for (const auto& candidate : free) {
        ViewRef<IMergeItemFrame> partner = partnerIn(free, candidate);
        if (!partner) {
            partner = partnerIn(webbed, candidate);
        }
        if (partner) {
            mergeItemFrame1 = candidate;
            mergeItemFrame2 = partner;
            return true;
        }
    }
    return false;
}

// Takes the first creator in board order that is not cob-webbed. The list comes straight from the
// board without passing through Where, hence the null check in the loop. The output is null when
// the result is false.
bool QmMetaMergeWindowController::GetSpawnerItem(ViewRef<IMergeItemFrame>& mergeItemFrame) const {
    for (const auto& frame : MergeBoardController()->GetAllMergeItems()) {
        if (frame && !frame->Model().IsCobWebbed && frame->Model().IsCreator) {
            mergeItemFrame = frame;
            return true;
        }
    }
    mergeItemFrame = nullptr;
    return false;
}

// Counts the board's list unfiltered, so cob-webbed and boxed-in items are included.
int QmMetaMergeWindowController::GetMergeItemCount() const {
    return static_cast<int>(MergeBoardController()->GetAllMergeItems().size());
}

// Throws on an empty board, because the parent is found through an item. Only the first frame is
// asked, so the answer holds for the others as long as they share that parent.
Platform::Ref<Platform::SceneObject> QmMetaMergeWindowController::GetMergeItemParent() const {
    const auto frames = MergeBoardController()->GetAllMergeItems();
    if (frames.empty()) {
        throw Platform::InvalidOperationException("The board holds no item");
    }
    const Platform::SceneObject* parent = frames.front()->RealSceneObject()->Parent();
    // An item at the top of the scene has no parent, which becomes a null reference instead of an
    // exception.
    return parent ? Platform::RefTo(*parent) : Platform::Ref<Platform::SceneObject>();
}

Platform::Ref<Platform::SceneObject> QmMetaMergeWindowController::GetFirstHolderItemSceneObject() const {
    // Reads the holder, not the board's item list, so items lying on the board do not matter here.
    ViewRef<IMergeItemFrame> item = MergeBoardController()->GetMergeItemHolder()->MergeItem();
    if (!item) {
        Services::KorvelLoggerExtensions::LogError(Logger(), "Tried to get non-existant holder item, should never happen",
                                                   "GetFirstHolderItemSceneObject");
        return {};
    }
    return item->RealSceneObject();
}

void QmMetaMergeWindowController::UpdateItemInfoBox() {
    ViewRef<IQmMetaMergeInfoBoxFrame> box = View->MergeBoardFrame()->MergeInfoBoxFrame();
    box->ItemNameText()->SetText("");
    box->ItemLevelText()->SetText("");
}

// The title key is stored untranslated and looked up in OnInstantiate. An empty featureFlag is
// allowed: GetFeatureFlag then reports the page as enabled.
MetaPlaceholderWindowController::MetaPlaceholderWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                                                 Platform::String id,
                                                                 std::shared_ptr<Services::Engine::ITransform> viewParent,
                                                                 float positionOffset, Platform::String titleKey,
                                                                 std::function<bool()> featureFlag)
    : MetaWindowController(std::move(dependencies), std::move(id), std::move(viewParent), positionOffset),
      titleKey_(std::move(titleKey)),
      featureFlag_(std::move(featureFlag)) {}

Platform::Task<bool> MetaPlaceholderWindowController::OnInstantiate(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_await MetaWindowController::OnInstantiate(ct);
    // The text is resolved once, in the language current at this moment; this class does not
    // refresh it later.
    View->TitleText()->SetText(LocalizationService()->GetLocalizedTextOrDefault(titleKey_));
    co_return true;
}

}  // namespace Korvel::Views::Engine
