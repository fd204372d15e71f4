/*
 * Drives popup controllers through whole show, answer and hide cycles against real prefab files,
 * advancing animations by running frames. A test loads a controller, starts a show whose task
 * stays open, runs enough frames for the popup to appear, then presses a button or calls the
 * controller and awaits the answer. The checks cover what callers receive as well as the side
 * effects: views under "Popups", whether input is allowed, sounds played and the loading spinner.
 * The scripted request popup does the same for popups that answer with a request's result.
 */
#include "views/popup_controller.h"

#include <gtest/gtest.h>

#include <functional>

#include "controller_fixture.h"
#include "content/engine_addressable_asset_service.h"
#include "platform/engine/addressables.h"
#include "platform/engine/prefab_reader.h"
#include "ui_root_fixture.h"
#include "views/system_popups.h"
#include "views/ui_root.h"

// Named, not anonymous: coroutine frames of the shared task helpers hold it, and g++ warns when an
// internal type sits inside them.
namespace PopupControllerTesting {
struct Receipt {
    Platform::String Id;
    bool operator==(const Receipt&) const = default;
};
}  // namespace PopupControllerTesting

namespace {

using PopupControllerTesting::Receipt;
using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Korvel::Services::Result;
using Korvel::Services::SoundType;
using Platform::CancellationToken;
using Platform::Task;

// A two-button popup whose confirm runs a scripted request.
class RequestPopupController final
    : public ResultPopupController<IConfirmationPopup, MessagePopupContent, Receipt> {
public:
    // Uses the confirmation prefab's name, so this controller shows the same view as
    // ConfirmationPopupController and has both a confirm and a decline button.
    explicit RequestPopupController(std::shared_ptr<ViewControllerDependencies> dependencies)
        : ResultPopupController(std::move(dependencies), "IConfirmationPopup") {}

    // Must be set before a confirm: calling an empty std::function throws std::bad_function_call.
    std::function<Task<Result<Receipt>>()> request;
    int requests = 0;
    // What the view showed when the show animation began.
    std::string textAtShowAnimation;

protected:
    Task<Result<Receipt>> CallRequest(CancellationToken) override {
        // Counted before the call, so a request that throws is counted too.
        ++requests;
        return request();
    }
    // Writes the text and returns a finished task, so the view is complete by the time the show
    // animation starts.
    Task<bool> PopulateContent(MessagePopupContent content, CancellationToken) override {
        View->MessageText()->SetText(content.Message);
        return Platform::FromResult(true);
    }
    // Samples the text before handing over to the base animation. If content were filled in later,
    // the sample would not hold the message and the request table would fail.
    Task<bool> ShowAnimation(CancellationToken ct) override {
        textAtShowAnimation = View->MessageText()->Text().Value();
        return ResultPopupController::ShowAnimation(ct);
    }
};

class PopupControllerTest : public Testing::ControllerFixture {
protected:
    PopupControllerTest() {
        RegisterControllerPrefabComponents();
        for (const char* id : {"IMessagePopup", "IConfirmationPopup"}) {
            assets->Add(Platform::PrefabReader::Parse(Testing::ReadSourceAsset(std::string("Prefabs/") + id + ".json")),
                        id);
        }
        assets->Add(Platform::PrefabReader::Parse(Testing::ReadSourceAsset("Prefabs/ILoadingPopup.json")),
                    "ILoadingPopup");
        // Logs sounds in the order they are requested and answers with a finished task, so
        // recording adds no frames to the popup's timing.
        sounds = sound->SubscribeToPlaySoundRequestEvent(
            [this](Korvel::Services::SoundPlayData data, CancellationToken) {
                played.push_back(data.SoundType);
                return Platform::FromResult(true);
            });
    }

    // Runs frames until the task completes or the limit is reached. The check is EXPECT because
    // ASSERT cannot be used in a function that returns a value; after a timeout Result() is
    // therefore still called.
    template <typename T>
    T Await(const Task<T>& task, int frames = 300) {
        EXPECT_TRUE(RunUntilComplete(task, frames));
        return task.Result();
    }
    bool InputAllowed() { return uiRoot->InputModule()->ShouldAllowInputs(); }
    Platform::Ref<Platform::Transform> Popups() { return Child("Popups"); }
    template <typename TController>
    std::shared_ptr<TController> Loaded() {
        // Loading is awaited here, so callers can show the popup straight away.
        auto controller = std::make_shared<TController>(dependencies);
        EXPECT_TRUE(Await(controller->Load({})));
        return controller;
    }
    // Presses the first button of a shown popup's list as a player would.
    void Press(const std::vector<ViewRef<IButtonElement>>& buttons) {
        // Guards front(), which is undefined on an empty vector. The ASSERT returns from this
        // helper only; the calling test goes on.
        ASSERT_FALSE(buttons.empty());
        buttons.front()->Press();
    }

    std::vector<SoundType> played;
    std::shared_ptr<Korvel::Shared::ISubscription> sounds;
};

TEST_F(PopupControllerTest, ConfirmAndDeclineAnswerAfterThePopupHasGone) {
    struct Case {
        const char* what;
        bool confirm;
        SoundType sound;
    };
    for (const Case& c : {Case{"confirm", true, SoundType::PopupConfirm}, Case{"decline", false, SoundType::PopupDismiss}}) {
        SCOPED_TRACE(c.what);
        // The fixture and its sound log are shared by both rounds of the loop, so the exact
        // comparison at the end needs an empty log here.
        played.clear();
        auto popup = Loaded<ConfirmationPopupController>();
        Task<bool> answer = popup->ShowAndWaitForConfirmation(MessagePopupContent("Sell the car?"), {});
        EXPECT_FALSE(InputAllowed()) << "blocked while the popup animates in";
        // Enough frames for the show animation to end, which is when input is allowed again.
        RunFrames(60);
        ASSERT_EQ(Popups()->ChildCount(), 1);
        EXPECT_TRUE(InputAllowed());
        auto message = Popups()->GetChild(0)->GetComponent<ConfirmationPopup>();
        EXPECT_EQ(message->MessageText()->Text(), "Sell the car?");

        Press(c.confirm ? message->ConfirmButtons() : message->DeclineButtons());
        // The press has been taken, but the caller has to wait until the popup has animated out.
        EXPECT_FALSE(answer.IsCompleted());
        EXPECT_TRUE(Await(answer) == c.confirm);
        // One more frame passes before the children are counted, so the check does not depend on
        // the view leaving its parent in the very frame that delivers the answer.
        RunFrames(1);
        EXPECT_EQ(Popups()->ChildCount(), 0) << "the view is destroyed before the answer";
        EXPECT_TRUE(InputAllowed());
        EXPECT_EQ(played, (std::vector<SoundType>{SoundType::PopupSpawn, c.sound}));
    }
}

TEST_F(PopupControllerTest, ASecondWaitWaitsForANewAnswer) {
    auto popup = Loaded<MessagePopupController>();
    Task<bool> first = popup->ShowAndWaitForConfirmation(MessagePopupContent("One"), {});
    RunFrames(60);
    // Confirms through the controller instead of the view's button; the waiting caller must be
    // answered either way.
    Await(popup->PressConfirm({}));
    EXPECT_TRUE(Await(first));

    Task<bool> second = popup->ShowAndWaitForConfirmation(MessagePopupContent("Two"), {});
    RunFrames(60);
    EXPECT_FALSE(second.IsCompleted()) << "the earlier answer is not handed out again";
    EXPECT_EQ(Popups()->GetChild(0)->GetComponent<MessagePopup>()->MessageText()->Text(), "Two");
    Await(popup->PressConfirm({}));
    EXPECT_TRUE(Await(second));
}

// A second caller that shows the popup while it still animates out after the first answer: the
// first caller gets that answer, and the second waits for the popup to go and come back.
TEST_F(PopupControllerTest, AShowDuringTheHideWaitsForItAndEachCallerGetsItsOwnAnswer) {
    auto popup = Loaded<ConfirmationPopupController>();
    Task<bool> first = popup->ShowAndWaitForConfirmation(MessagePopupContent("One"), {});
    RunFrames(60);
    ASSERT_EQ(Popups()->ChildCount(), 1);
    Press(Popups()->GetChild(0)->GetComponent<ConfirmationPopup>()->ConfirmButtons());
    // Long enough for the hide to begin, too short for it to end. The ASSERT below makes sure the
    // test really is inside that window, as the scenario means nothing outside it.
    RunFrames(3);
    ASSERT_EQ(Popups()->ChildCount(), 1) << "still animating out";

    Task<bool> second = popup->ShowAndWaitForConfirmation(MessagePopupContent("Two"), {});
    EXPECT_TRUE(Await(first)) << "the first caller gets the answer it was given";
    // Has to cover the rest of the first hide as well as the complete second show.
    RunFrames(60);
    EXPECT_FALSE(second.IsCompleted()) << "nothing answered the second show yet";
    ASSERT_EQ(Popups()->ChildCount(), 1) << "the second show is on screen";
    auto shown = Popups()->GetChild(0)->GetComponent<ConfirmationPopup>();
    EXPECT_EQ(shown->MessageText()->Text(), "Two");
    EXPECT_TRUE(InputAllowed());
    // The second caller declines where the first confirmed, so a mixed-up answer would show as
    // true instead of false.
    Press(shown->DeclineButtons());
    EXPECT_FALSE(Await(second));
    RunFrames(1);
    EXPECT_EQ(Popups()->ChildCount(), 0);
}

TEST_F(PopupControllerTest, AResultPopupShownDuringItsHideAnswersEachCallerWithItsOwnResult) {
    auto popup = Loaded<RequestPopupController>();
    // The request gives R1 whenever it runs. The second show is declined, so a leftover R1 from
    // the first round could not pass for its answer.
    popup->request = [] { return Platform::FromResult(Result<Receipt>(Receipt{"R1"})); };
    Task<Result<Receipt>> first = popup->ShowAndWaitForRequestResult(MessagePopupContent("Buy?"), {});
    RunFrames(60);
    Task<Result<Receipt>> pressed = popup->PressConfirmWithRequestResult({});
    // Six frames let the request run while the hide is still going on; the two ASSERTs check both
    // halves of that before the second show starts.
    RunFrames(6);
    ASSERT_EQ(popup->requests, 1);
    ASSERT_FALSE(first.IsCompleted()) << "still animating out";
    Task<Result<Receipt>> second = popup->ShowAndWaitForRequestResult(MessagePopupContent("Again?"), {});
    // The caller that showed the popup and the caller that pressed the button both receive the
    // request's result.
    EXPECT_EQ(Await(first).Model.Id, "R1");
    EXPECT_EQ(Await(pressed).Model.Id, "R1");
    RunFrames(60);
    ASSERT_EQ(Popups()->ChildCount(), 1);
    EXPECT_FALSE(second.IsCompleted());
    Task<Result<Receipt>> declined = popup->PressDeclineWithRequestResult({});
    EXPECT_EQ(Await(second).ResultType, Korvel::Shared::ResultType::UserCancelled);
    EXPECT_EQ(Await(declined).ResultType, Korvel::Shared::ResultType::UserCancelled);
}

TEST_F(PopupControllerTest, PressingAMissingButtonWarnsAndAnswersFalse) {
    auto popup = Loaded<MessagePopupController>();
    Task<bool> answer = popup->ShowAndWaitForConfirmation(MessagePopupContent("Only OK"), {});
    RunFrames(60);
    // The message popup has no decline button. The press is refused with a warning and leaves the
    // popup open, so the waiting caller stays unanswered until the confirm below.
    EXPECT_FALSE(Await(popup->PressDecline({})));
    ASSERT_FALSE(logger->Entries().empty());
    EXPECT_EQ(logger->Entries().back().Message, "Tried to press Decline button on IMessagePopup, but no button was found.");
    EXPECT_FALSE(answer.IsCompleted());
    Await(popup->PressConfirm({}));
    EXPECT_TRUE(Await(answer));
}

TEST_F(PopupControllerTest, ResultPopupRequestTable) {
    struct Case {
        const char* what;
        bool confirm;
        std::function<Task<Result<Receipt>>()> request;
        Korvel::Shared::ResultType expected;
    };
    // The throwing request contains no coroutine keyword, so its exception leaves request()
    // directly instead of sitting in a task. The decline row carries a receipt "never" that must
    // not turn up, as a decline makes no request.
    const Case cases[] = {
        {"a successful request", true, [] { return Platform::FromResult(Result<Receipt>(Receipt{"R1"})); },
         Korvel::Shared::ResultType::Succeeded},
        {"a failed request", true,
         [] {
             return Platform::FromResult(
                 Result<Receipt>(Korvel::Shared::ResultType::GenericError, "offline", "Generic.Errors.ConnectionFailed"));
         },
         Korvel::Shared::ResultType::GenericError},
        {"a request that throws", true,
         []() -> Task<Result<Receipt>> { throw Platform::InvalidOperationException("request crashed"); },
         Korvel::Shared::ResultType::GenericError},
        {"a decline", false, [] { return Platform::FromResult(Result<Receipt>(Receipt{"never"})); },
         Korvel::Shared::ResultType::UserCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        played.clear();
        uiRoot->Calls.clear();
        // A new controller for each row starts its request count at 0. The sound log and the UI
        // root's call log outlive the row and are cleared above.
        auto popup = Loaded<RequestPopupController>();
        popup->request = c.request;
        Task<Result<Receipt>> result = popup->ShowAndWaitForRequestResult(MessagePopupContent("Buy?"), {});
        RunFrames(60);
        EXPECT_EQ(popup->textAtShowAnimation, "Buy?") << "content is in the view before the animation";
        Task<Result<Receipt>> pressed =
            c.confirm ? popup->PressConfirmWithRequestResult({}) : popup->PressDeclineWithRequestResult({});
        const Result<Receipt> answer = Await(result);
        EXPECT_EQ(answer.ResultType, c.expected);
        EXPECT_EQ(Await(pressed).ResultType, c.expected);
        EXPECT_EQ(popup->requests, c.confirm ? 1 : 0);
        RunFrames(1);
        EXPECT_EQ(Popups()->ChildCount(), 0) << "the popup closes whatever the request gave";
        EXPECT_TRUE(InputAllowed());
        EXPECT_EQ(played.back(), c.confirm ? SoundType::PopupConfirm : SoundType::PopupDismiss);
        // A confirm must put the spinner up exactly once while its request is awaited; a decline
        // has nothing to wait for.
        const bool spinner = std::count(uiRoot->Calls.begin(), uiRoot->Calls.end(), "ShowLoadingSpinnerWhileWaiting") == 1;
        EXPECT_EQ(spinner, c.confirm);
        // The exception is turned into an error result: the fixed prefix followed by "request
        // crashed". Callers get a value and do not have to catch.
        if (std::string(c.what) == "a request that throws") {
            EXPECT_EQ(answer.DeveloperErrorMessage, "CallRequest caught an exception: request crashed");
            EXPECT_EQ(answer.PlayerMessageLocalizationKey, "Generic.Errors.Exception");
        }
        if (!c.confirm) {
            EXPECT_EQ(answer.DeveloperErrorMessage, "UserCancelled");
            EXPECT_EQ(answer.PlayerMessageLocalizationKey, "Generic.UserCancelled");
        }
    }
}

// Through the game's own content service and catalogue: a result popup loads with its loading
// popup, and the loading popup shows its title.
TEST_F(PopupControllerTest, AResultPopupLoadsItsLoadingPopupFromTheGamesContent) {
    // Declared before the service built on it, so it is destroyed after the service.
    Platform::Addressables content{KORVEL_SOURCE_ASSETS, scheduler};
    auto service = std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);
    auto bundle = std::make_shared<ViewControllerDependencies>(
        service, database, logger, analytics, ViewRef<IUIRoot>(uiRoot),
        std::make_shared<Testing::UnusedInventoryService>(), localization,
        std::make_shared<Testing::UnusedMergeService>(), nullptr, nullptr, sound, nullptr);
    auto popup = std::make_shared<RequestPopupController>(bundle);
    EXPECT_TRUE(Await(popup->Load({})));

    auto loading = std::make_shared<LoadingPopupController>(bundle);
    ASSERT_TRUE(Await(loading->Load({})));
    EXPECT_TRUE(Await(loading->Show({})));
    ASSERT_EQ(Popups()->ChildCount(), 1);
    auto title = Popups()->GetChild(0)->Find("Panel/Title");
    ASSERT_TRUE(title);
    EXPECT_TRUE(Popups()->GetChild(0)->GetComponent<LoadingPopup>());
    EXPECT_TRUE(Await(loading->Hide({})));
    popup->Unload();
    loading->Unload();
}

TEST_F(PopupControllerTest, ATemplateWithoutButtonsFailsTheShowAndGivesInputBack) {
    auto bare = Platform::PrefabReader::Parse(Testing::ReadSourceAsset("Prefabs/IMessagePopup.json"));
    // Emptying the list on the parsed template imitates a prefab without its button references. It
    // is then added under an id the fixture has already registered, and the test relies on Load
    // picking up this later entry.
    bare->GetComponent<MessagePopup>()->ConfirmButtonsField.clear();
    assets->Add(bare, "IMessagePopup");
    auto popup = Loaded<MessagePopupController>();
    Task<bool> answer = popup->ShowAndWaitForConfirmation(MessagePopupContent("?"), {});
    // The failure has to surface within a few frames, well short of the 60 that other tests allow
    // for a full show.
    RunFrames(5);
    ASSERT_TRUE(answer.IsFaulted());
    // Looks for the message inside the exception's text, since ToString() may put more around it.
    EXPECT_NE(answer.Exception()->ToString().find(
                  "Missing ConfirmButtons or DeclineButtons Button References in IMessagePopup"),
              std::string::npos);
    // Showing blocks input from the start, so a failed show must release it or the player would be
    // locked out.
    EXPECT_TRUE(InputAllowed());
}

}  // namespace
