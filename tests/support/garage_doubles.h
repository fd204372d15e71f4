#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/merge_models.h"
#include "content/engine_transform_wrappers.h"
#include "data/i_database.h"
#include "platform/engine/assets.h"
#include "progression/i_merge_quest_service.h"
#include "windows/garage_window.h"

namespace Testing {

// The meta screen's header as the garage sees it, until the meta shell brings the real one.
class RecordingGarageHeader final : public Korvel::Views::Engine::IQmMetaHeaderController {
public:
    std::vector<std::string> Calls;
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> Bar;

    Platform::Task<bool> HideHeader(Platform::CancellationToken) override {
        Calls.push_back("HideHeader");
        return Platform::FromResult(true);
    }
    Platform::Task<bool> ShowHeader(Platform::CancellationToken) override {
        Calls.push_back("ShowHeader");
        return Platform::FromResult(true);
    }
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> XPBar() override { return Bar; }
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> GetResourceBarIcon(const Platform::String&) override {
        return nullptr;
    }
};

// The footer as the garage sees it: hides and shows, its buttons' rectangles, the presses.
class RecordingGarageFooter final : public Korvel::Views::Engine::IQmMetaFooterController {
public:
    std::vector<std::string> Calls;
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> MergeButton;

    Platform::Task<bool> HideFooter(Platform::CancellationToken) override {
        Calls.push_back("HideFooter");
        return Platform::FromResult(true);
    }
    Platform::Task<bool> ShowFooter(Platform::CancellationToken) override {
        Calls.push_back("ShowFooter");
        return Platform::FromResult(true);
    }
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> FooterButtonRect(Platform::String windowId) override {
        return windowId == "IQmMetaMergeWindow" ? MergeButton : nullptr;
    }
    Platform::Task<bool> PressFooterButton(Platform::String windowId, Platform::CancellationToken) override {
        Calls.push_back("Press:" + windowId.Value());
        return Platform::FromResult(true);
    }
    std::string ActiveWindowViewTypeName() const override { return "IGarageWindow"; }
};

// Item pictures until the board's item factory is there: one sprite of an atlas for every type
// but those named missing.
class AtlasItemPictures final : public Korvel::Views::Engine::IMergeItemPictures {
public:
    Platform::Ref<Platform::Sprite> Picture;
    std::set<std::string> Missing;

    bool GetSpriteOfItem(const Platform::String& id, Platform::Ref<Platform::Sprite>& sprite) const override {
        if (Missing.contains(id.Value()) || !Picture) {
            return false;
        }
        sprite = Picture;
        return true;
    }
};

// What the board controller does with a completed quest, until it is there: the consumed items
// leave the saved board, the reward goes to the holder.
class BoardStandIn {
public:
    BoardStandIn(std::shared_ptr<Korvel::Shared::ISynchronousDatabase> database,
                 Korvel::Services::IMergeQuestService& quests,
                 std::vector<Korvel::Models::MergeItemConfigurationModel> types)
        : database_(std::move(database)), types_(std::move(types)) {
        subscription_ = quests.SubscribeToMergeQuestCompletedEvent(
            Korvel::Views::Listener<Korvel::Models::MergeQuestCompleteData>(
                [this](Korvel::Models::MergeQuestCompleteData data, Platform::CancellationToken ct) {
                    return Consume(std::move(data), ct);
                }));
    }
    ~BoardStandIn() { subscription_->Dispose(); }

private:
    Platform::Task<bool> Consume(Korvel::Models::MergeQuestCompleteData data, Platform::CancellationToken ct);

    std::shared_ptr<Korvel::Shared::ISynchronousDatabase> database_;
    std::vector<Korvel::Models::MergeItemConfigurationModel> types_;
    std::shared_ptr<Korvel::Shared::ISubscription> subscription_;
};

}  // namespace Testing
