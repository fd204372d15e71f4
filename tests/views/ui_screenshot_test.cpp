/*
 * Draws the framework's screens offscreen and saves each as a picture, with automatic checks that
 * catch an empty or wrongly sized one. SetUp swaps the plain parsed template for one loaded as an
 * asset, so images carry their sprites. Each test then brings a root into the state it wants, runs
 * frames until that state has settled, and calls Shoot, which draws the scene, writes the file and
 * samples pixels. The loading bar test measures its fill and reads colours directly and writes no
 * picture.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/engine/addressables.h"
#include "platform/presenter/presenter.h"
#include "content/localizations_base.h"
#include "platform/ui/graphic.h"
#include "ui_root_fixture.h"
#include "views/system_popups.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
namespace Presentation = Platform::Presentation;

constexpr int Width = 1080;
constexpr int Height = 1920;

// The framework's screens as the presenter draws them on a portrait phone, written as PNGs to the
// build folder for a person to look at.
class UIScreenshotTest : public Testing::UIRootFixture {
protected:
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, Width, Height}};
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};

    // The committed templates as the game loads them: their sprites come from the atlases.
    std::shared_ptr<Platform::SceneObject> LoadTemplate(const std::string& key) {
        // The load completes over frames, so its handle is driven to the end before the status and
        // result are read.
        Platform::AsyncOperationHandle handle = content.LoadAssetAsync<Platform::SceneObject>(key);
        RunUntilComplete(handle.Completion());
        EXPECT_EQ(handle.Status(), Platform::AsyncOperationStatus::Succeeded) << handle.Error();
        return std::dynamic_pointer_cast<Platform::SceneObject>(handle.Result());
    }
    void SetUp() override {
        // SetUp runs after the base constructor and before the test body, so each MakeRoot in
        // these tests uses this template.
        rootTemplate = LoadTemplate("UIRoot");
        for (const auto& image : rootTemplate->GetComponentsInChildren<Platform::Ui::Image>(true)) {
            // An image without a sprite id is allowed to have no sprite; one that names an id must
            // have it bound.
            EXPECT_TRUE(image->SpriteId.empty() || image->SpriteRef) << image->SpriteId << " is bound on load";
        }
        assets->Add(LoadTemplate("IMessagePopup"), "IMessagePopup");
    }

    // Draws the scene, writes it, and checks the file is a full screen with more than a backdrop on it.
    void Shoot(const std::string& name) {
        presenter.Draw(scene);
        const std::filesystem::path folder = KORVEL_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + ".png");
        // A fatal check here leaves Shoot but not the calling test, which goes on to its next
        // step.
        ASSERT_TRUE(presenter.SaveScreenshot(file));
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        EXPECT_EQ(loaded->w, Width);
        EXPECT_EQ(loaded->h, Height);
        SDL_FreeSurface(loaded);
        std::map<std::tuple<int, int, int>, int> colours;
        // Sampling each 16th pixel gives 68 columns and 120 rows, 8160 samples in place of some
        // two million.
        for (int y = 0; y < Height; y += 16) {
            for (int x = 0; x < Width; x += 16) {
                const Platform::Color c = presenter.ReadPixel(x, y);
                // Each channel is cut down to a whole number, so 0.50 and 0.52 both become 7.
                // Faint shading therefore does not count as another colour, and at least seven
                // clearly different ones are needed.
                ++colours[{static_cast<int>(c.r * 15), static_cast<int>(c.g * 15), static_cast<int>(c.b * 15)}];
            }
        }
        EXPECT_GT(colours.size(), 6u) << name << " is blank";
    }
};

TEST_F(UIScreenshotTest, LoadingScreenAtHalfway) {
    Platform::Ref<UIRoot> root = MakeRoot();
    root->SetTechnicalPlayerInfo(Korvel::Services::TechnicalPlayerInfo{"3F2A9C41D07B"});
    ASSERT_TRUE(Await(root->ShowLoadingScreen({})));
    root->UpdateLoadingProgress(0.5f, {}, false);
    RunFrames(20);
    EXPECT_EQ(root->LoadingScreenWindowField->LoadingBarField->OptionalProgressText->Text(), "50%");
    Shoot("loading_screen_50");
}

// The fill spans the track by the progress: none of it at 0, half of the track at 0.5.
TEST_F(UIScreenshotTest, LoadingBarFillFollowsTheProgressFromNothing) {
    Platform::Ref<UIRoot> root = MakeRoot();
    ASSERT_TRUE(Await(root->ShowLoadingScreen({})));
    const auto& bar = root->LoadingScreenWindowField->LoadingBarField;
    Platform::Ref<Platform::Ui::Image> fill = bar->ProgressBarField->GetSceneObject().GetComponent<Platform::Ui::Image>();
    ASSERT_TRUE(fill);
    // The fill's parent is the track, and its width is the full length: on a track 600 wide, a
    // progress of 0.5 must give 300.
    const float track =
        dynamic_cast<const Platform::RectTransform&>(fill->GetSceneObject().Parent()->GetTransform()).GetRect().width;
    // Going back to 0 at the end checks that the bar also shrinks, and leaves it empty for the
    // colour check below.
    for (const float progress : {0.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(progress);
        root->UpdateLoadingProgress(progress, {}, false);
        RunFrames(20);
        EXPECT_NEAR(fill->ScreenRect().width, track * progress, 0.5f);
    }
    // Nothing of the fill's colour inside the empty frame.
    presenter.Draw(scene);
    const Platform::Rect frame = bar->GetSceneObject().GetComponent<Platform::Ui::Image>()->ScreenRect();
    // A leftover fill would show near the left edge, so a point 40 pixels in is compared with the
    // middle of the frame; equal colours mean that neither stands out.
    const Platform::Color inside = presenter.ReadPixel(static_cast<int>(frame.x + 40), static_cast<int>(frame.Center().y));
    const Platform::Color middle = presenter.ReadPixel(static_cast<int>(frame.Center().x), static_cast<int>(frame.Center().y));
    EXPECT_NEAR(inside.r, middle.r, 0.02f);
    EXPECT_NEAR(inside.g, middle.g, 0.02f);
    EXPECT_NEAR(inside.b, middle.b, 0.02f);
}

TEST_F(UIScreenshotTest, MessagePopup) {
    Platform::Ref<UIRoot> root = MakeRoot();
    // A copy of the shared dependencies, so that setting the root here does not alter the
    // fixture's own bundle.
    auto bundle = std::make_shared<ViewControllerDependencies>(*dependencies);
    bundle->UIRoot = ViewRef<IUIRoot>(root);
    auto popup = std::make_shared<MessagePopupController>(bundle);
    ASSERT_TRUE(Await(popup->Load({})));
    // The question stays open while the picture is taken; the confirm press below answers it with
    // true.
    Platform::Task<bool> answer = popup->ShowAndWaitForConfirmation(
        MessagePopupContent(localization->GetLocalizedTextOrDefault("Generic.Errors.ConnectionFailed")), {});
    RunFrames(40);
    Shoot("message_popup");
    Await(popup->PressConfirm({}));
    EXPECT_TRUE(Await(answer));
}

TEST_F(UIScreenshotTest, ReviewPopup) {
    Platform::Ref<UIRoot> root = MakeRoot();
    ASSERT_TRUE(Await(root->ShowReviewPopup("MergeQuest12 complete", {})));
    RunFrames(20);
    Shoot("review_popup");
    // The press is not awaited; the two frames after it let the feedback frame take over.
    root->ReviewPopupField->InitialContentFrameField->NoButton()->Press();
    RunFrames(2);
    root->ReviewPopupField->LeaveFeedbackContentFrameField->FeedbackTextInputElement()->SetInputText(
        "The merge board could use a hint when no moves are left.");
    RunFrames(2);
    Shoot("review_popup_feedback");
}

TEST_F(UIScreenshotTest, DefaultMenus) {
    Platform::Ref<UIRoot> root = MakeRoot();
    // The key serves both as the asset to load and as the name of the picture.
    for (const char* key : {"IMetaGameMenu", "ICoreGameMenu"}) {
        Platform::Ref<Platform::SceneObject> menu =
            Platform::SceneObject::Instantiate(*LoadTemplate(key), root->ScreenParentField);
        RunFrames(2);
        Shoot(key);
        // The menu is removed and a frame run, so that it does not appear in the next picture.
        Platform::Destroy(menu);
        RunFrames(1);
    }
}

TEST_F(UIScreenshotTest, SystemPopupsSpinnerAndDialog) {
    Platform::Ref<UIRoot> root = MakeRoot();
    Platform::Task<bool> privacy = root->ShowAndWaitPrivacyPolicy(nullptr, {});
    RunFrames(30);
    Shoot("privacy_popup");
    // Accepting hides the popup, which would otherwise cover the pictures that follow.
    Await(root->PressAcceptPrivacyPolicyButton({}));
    EXPECT_TRUE(Await(privacy));

    Platform::TaskCompletionSource<> request;
    // A zero grace period brings the spinner up without delay, and the unfinished request holds it
    // there for the picture.
    Platform::Task<bool> spinner = root->ShowLoadingSpinnerWhileWaiting(request.GetTask(), {}, Platform::TimeSpan());
    RunFrames(30);
    Shoot("loading_spinner");
    request.TrySetResult();
    EXPECT_TRUE(Await(spinner));

    // As the review prompt shows it over itself.
    Await(root->ShowReviewPopup("IDebugWindow", {}));
    root->ShowDialogPopup(Korvel::Services::Localizations::GetLocalization(
        localization, "Generic.Errors.TooFewCharacters", {Platform::String("5")}));
    RunFrames(30);
    Shoot("dialog_popup");
    // Longer than the 2.5 seconds the dialog plays, so it is gone before the last picture.
    RunFor(Platform::TimeSpan::FromSeconds(3));
    root->ReviewPopupField->GetSceneObject().SetActive(false);

    // Comes last and is not awaited, because this popup stays up and its task does not complete
    // while the root lives.
    root->ShowUpdateRequiredPopupWithoutExit({});
    RunFrames(30);
    Shoot("update_required_popup");
}

}  // namespace
