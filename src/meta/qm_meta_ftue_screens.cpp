/*
 * Answers the tutorial's questions about the meta menu by forwarding each one to the controller or
 * view that knows the answer, looked up anew through `Menu()` on each call. Board frames are not
 * handed out directly: they pass through `Wrap`, which gives the script an item that stays
 * readable when its frame is gone. `FtueFunnel` at the end ties the two sides together, giving the
 * script the game's services and the menu's own screens object.
 */
#include "meta/qm_meta_ftue_screens.h"

#include "meta/ftue_tutorial.h"
#include "windows/garage_window.h"

namespace Korvel::Views::Engine {

namespace {

// A board item frame seen by the tutorial. The record outlives the frame, so a step that reads it
// after the item was merged away sees what it last was.
class MergeItemFrameFtueItem final : public IFtueBoardItem {
public:
    // Needs a live frame, since it reads the model at once; `Wrap` sees to that. `frame_` is
    // declared before `last_`, so it is already set when `last_` is read through it.
    explicit MergeItemFrameFtueItem(ViewRef<IMergeItemFrame> frame) : frame_(std::move(frame)), last_(frame_->Model()) {}

    // Null once the frame is gone, unlike the model, so a step that points at the item has to
    // check the result.
    Platform::Ref<Platform::SceneObject> RealSceneObject() const override {
        return frame_ ? frame_->RealSceneObject() : Platform::Ref<Platform::SceneObject>();
    }
    Platform::String Id() const override { return Model().ID; }
    // Refreshes the kept record for as long as the frame lives and then goes on returning the last
    // one read. The result refers to `last_` itself, so a later call can change what an earlier
    // reference shows; copy the record to compare two moments.
    const Models::MergeItemModel& Model() const override {
        if (frame_) {
            last_ = frame_->Model();
        }
        return last_;
    }

private:
    ViewRef<IMergeItemFrame> frame_;
    mutable Models::MergeItemModel last_;
};

// A null frame becomes a null item, so callers can test the item instead of the frame.
FtueBoardItem Wrap(const ViewRef<IMergeItemFrame>& frame) {
    return frame ? std::make_shared<MergeItemFrameFtueItem>(frame) : nullptr;
}

// Null frames are dropped, so the result can be shorter than `frames`, and its indices need not
// match.
std::vector<FtueBoardItem> WrapAll(const std::vector<ViewRef<IMergeItemFrame>>& frames) {
    std::vector<FtueBoardItem> items;
    for (const auto& frame : frames) {
        if (auto item = Wrap(frame)) {
            items.push_back(std::move(item));
        }
    }
    return items;
}

// The menu hands the garage out as a plain window interface, so the cast is needed to reach the
// quest popup's methods. A null window and a window of another type end in the same exception.
std::shared_ptr<GarageWindowController> Garage(const QmMetaGameMenuController& menu) {
    auto garage = std::dynamic_pointer_cast<GarageWindowController>(menu.GarageWindowController());
    if (!garage) {
        throw Platform::InvalidOperationException("The meta menu has no garage window");
    }
    return garage;
}

}  // namespace

// The returned pointer owns the menu, so it can't be destroyed while a caller is still using it
// within the same expression.
std::shared_ptr<QmMetaGameMenuController> QmMetaFtueScreens::Menu() const {
    auto menu = menu_.lock();
    if (!menu) {
        throw Platform::InvalidOperationException("The meta menu of the tutorial is gone.");
    }
    return menu;
}

std::shared_ptr<Engine::QmMetaMergeWindowController> QmMetaFtueScreens::MergeWindow() const {
    return Menu()->QmMetaMergeWindowController();
}

std::vector<FtueBoardItem> QmMetaFtueScreens::GetNonCobWebbedMergeItemFrames(const Platform::String& itemConfigurationId) {
    return WrapAll(MergeWindow()->GetNonCobWebbedMergeItemFrames(itemConfigurationId));
}

std::vector<FtueBoardItem> QmMetaFtueScreens::GetCobWebbedMergeItemFrames(const Platform::String& itemConfigurationId) {
    return WrapAll(MergeWindow()->GetCobWebbedMergeItemFrames(itemConfigurationId));
}

FtueBoardItem QmMetaFtueScreens::GetMergeItemFrame(Services::BoardPosition position) {
    return Wrap(MergeWindow()->GetMergeItemFrame(position));
}

bool QmMetaFtueScreens::HasMergeItemFrameFromConfigurationId(const Platform::String& configurationId) {
    return MergeWindow()->HasMergeItemFrameFromConfigurationId(configurationId);
}

// The two outputs stay untouched when the board finds no pair. Once it reports one, both are
// overwritten, and the result is true only if both frames could be wrapped; read them only after
// true.
bool QmMetaFtueScreens::GetMergePairOfChainType(const Platform::String& chainConfigurationId,
                                                FtueBoardItem& mergeItemFrame1, FtueBoardItem& mergeItemFrame2) {
    ViewRef<IMergeItemFrame> first;
    ViewRef<IMergeItemFrame> second;
    if (!MergeWindow()->GetMergePairOfChainType(chainConfigurationId, first, second)) {
        return false;
    }
    mergeItemFrame1 = Wrap(first);
    mergeItemFrame2 = Wrap(second);
    return mergeItemFrame1 && mergeItemFrame2;
}

// As with the pair, the output is written only after the board reports a spawner, and a null frame
// still gives false.
bool QmMetaFtueScreens::GetSpawnerItem(FtueBoardItem& mergeItemFrame) {
    ViewRef<IMergeItemFrame> creator;
    if (!MergeWindow()->GetSpawnerItem(creator)) {
        return false;
    }
    mergeItemFrame = Wrap(creator);
    return static_cast<bool>(mergeItemFrame);
}

Platform::Ref<Platform::SceneObject> QmMetaFtueScreens::GetMergeItemParent() { return MergeWindow()->GetMergeItemParent(); }

Platform::Ref<Platform::SceneObject> QmMetaFtueScreens::GetFirstHolderItemSceneObject() {
    return MergeWindow()->GetFirstHolderItemSceneObject();
}

// Builds a new list on each call, leaving out null entries. Each element pairs a button's id with
// its scene object as they are at that moment, so ask again after the footer changes.
std::vector<FtueFooterButton> QmMetaFtueScreens::FooterButtons() {
    std::vector<FtueFooterButton> buttons;
    for (const auto& button : Menu()->GetMenuView()->QmFooterFrame()->FooterButtons()) {
        if (button) {
            buttons.push_back({button->Id(), button->RealSceneObject()});
        }
    }
    return buttons;
}

// An empty id stands for no active window.
Platform::String QmMetaFtueScreens::ActiveWindowId() {
    const auto window = Menu()->GetActiveWindowController();
    return window ? window->Id() : Platform::String();
}

// The temporary from `Menu()` lives until the end of the full expression, which keeps the menu
// alive while the garage answers.
Platform::Ref<Platform::SceneObject> QmMetaFtueScreens::GetQuestPopupButton(const Platform::String& questId) {
    return Garage(*Menu())->GetQuestPopupButton(questId);
}

Platform::Ref<Platform::SceneObject> QmMetaFtueScreens::GetQuestConfirmButton() {
    return Garage(*Menu())->GetQuestConfirmButton();
}

Platform::Ref<Platform::SceneObject> QmMetaFtueScreens::GetQuestPopupFrame() { return Garage(*Menu())->GetQuestPopupFrame(); }

Platform::Ref<Platform::SceneObject> QmMetaFtueScreens::GetLevelUpConfirmButton() {
    return Menu()->LevelUpPopupController()->GetConfirmButton();
}

Platform::Ref<Platform::SceneObject> QmMetaFtueScreens::GetLevelUpContentFrame() {
    return Menu()->LevelUpPopupController()->GetContentFrame();
}

ViewRef<IQmIntroFrame> QmMetaFtueScreens::IntroFrame() { return Menu()->GetMenuView()->QmIntroFrame(); }

std::shared_ptr<InputBlockerFrameController> QmMetaFtueScreens::InputBlocker() {
    return Menu()->InputBlockerFrameController();
}

// An ordinary function, not a coroutine: it builds the script, starts it and passes its task on,
// so the caller's task is the script's own.
Platform::Task<> QmMetaMenuFtue::FtueFunnel(std::shared_ptr<QmMetaGameMenuController> menu,
                                            std::shared_ptr<QmViewControllerDependencies> dependencies,
                                            Platform::CancellationToken ct) {
    // The running script keeps itself; the menu keeps the screens it reads.
    auto tutorial = std::make_shared<FtueTutorial>(dependencies, dependencies->MergeQuestService,
                                                   dependencies->PlayerService, menu->FtueScreens());
    return tutorial->FtueFunnel(std::move(ct));
}

}  // namespace Korvel::Views::Engine
