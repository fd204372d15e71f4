/*
 * Opens the quest list, mission info, purchase and loading popups inside a started menu and checks
 * what they show and answer. The quest list is instantiated straight from its view asset, because
 * no controller opens it. The others go through controllers in a fixed order: load, call a show
 * method that returns a task, run frames until the popup is up, tap a real button, then wait for
 * the task. The asset service, input driver, controller list and lifetime token come from the base
 * fixture and are shared by the tests.
 */
#include <gtest/gtest.h>

#include "default_meta_menu_fixture.h"
#include "meta/quest_list_popups.h"
#include "windows/purchase_product_popup.h"

namespace {

using Korvel::Views::Engine::LoadingPopupController;
using Korvel::Views::Engine::MergeQuestFrame;
using Korvel::Views::Engine::MergeQuestListPopup;
using Korvel::Views::Engine::MissionInfoContent;
using Korvel::Views::Engine::MissionInfoPopup;
using Korvel::Views::Engine::MissionInfoPopupController;
using Korvel::Views::Engine::PurchasePopupContent;
using Korvel::Views::Engine::PurchaseProductPopupController;
using Korvel::Views::Engine::QuestItemFrame;

class QuestListPopupsTest : public Testing::FrameworkScreen {
protected:
    void SetUp() override { Start(); }

    // Loads a view asset by key and puts a copy of it under the transform that holds the popups,
    // so it is drawn and laid out where a popup would be. The key goes into the failure message,
    // which names the asset when it can't be loaded.
    Platform::Ref<Platform::SceneObject> Instantiate(const std::string& key) {
        auto loaded = Await(assets->LoadViewAsset<Platform::SceneObject>(Platform::String(key), {}));
        EXPECT_NE(loaded, nullptr) << key;
        Platform::Ref<Platform::Transform> parent;
        EXPECT_TRUE(uiRoot->PopupsParent()->TryGetEngineTransform(parent));
        return Platform::SceneObject::Instantiate(*loaded, parent);
    }
    // Sends the press through the input driver at the centre of the component's object instead of
    // calling a handler, so the tap takes the same way as a player's. The 30 frames afterwards let
    // the popup react before the test looks again.
    void Tap(const Platform::Component& component) {
        driver.Tap(Testing::InputDriver::CenterOf(component.GetSceneObject()));
        RunFrames(30);
    }
};

// Nothing in the game opens the quest list, so its template is checked as drawn: one quest entry with its
// required item and complete button. Switching a required item's check mark off hides only the
// check mark.
TEST_F(QuestListPopupsTest, QuestListTemplateCarriesItsEntryAndItemFrames) {
    Platform::Ref<Platform::SceneObject> popupObject = Instantiate("IMergeQuestListPopup");
    RunFrames(30);
    auto& popup = *popupObject->GetComponent<MergeQuestListPopup>();
    ASSERT_NE(popup.MergeQuestFrameTemplate(), nullptr);
    ASSERT_NE(popup.MergeQuestFrameListParent(), nullptr);
    auto entry = popup.MergeQuestFrameTemplateField->GetComponent<MergeQuestFrame>();
    ASSERT_TRUE(entry);
    // Compares addresses, so the entry has to be a direct child of the list parent and not merely
    // somewhere below it.
    EXPECT_EQ(&entry->GetSceneObject().GetTransform().Parent()->GetSceneObject(), popup.MergeQuestFrameListParentField.Get());
    EXPECT_TRUE(entry->CompleteButton());
    // Both sides call the getter, so this fails if the getter builds a new wrapper on each call.
    EXPECT_EQ(entry->ItemHolderParent(), entry->ItemHolderParent()) << "one wrapper for the frame's life";
    auto item = entry->ItemFrameTemplateField->GetComponent<QuestItemFrame>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ItemImage(), item->ItemImage()) << "one wrapper for the frame's life";
    Shoot("quest_list_popup");

    // Switched off through the wrapper and read back through the fields. The component's own flag
    // drops while its scene object stays active; deactivating the object instead would fail the
    // last check.
    item->CheckmarkImage()->SetEnabled(false);
    EXPECT_FALSE(item->CheckmarkImageField->Enabled());
    EXPECT_TRUE(item->ItemImageField->Enabled());
    EXPECT_TRUE(item->GetSceneObject().ActiveInHierarchy());
    EXPECT_TRUE(item->CheckmarkImageField->GetSceneObject().ActiveInHierarchy());
}

// The mission info popup shows its template for any mission; the player's OK confirms and the
// close button declines.
TEST_F(QuestListPopupsTest, MissionInfoPopupConfirmsAndDeclines) {
    auto popup = std::make_shared<MissionInfoPopupController>(GameBundle());
    controllers.push_back(popup);
    ASSERT_TRUE(Await(popup->Load(lifetime.Token())));
    Korvel::Models::MissionConfiguration mission;
    mission.Id = "Mission1";
    // Both rounds use the same loaded controller, so the second also shows that the popup opens
    // again after it has answered.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        // Not awaited here: the task stays pending until a button is tapped, and the frames below
        // must run first so there is a button to tap.
        Platform::Task<bool> answer = popup->ShowAndWaitForConfirmation(MissionInfoContent(mission), lifetime.Token());
        RunFrames(30);
        auto& view = *popup->GetView().As<MissionInfoPopup>();
        ASSERT_TRUE(view.GetSceneObject().ActiveInHierarchy());
        if (confirm) {
            Shoot("mission_info_popup");
        }
        Tap(confirm ? *view.ConfirmButtonsField[0] : *view.DeclineButtonsField[0]);
        ASSERT_TRUE(RunUntilComplete(answer, 100));
        EXPECT_EQ(answer.Result(), confirm);
    }
}

// The purchase popup brings a loading popup with it that opening and closing it never shows; shown
// on its own, the loading popup stays up with nothing bound.
TEST_F(QuestListPopupsTest, LoadingPopupComesWithThePurchasePopupUnseen) {
    auto purchase = std::make_shared<PurchaseProductPopupController>(dependencies);
    controllers.push_back(purchase);
    ASSERT_TRUE(Await(purchase->Load(lifetime.Token())));
    auto loading = purchase->LoadingPopup();
    ASSERT_NE(loading, nullptr);

    const auto product = database->Get<Korvel::Models::ProductModel>(Platform::String("CoinProduct1"), "Test");
    auto result = purchase->ShowAndWaitForRequestResult(PurchasePopupContent({}, Currency("HC", 20), product),
                                                        lifetime.Token());
    RunFrames(30);
    EXPECT_FALSE(loading->IsShown());
    Tap(*purchase->GetView().As<Korvel::Views::Engine::PurchaseProductPopup>()->DeclineButtonsField[0]);
    ASSERT_TRUE(RunUntilComplete(result, 100));
    EXPECT_EQ(result.Result().ResultType, Korvel::Shared::ResultType::UserCancelled);
    EXPECT_FALSE(loading->IsShown());
    // Stronger than the check above it, which would also pass for a view that exists but is
    // hidden.
    EXPECT_FALSE(loading->GetView()) << "never instantiated";
    EXPECT_TRUE(inventory->Purchases.empty());

    // Awaiting this show doesn't need a tap, unlike the purchase popup's show, whose task ends
    // with the player's choice.
    ASSERT_TRUE(Await(loading->Show(lifetime.Token())));
    RunFrames(2);
    EXPECT_TRUE(loading->GetView()->RealSceneObject()->ActiveInHierarchy());
    Shoot("loading_popup", 12);
}

}  // namespace
