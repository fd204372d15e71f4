/*
 * Builds a small merge board out of scene objects and plays its rules, so that tutorial code can
 * be driven by taps and drags. Create lays out the cells, holder and buttons, and Fill adds items.
 * Each item's view forwards pointer events to Tapped and Dropped, which change items_, holderItem_
 * and Experience; the query methods read that same state. Merged or claimed items stay in items_
 * with a destroyed object, so readers go through BoardItems to skip them. Button callbacks and
 * item views hold weak pointers, because the screens object itself holds references to the scene
 * objects.
 */
#include "support/fake_ftue_screens.h"

#include <functional>

#include "platform/engine/rect_transform.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace Testing {

using Platform::Ref;
using Platform::SceneObject;
using Korvel::Views::Engine::FtueBoardItem;

namespace {

// The center is a world position, set after parenting, so it does not depend on where the parent
// lies. Board, cells and holder pass false for raycast, which leaves pointer hits to items,
// buttons and popup panels.
Ref<SceneObject> MakeRect(const std::string& name, const Ref<Platform::Transform>& parent, Platform::Vector2 center,
                          Platform::Vector2 size, Platform::Color color, bool raycast) {
    Ref<SceneObject> object = SceneObject::CreateWithRect(name, parent);
    auto& rect = static_cast<Platform::RectTransform&>(object->GetTransform());
    rect.SetSizeDelta(size);
    rect.SetPosition(Platform::Vector3(center.x, center.y, 0));
    auto image = object->AddComponent<Platform::Ui::Image>();
    image->Color = color;
    image->SetRaycastTarget(raycast);
    return object;
}

// Uses three base-7 digits of the hash as colour channels, each from 0.3 to 0.9. A hash of 100
// gives the digits 2, 0 and 2, so the colour is 0.5, 0.3, 0.5. Equal ids get equal colours, but
// different ids may share one.
Platform::Color ColorOf(const std::string& typeId) {
    const size_t hash = std::hash<std::string>{}(typeId);
    return Platform::Color(0.3f + (hash % 7) / 10.0f, 0.3f + (hash / 7 % 7) / 10.0f, 0.3f + (hash / 49 % 7) / 10.0f, 1);
}

// "Chain+ChainItem3" -> "Chain+ChainItem4".
std::string NextTier(const std::string& typeId) {
    size_t digits = typeId.size();
    // Walks back over the whole trailing number, so Item9 becomes Item10 and Item19 becomes
    // Item20. An id without a trailing number makes stoi throw. The cast is needed because isdigit
    // is undefined for negative char values.
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(typeId[digits - 1]))) {
        --digits;
    }
    return typeId.substr(0, digits) + std::to_string(std::stoi(typeId.substr(digits)) + 1);
}

// Treats corners 0 and 2 as the lowest and highest point, which holds for a rectangle that is not
// rotated. Points on the edge count as inside.
bool Contains(const SceneObject& object, Platform::Vector2 at) {
    const auto& rect = static_cast<const Platform::RectTransform&>(object.GetTransform());
    Platform::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    return at.x >= corners[0].x && at.x <= corners[2].x && at.y >= corners[0].y && at.y <= corners[2].y;
}

}  // namespace

void FakeBoardItemView::OnPointerClick(Platform::Ui::PointerEventData& eventData) {
    // A click that is part of a drag is left to OnEndDrag; otherwise one gesture could both tap
    // and drop the item.
    if (eventData.Dragging) {
        return;
    }
    if (auto screens = Screens.lock()) {
        screens->Tapped(SceneObjectRef());
    }
}

void FakeBoardItemView::OnEndDrag(Platform::Ui::PointerEventData& eventData) {
    if (auto screens = Screens.lock()) {
        // The pointer position is later compared with world corners, so the canvas must use the
        // same coordinates for both.
        screens->Dropped(SceneObjectRef(), eventData.Position);
    }
}

std::shared_ptr<FakeFtueScreens> FakeFtueScreens::Create(
    Ref<Platform::Transform> screenParent, Ref<Platform::Transform> popupsParent,
    Korvel::Views::ViewRef<Korvel::Views::Engine::IQmIntroFrame> intro,
    std::shared_ptr<Korvel::Views::Engine::InputBlockerFrameController> blocker) {
    // Shared ownership has to exist before items or popups are made, since both take
    // weak_from_this.
    auto screens = std::make_shared<FakeFtueScreens>();
    screens->screen_ = screenParent;
    screens->popups_ = popupsParent;
    screens->intro_ = std::move(intro);
    screens->blocker_ = std::move(blocker);
    screens->board_ = MakeRect("Board", screenParent, {540, 1290}, {1000, 580}, {0.25f, 0.2f, 0.35f, 1}, false);
    // Cells are stored row by row, the order that Cell relies on. Row 1 is at the top: cell 1,1 is
    // centred at 120,1500 and cell 2,2 at 260,1360. The 140 step with a size of 136 leaves a gap
    // of 4.
    for (int y = 1; y <= Rows; ++y) {
        for (int x = 1; x <= Columns; ++x) {
            screens->cells_.push_back(MakeRect("Cell" + std::to_string(x) + "," + std::to_string(y),
                                               screens->board_->TransformRef(),
                                               {120.0f + (x - 1) * 140.0f, 1500.0f - (y - 1) * 140.0f}, {136, 136},
                                               {0.35f, 0.3f, 0.45f, 1}, false));
        }
    }
    screens->holder_ = MakeRect("Holder", screenParent, {540, 880}, {160, 160}, {0.2f, 0.4f, 0.3f, 1}, false);
    std::weak_ptr<FakeFtueScreens> weak = screens;
    for (const auto& [id, x] : {std::pair{"IQmMetaMergeWindow", 400.0f}, std::pair{"IGarageWindow", 680.0f}}) {
        // A named copy is made because a structured binding cannot be captured by a lambda before
        // C++20.
        const std::string windowId = id;
        screens->footer_.push_back({Platform::String(windowId),
                                    screens->MakeButton(windowId, screenParent, {x, 120}, {240, 160}, [weak, windowId] {
                                        if (auto self = weak.lock()) {
                                            self->activeWindow_ = windowId;
                                        }
                                    })});
    }
    screens->questButton_ = screens->MakeButton("TutorialMergeQuest1", screenParent, {540, 560}, {420, 140}, [weak] {
        auto self = weak.lock();
        // Ignores further taps while the quest popup is open, so a second popup cannot replace the
        // first.
        if (!self || self->questPopup_) {
            return;
        }
        self->questPopup_ = self->OpenPopup("IMergeQuestInfoPopup(Clone)", [weak] {
            auto screens = weak.lock();
            for (const auto& item : screens->BoardItems()) {
                // Confirming trades one tool of tier 4 for a crate in the holder and 6 experience.
                // The break stops after the first match, so a second such tool stays on the board.
                // Without a match the popup closes with no reward.
                if (item->Record.Configuration.TYPEID == "MechanicsToolMergeChain+MechanicsToolMergeItem4") {
                    screens->Remove(item);
                    screens->PutInHolder("FTUECrateMergeChain+FTUECrateMergeItem1");
                    screens->Experience += 6;
                    break;
                }
            }
        });
    });
    return screens;
}

// The layout can be played through to the quest. The two free toolboxes of tier 1 make a 2, that
// and the free 2 make a 3, and dropping it on the cobwebbed 3 makes the creator of tier 4. One
// tool tapped out of it can then be dropped on the cobwebbed tools 1, 2 and 3 in turn, ending as
// the tier 4 tool at 4,1.
std::vector<FakeFtueScreens::Placed> FakeFtueScreens::TutorialBoard() {
    const std::string tool = "MechanicsToolMergeChain+MechanicsToolMergeItem";
    return {
        {"ToolBoxMergeChain+ToolBoxMergeItem1", 2, 2},
        {"ToolBoxMergeChain+ToolBoxMergeItem1", 3, 2},
        {"ToolBoxMergeChain+ToolBoxMergeItem2", 4, 2},
        {"ToolBoxMergeChain+ToolBoxMergeItem3", 5, 2, true},
        {"ToolBoxMergeChain+ToolBoxMergeItem1", 1, 1, true},
        {tool + "1", 2, 1, true},
        {tool + "2", 3, 1, true},
        {tool + "3", 4, 1, true},
    };
}

void FakeFtueScreens::Fill(const std::vector<Placed>& items) {
    for (const auto& placed : items) {
        Add(placed);
    }
}

// Builds the record and its scene object but does not register the item; Add puts it in items_ and
// PutInHolder in holderItem_. The ids come from a running counter, so they are not reused after a
// merge.
std::shared_ptr<FakeFtueScreens::Item> FakeFtueScreens::MakeItem(const Placed& placed,
                                                                 Ref<Platform::Transform> parent) {
    auto item = std::make_shared<Item>();
    Korvel::Models::MergeItemConfigurationModel configuration;
    configuration.TYPEID = placed.TypeId;
    // An item counts as a creator exactly when it is made with contents.
    configuration.IsCreator = !placed.Contains.empty();
    // rfind with position 0 is a prefix test: it matches at the start of the id or not at all.
    configuration.IsClaimable = placed.TypeId.rfind("ExperienceStack", 0) == 0;
    item->Record.ID = "item" + std::to_string(nextId_++);
    item->Record.Configuration = configuration;
    item->Record.IsCreator = configuration.IsCreator;
    item->Record.IsCobWebbed = placed.CobWebbed;
    item->Record.BoardPosition = Korvel::Services::BoardPosition(placed.X, placed.Y);
    item->Record.ContainsItemIds = Platform::List<Platform::String>();
    for (const auto& id : placed.Contains) {
        item->Record.ContainsItemIds.push_back(Platform::String(id));
    }
    const auto& parentRect = static_cast<const Platform::RectTransform&>(parent->GetSceneObject().GetTransform());
    Platform::Vector3 corners[4];
    parentRect.GetWorldCorners(corners);
    // The midpoint of two opposite corners is the parent's centre, whatever its pivot is.
    const Platform::Vector3 center = (corners[0] + corners[2]) * 0.5f;
    Platform::Color color = ColorOf(placed.TypeId);
    if (placed.CobWebbed) {
        color = Platform::Color(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 1);
    }
    // Names the object after the part behind the plus sign, so "Chain+ChainItem3" gives
    // "ChainItem3". Without a plus sign, npos + 1 wraps to 0 and the whole id is used.
    item->Object = MakeRect(placed.TypeId.substr(placed.TypeId.find('+') + 1), parent, {center.x, center.y},
                            {120, 120}, color, true);
    item->Object->AddComponent<FakeBoardItemView>()->Screens = weak_from_this();
    return item;
}

// Does not check whether the cell is taken, so the caller has to pick a free one.
std::shared_ptr<FakeFtueScreens::Item> FakeFtueScreens::Add(const Placed& placed) {
    auto item = MakeItem(placed, Cell(placed.X, placed.Y)->TransformRef());
    items_.push_back(item);
    return item;
}

void FakeFtueScreens::PutInHolder(const std::string& typeId) {
    // Position 0,0 marks an item that is not on the board, as cells are numbered from 1.
    Placed placed{typeId, 0, 0, false};
    if (typeId.rfind("FTUECrate", 0) == 0) {
        // These contents make MakeItem mark the crate as a creator. Taps hand them out in this
        // order, the experience stack first.
        placed.Contains = {"ExperienceStackMergeChain+ExperienceStackMergeItem1",
                           "MechanicsToolMergeChain+MechanicsToolMergeItem1"};
    }
    holderItem_ = MakeItem(placed, holder_->TransformRef());
}

// Turns 1-based coordinates into the row-by-row index: 1,1 is index 0 and 1,2 is index Columns. An
// index outside the list makes at() throw.
Ref<SceneObject> FakeFtueScreens::Cell(int x, int y) const { return cells_.at((y - 1) * Columns + (x - 1)); }

Ref<SceneObject> FakeFtueScreens::MakeButton(const std::string& name, Ref<Platform::Transform> parent,
                                             Platform::Vector2 center, Platform::Vector2 size,
                                             std::function<void()> onClick) {
    Ref<SceneObject> object = MakeRect(name, parent, center, size, {0.3f, 0.6f, 0.9f, 1}, true);
    object->AddComponent<Platform::Ui::Button>()->OnClick.AddListener(std::move(onClick));
    return object;
}

// Relies on a reference to a destroyed object testing false. The result is a separate list, so
// callers can add or remove items while looping over it.
std::vector<std::shared_ptr<FakeFtueScreens::Item>> FakeFtueScreens::BoardItems() const {
    std::vector<std::shared_ptr<Item>> alive;
    for (const auto& item : items_) {
        if (item->Object) {
            alive.push_back(item);
        }
    }
    return alive;
}

Ref<SceneObject> FakeFtueScreens::HolderItem() const { return holderItem_ ? holderItem_->Object : Ref<SceneObject>(); }

// Gives null for objects that are not live board items, including the one in the holder.
std::shared_ptr<FakeFtueScreens::Item> FakeFtueScreens::Find(const Ref<SceneObject>& object) const {
    for (const auto& item : BoardItems()) {
        if (item->Object == object) {
            return item;
        }
    }
    return nullptr;
}

// Searches row 1 from left to right, then the next row. On the untouched TutorialBoard the first
// four cells of row 1 are taken, so the answer is 5,1.
Korvel::Services::BoardPosition FakeFtueScreens::FreeCell() const {
    for (int y = 1; y <= Rows; ++y) {
        for (int x = 1; x <= Columns; ++x) {
            bool taken = false;
            for (const auto& item : BoardItems()) {
                taken = taken || item->Record.BoardPosition == Korvel::Services::BoardPosition(x, y);
            }
            if (!taken) {
                return {x, y};
            }
        }
    }
    // Signals a full board. No cell has these coordinates, and Cell throws if given them.
    return {0, 0};
}

// Leaves the entry in items_, so the caller's item pointer and its Record remain usable
// afterwards.
void FakeFtueScreens::Remove(const std::shared_ptr<Item>& item) { Platform::Destroy(item->Object); }

void FakeFtueScreens::Tapped(const Ref<SceneObject>& object) {
    // The holder comes first because its item is not in items_ and Find would miss it. A tap moves
    // it to the first free cell, where it becomes an ordinary board item.
    if (holderItem_ && holderItem_->Object == object) {
        const auto cell = FreeCell();
        auto moved = holderItem_;
        holderItem_ = nullptr;
        moved->Record.BoardPosition = cell;
        moved->Object->GetTransform().SetParent(Cell(cell.X, cell.Y)->TransformRef(), false);
        // SetParent with false keeps the local placement, and the zero offset then puts the item
        // at its anchor in the new cell.
        static_cast<Platform::RectTransform&>(moved->Object->GetTransform()).SetAnchoredPosition({0, 0});
        items_.push_back(moved);
        return;
    }
    const auto item = Find(object);
    if (!item || item->Record.IsCobWebbed) {
        return;
    }
    if (item->Record.IsCreator && item->Record.ContainsItemIds.size() > 0) {
        // The id is copied before erase removes the entry. A creator stays on the board when its
        // contents run out, and tapping it then falls through to the claim check.
        const std::string spawned = item->Record.ContainsItemIds[0].Value();
        item->Record.ContainsItemIds.erase(item->Record.ContainsItemIds.begin());
        const auto cell = FreeCell();
        Add({spawned, cell.X, cell.Y});
        return;
    }
    if (item->Record.Configuration.IsClaimable) {
        Remove(item);
        Experience += 2;
        // The 6 experience from the quest plus 2 from one claimed stack reach this limit of 8,
        // which opens the level-up popup.
        if (Experience >= 8) {
            levelUpPopup_ = OpenPopup("ILevelUpPopup(Clone)", [] {});
        }
    }
}

void FakeFtueScreens::Dropped(const Ref<SceneObject>& dragged, Platform::Vector2 at) {
    const auto item = Find(dragged);
    // A cobwebbed item cannot be dragged, but it can be the target of a drop, which is how
    // cobwebbed items get merged.
    if (!item || item->Record.IsCobWebbed) {
        return;
    }
    for (const auto& target : BoardItems()) {
        // The dragged item is skipped, as it may itself lie under the pointer. The first other
        // item found there decides the outcome: a different type ends the drop without change, and
        // so does finding no item at all.
        if (target == item || !Contains(*target->Object, at)) {
            continue;
        }
        if (target->Record.Configuration.TYPEID != item->Record.Configuration.TYPEID) {
            return;
        }
        const auto cell = target->Record.BoardPosition;
        Remove(item);
        Remove(target);
        // The result takes the target's cell, not that of the dragged item. Dropping the toolbox
        // at 2,2 on its twin at 3,2 leaves a tier 2 toolbox at 3,2.
        Placed result{NextTier(item->Record.Configuration.TYPEID.Value()), cell.X, cell.Y};
        // The fourth toolbox is a creator of mechanics tools.
        if (result.TypeId == "ToolBoxMergeChain+ToolBoxMergeItem4") {
            result.Contains.assign(3, "MechanicsToolMergeChain+MechanicsToolMergeItem1");
        }
        Add(result);
        return;
    }
}

Ref<SceneObject> FakeFtueScreens::OpenPopup(const std::string& name, std::function<void()> onConfirm) {
    Ref<SceneObject> popup = SceneObject::CreateWithRect(name, popups_);
    // The names Panel and Confirm are part of the lookup paths used by the popup getters below, so
    // they must change together.
    Ref<SceneObject> panel = MakeRect("Panel", popup->TransformRef(), {540, 960}, {800, 600}, {0.95f, 0.92f, 0.85f, 1},
                                      true);
    std::weak_ptr<FakeFtueScreens> weak = weak_from_this();
    MakeButton("Confirm", panel->TransformRef(), {540, 760}, {360, 130}, [weak, popup, onConfirm] {
        // The action runs while the popup still exists; destroying it comes afterwards.
        if (onConfirm) {
            onConfirm();
        }
        Platform::Destroy(popup);
        if (auto self = weak.lock()) {
            // Clears questPopup_ only if it refers to this popup, so closing the level-up popup
            // leaves an open quest popup alone.
            self->questPopup_ = self->questPopup_ == popup ? Ref<SceneObject>() : self->questPopup_;
        }
    });
    return popup;
}

std::vector<FtueBoardItem> FakeFtueScreens::GetNonCobWebbedMergeItemFrames(const Platform::String& id) {
    Calls.push_back("GetNonCobWebbedMergeItemFrames");
    std::vector<FtueBoardItem> found;
    for (const auto& item : BoardItems()) {
        if (!item->Record.IsCobWebbed && item->Record.Configuration.TYPEID == id) {
            found.push_back(item);
        }
    }
    return found;
}

std::vector<FtueBoardItem> FakeFtueScreens::GetCobWebbedMergeItemFrames(const Platform::String& id) {
    Calls.push_back("GetCobWebbedMergeItemFrames");
    std::vector<FtueBoardItem> found;
    for (const auto& item : BoardItems()) {
        if (item->Record.IsCobWebbed && item->Record.Configuration.TYPEID == id) {
            found.push_back(item);
        }
    }
    return found;
}

// Gives null for an empty cell.
FtueBoardItem FakeFtueScreens::GetMergeItemFrame(Korvel::Services::BoardPosition position) {
    for (const auto& item : BoardItems()) {
        if (item->Record.BoardPosition == position) {
            return item;
        }
    }
    return nullptr;
}

bool FakeFtueScreens::HasMergeItemFrameFromConfigurationId(const Platform::String& id) {
    for (const auto& item : BoardItems()) {
        if (item->Record.Configuration.TYPEID == id) {
            return true;
        }
    }
    return false;
}

bool FakeFtueScreens::GetMergePairOfChainType(const Platform::String& chainId, FtueBoardItem& first,
                                              FtueBoardItem& second) {
    std::vector<std::shared_ptr<Item>> free, webbed;
    for (const auto& item : BoardItems()) {
        // This is a substring match, so a chain id finds each tier of that chain.
        if (item->Record.Configuration.TYPEID.Value().find(chainId.Value()) != std::string::npos) {
            (item->Record.IsCobWebbed ? webbed : free).push_back(item);
        }
    }
    // The first item is a free one, since a cobwebbed item cannot be dragged. For each candidate,
    // free partners are tried before cobwebbed ones. On the untouched TutorialBoard the toolbox
    // chain gives the pair at 2,2 and 3,2, not the cobwebbed twin at 1,1.
    for (const auto& candidate : free) {
        for (const auto* list : {&free, &webbed}) {
            for (const auto& partner : *list) {
                if (partner != candidate &&
                    partner->Record.Configuration.TYPEID == candidate->Record.Configuration.TYPEID) {
                    first = candidate;
                    second = partner;
                    return true;
                }
            }
        }
    }
    // Both outputs are cleared, so a caller does not keep items from an earlier search.
    first = second = nullptr;
    return false;
}

bool FakeFtueScreens::GetSpawnerItem(FtueBoardItem& creator) {
    for (const auto& item : BoardItems()) {
        // IsCreator is set when the item is made and stays set, so a creator with no contents left
        // is found too.
        if (!item->Record.IsCobWebbed && item->Record.IsCreator) {
            creator = item;
            return true;
        }
    }
    creator = nullptr;
    return false;
}

Ref<SceneObject> FakeFtueScreens::GetMergeItemParent() {
    const auto items = BoardItems();
    // Gives the cell of the first live item, so the board must hold at least one when this is
    // called.
    return items.front()->Object->Parent()->GetTransform().SceneObjectRef();
}

Ref<SceneObject> FakeFtueScreens::GetFirstHolderItemSceneObject() { return HolderItem(); }

std::vector<Korvel::Views::Engine::FtueFooterButton> FakeFtueScreens::FooterButtons() { return footer_; }

Ref<SceneObject> FakeFtueScreens::GetQuestPopupButton(const Platform::String& questId) {
    return questId == "TutorialMergeQuest1" ? questButton_ : Ref<SceneObject>();
}

Ref<SceneObject> FakeFtueScreens::GetQuestConfirmButton() {
    return questPopup_ ? questPopup_->GetTransform().Find("Panel/Confirm")->SceneObjectRef() : Ref<SceneObject>();
}

Ref<SceneObject> FakeFtueScreens::GetQuestPopupFrame() {
    return questPopup_ ? questPopup_->GetTransform().Find("Panel")->SceneObjectRef() : Ref<SceneObject>();
}

Ref<SceneObject> FakeFtueScreens::GetLevelUpConfirmButton() {
    // levelUpPopup_ is not reset on confirm; the test relies on the reference turning false once
    // the popup is destroyed.
    return levelUpPopup_ ? levelUpPopup_->GetTransform().Find("Panel/Confirm")->SceneObjectRef() : Ref<SceneObject>();
}

Ref<SceneObject> FakeFtueScreens::GetLevelUpContentFrame() {
    return levelUpPopup_ ? levelUpPopup_->GetTransform().Find("Panel")->SceneObjectRef() : Ref<SceneObject>();
}

}  // namespace Testing
