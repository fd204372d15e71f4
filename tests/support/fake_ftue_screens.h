#pragma once

#include <memory>
#include <string>
#include <vector>

#include "meta/ftue_screens.h"
#include "platform/ui/event_handlers.h"

namespace Testing {

class FakeFtueScreens;

// A board item on screen: taps and drags go to the scripted screens.
class FakeBoardItemView final : public Platform::ComponentOf<FakeBoardItemView>,
                                public Platform::Ui::IPointerClickHandler,
                                public Platform::Ui::IBeginDragHandler,
                                public Platform::Ui::IDragHandler,
                                public Platform::Ui::IEndDragHandler {
public:
    std::weak_ptr<FakeFtueScreens> Screens;
    void OnPointerClick(Platform::Ui::PointerEventData& eventData) override;
    void OnBeginDrag(Platform::Ui::PointerEventData&) override {}
    void OnDrag(Platform::Ui::PointerEventData&) override {}
    void OnEndDrag(Platform::Ui::PointerEventData& eventData) override;
};

// The meta menu as the tutorial sees it, on real scene objects a player taps and drags: a small
// board of cells with items, the holder, two footer buttons, the garage's quest button with its
// popup, and the level-up popup that the experience stack brings. Its rules are the few the
// tutorial's play needs: equal items merge into the next tier, freeing a cob web; a creator spawns
// its first item; an experience stack is collected; the quest takes its item and puts its reward
// in the holder.
class FakeFtueScreens final : public Korvel::Views::Engine::IFtueScreens,
                              public std::enable_shared_from_this<FakeFtueScreens> {
public:
    struct Item final : Korvel::Views::Engine::IFtueBoardItem {
        Platform::Ref<Platform::SceneObject> Object;
        Korvel::Models::MergeItemModel Record;
        Platform::Ref<Platform::SceneObject> RealSceneObject() const override { return Object; }
        Platform::String Id() const override { return Record.ID; }
        const Korvel::Models::MergeItemModel& Model() const override { return Record; }
    };
    struct Placed {
        std::string TypeId;
        int X = 1;
        int Y = 1;
        bool CobWebbed = false;
        std::vector<std::string> Contains = {};
    };

    static constexpr int Columns = 7;
    static constexpr int Rows = 4;

    // Builds the screen under `screenParent`; popups open under `popupsParent`.
    static std::shared_ptr<FakeFtueScreens> Create(Platform::Ref<Platform::Transform> screenParent,
                                                   Platform::Ref<Platform::Transform> popupsParent,
                                                   Korvel::Views::ViewRef<Korvel::Views::Engine::IQmIntroFrame> intro,
                                                   std::shared_ptr<Korvel::Views::Engine::InputBlockerFrameController> blocker);

    // The tutorial's starting board: two free level-1 and one free level-2 toolbox, a cob-webbed
    // level-3 toolbox, cob-webbed mechanics tools to merge onto.
    static std::vector<Placed> TutorialBoard();
    void Fill(const std::vector<Placed>& items);
    std::shared_ptr<Item> Add(const Placed& placed);
    void PutInHolder(const std::string& typeId);

    // The player's actions, as the item views and buttons report them.
    void Tapped(const Platform::Ref<Platform::SceneObject>& object);
    void Dropped(const Platform::Ref<Platform::SceneObject>& dragged, Platform::Vector2 at);

    std::vector<std::shared_ptr<Item>> BoardItems() const;
    Platform::Ref<Platform::SceneObject> HolderItem() const;
    int Experience = 0;
    // How often the tutorial asked for each query, by name.
    std::vector<std::string> Calls;

    // IFtueScreens
    std::vector<Korvel::Views::Engine::FtueBoardItem> GetNonCobWebbedMergeItemFrames(const Platform::String& id) override;
    std::vector<Korvel::Views::Engine::FtueBoardItem> GetCobWebbedMergeItemFrames(const Platform::String& id) override;
    Korvel::Views::Engine::FtueBoardItem GetMergeItemFrame(Korvel::Services::BoardPosition position) override;
    bool HasMergeItemFrameFromConfigurationId(const Platform::String& id) override;
    bool GetMergePairOfChainType(const Platform::String& chainId, Korvel::Views::Engine::FtueBoardItem& first,
                                 Korvel::Views::Engine::FtueBoardItem& second) override;
    bool GetSpawnerItem(Korvel::Views::Engine::FtueBoardItem& creator) override;
    Platform::Ref<Platform::SceneObject> GetMergeItemParent() override;
    Platform::Ref<Platform::SceneObject> GetFirstHolderItemSceneObject() override;
    std::vector<Korvel::Views::Engine::FtueFooterButton> FooterButtons() override;
    Platform::String ActiveWindowId() override { return activeWindow_; }
    Platform::Ref<Platform::SceneObject> GetQuestPopupButton(const Platform::String& questId) override;
    Platform::Ref<Platform::SceneObject> GetQuestConfirmButton() override;
    Platform::Ref<Platform::SceneObject> GetQuestPopupFrame() override;
    Platform::Ref<Platform::SceneObject> GetLevelUpConfirmButton() override;
    Platform::Ref<Platform::SceneObject> GetLevelUpContentFrame() override;
    Korvel::Views::ViewRef<Korvel::Views::Engine::IQmIntroFrame> IntroFrame() override { return intro_; }
    std::shared_ptr<Korvel::Views::Engine::InputBlockerFrameController> InputBlocker() override { return blocker_; }

    void SetActiveWindow(std::string id) { activeWindow_ = std::move(id); }

private:
    Platform::Ref<Platform::SceneObject> Cell(int x, int y) const;
    Platform::Ref<Platform::SceneObject> MakeButton(const std::string& name, Platform::Ref<Platform::Transform> parent,
                                                    Platform::Vector2 center, Platform::Vector2 size,
                                                    std::function<void()> onClick);
    std::shared_ptr<Item> Find(const Platform::Ref<Platform::SceneObject>& object) const;
    Korvel::Services::BoardPosition FreeCell() const;
    void Remove(const std::shared_ptr<Item>& item);
    Platform::Ref<Platform::SceneObject> OpenPopup(const std::string& name, std::function<void()> onConfirm);
    std::shared_ptr<Item> MakeItem(const Placed& placed, Platform::Ref<Platform::Transform> parent);

    Platform::Ref<Platform::Transform> screen_;
    Platform::Ref<Platform::Transform> popups_;
    Korvel::Views::ViewRef<Korvel::Views::Engine::IQmIntroFrame> intro_;
    std::shared_ptr<Korvel::Views::Engine::InputBlockerFrameController> blocker_;
    Platform::Ref<Platform::SceneObject> board_;
    Platform::Ref<Platform::SceneObject> holder_;
    std::vector<Platform::Ref<Platform::SceneObject>> cells_;
    std::vector<std::shared_ptr<Item>> items_;
    std::shared_ptr<Item> holderItem_;
    std::vector<Korvel::Views::Engine::FtueFooterButton> footer_;
    Platform::Ref<Platform::SceneObject> questButton_;
    Platform::Ref<Platform::SceneObject> questPopup_;
    Platform::Ref<Platform::SceneObject> levelUpPopup_;
    std::string activeWindow_ = "IQmMetaMergeWindow";
    int nextId_ = 1;
};

}  // namespace Testing
