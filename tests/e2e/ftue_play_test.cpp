#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/presenter/presenter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "meta/qm_meta_game_menu_controller.h"
#include "meta/qm_meta_merge_window_controller.h"
#include "progression/player_models.h"
#include "support/game_session.h"
#include "support/temp_folder.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector2;

constexpr int Width = 1080;
constexpr int Height = 1920;

const std::vector<std::string> IntroTranscript = {"0 IntroShown", "10 IntroSpeech1", "11 IntroSpeech2",
                                                  "12 IntroSpeech3", "100 IntroCompleted"};
const std::vector<std::string> FullTranscript = {
    "0 IntroShown", "10 IntroSpeech1", "11 IntroSpeech2", "12 IntroSpeech3", "100 IntroCompleted",
    "110 GuidedMerge1", "111 GuidedMerge2", "112 GuidedMerge3", "120 GuidedQuestItemConstruction1",
    "130 GuidedNavigationGarage1", "131 GuidedQuestPopupOpen1", "132 GuidedQuestPopupClose1",
    "150 GuidedNavigationMerge1", "151 GuidedHolderCollection1", "152 GuidedHolderSpawn1",
    "160 GuidedItemCollection1", "170 GuidedLevelUpPopupClose1", "TutorialCompleted FtueTutorial"};

// The game started on a fresh data folder, played by a player who taps through the intro when a
// speech bubble is up and then does what the pointer hand on screen shows: a drag where the hand
// moves, a tap where it stays. Quitting ends the session; a later start runs on the same folder.
class FtuePlay : public ::testing::Test {
protected:
    void Start() { StartOn(folder.Path()); }
    void StartOn(const std::filesystem::path& data) {
        game = std::make_unique<Testing::GameSession>(data, nextStart);
        ASSERT_TRUE(game->Boot());
    }
    void Quit() {
        nextStart = game->UtcNow() + Platform::TimeSpan::FromMinutes(1);
        game.reset();
    }

    static Ref<SceneObject> Child(const Ref<SceneObject>& object, const std::string& name) {
        if (!object) {
            return {};
        }
        for (const auto& child : object->Children()) {
            if (child->Name() == name) {
                return Ref<SceneObject>(child);
            }
        }
        return {};
    }

    static Ref<SceneObject> Intro() { return Testing::GameSession::Find("QmIntroFrame"); }
    static Ref<SceneObject> Blocker() { return Testing::GameSession::Find("InputBlockerFrame"); }
    static Ref<SceneObject> Pointer() { return Child(Blocker(), "Pointer"); }

    static bool PointerShown() {
        const auto pointer = Pointer();
        if (!pointer || !pointer->ActiveInHierarchy()) {
            return false;
        }
        const auto image = pointer->GetComponent<Platform::Ui::Image>();
        const auto group = pointer->GetComponent<Platform::Ui::CanvasGroup>();
        return image && image->Enabled() && group && group->Alpha() > 0.5f;
    }
    // Where the fingertip is: the hand's pivot.
    static Vector2 PointerAt() { return Pointer()->GetTransform().Position().XY(); }

    // A speech bubble of the intro, faded in all the way.
    static bool BubbleUp() {
        const auto content = Child(Intro(), "Content");
        for (const char* name : {"Speech1", "Speech2", "Speech3"}) {
            const auto bubble = Child(content, name);
            if (bubble && bubble->ActiveInHierarchy() &&
                bubble->GetComponent<Platform::Ui::CanvasGroup>()->Alpha() > 0.99f) {
                return true;
            }
        }
        return false;
    }

    bool WaitFor(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) {
            game->Frame();
        }
        return condition();
    }

    // Taps the intro through, one tap per bubble, until it is gone.
    void PlayIntro() {
        ASSERT_TRUE(WaitFor([] { return static_cast<bool>(Intro()); }, 300)) << "the intro did not show";
        for (int tap = 0; tap < 10 && Intro(); ++tap) {
            if (!WaitFor([] { return BubbleUp() || !Intro(); }, 600)) {
                FAIL() << "no bubble to tap";
            }
            if (!Intro()) {
                break;
            }
            game->Driver().Tap({Width / 2.0f, Height / 2.0f});
            WaitFor([] { return !BubbleUp(); }, 600);
        }
        ASSERT_TRUE(WaitFor([] { return !Intro(); }, 600)) << "the intro did not end";
        game->Frames(2);
    }

    // Waits for the hand, watches one gesture and does what it showed.
    void FollowThePointer() {
        ASSERT_TRUE(WaitFor(PointerShown, 900)) << "no pointer after steps " << Steps().size();
        const Vector2 from = PointerAt();
        Vector2 farthest = from;
        for (int i = 0; i < 90; ++i) {
            game->Frame();
            if ((PointerAt() - from).Magnitude() > (farthest - from).Magnitude()) {
                farthest = PointerAt();
            }
        }
        if ((farthest - from).Magnitude() > 40) {
            game->Driver().Drag(from, farthest, 8);
        } else {
            game->Driver().Tap(from);
        }
        // The hand goes away once the step is done; a step that is not done shows it again.
        WaitFor([] { return !PointerShown(); }, 60);
    }

    // Follows the pointer until the reported steps end with `step`.
    void PlayUntilReported(int step, int actions = 20) {
        for (int action = 0; action < actions; ++action) {
            const auto steps = Steps();
            if (!steps.empty() && steps.back() == step) {
                return;
            }
            FollowThePointer();
            if (HasFatalFailure()) {
                return;
            }
        }
        FAIL() << "step " << step << " was not reported";
    }

    std::vector<nlohmann::json> AnalyticsLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(folder.Path() / "analytics-sdk.jsonl");
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) {
                lines.push_back(nlohmann::json::parse(line));
            }
        }
        return lines;
    }
    // The reported tutorial steps, in order, over every start.
    std::vector<int> Steps() const {
        std::vector<int> steps;
        for (const auto& line : AnalyticsLines()) {
            if (line.value("event", "") == "FtueStepComplete") {
                steps.push_back(line["parameters"]["StepIndex"].get<int>());
            }
        }
        return steps;
    }
    // What the game reported of the tutorial: each step with its name, and the completion.
    std::vector<std::string> Transcript() const {
        std::vector<std::string> transcript;
        for (const auto& line : AnalyticsLines()) {
            const std::string event = line.value("event", "");
            if (event == "FtueStepComplete") {
                transcript.push_back(std::to_string(line["parameters"]["StepIndex"].get<int>()) + " " +
                                     line["parameters"]["StepName"].get<std::string>());
            } else if (event == "TutorialCompleted") {
                transcript.push_back("TutorialCompleted " + line["parameters"]["TutorialName"].get<std::string>());
            }
        }
        return transcript;
    }

    // From a fresh start to the garage step's report; `shoot` keeps pictures of the way.
    void PlayToTheGarage(bool shoot) {
        Start();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(game->PolicyAccepted()) << "a fresh install asks for the privacy consent first";
        ASSERT_TRUE(WaitFor([] { return BubbleUp(); }, 600));
        if (shoot) {
            Shoot("ftue_game_intro_stage");
        }
        PlayIntro();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Transcript(), IntroTranscript);
        ASSERT_TRUE(WaitFor(PointerShown, 600));
        if (shoot) {
            game->Frames(35);
            Shoot("ftue_game_guided_merge");
        }
        for (int step : {110, 111, 112, 120, 130}) {
            PlayUntilReported(step);
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_EQ(Transcript(), std::vector<std::string>(FullTranscript.begin(), FullTranscript.begin() + 10));
    }

    void Shoot(const std::string& name) {
        Platform::Presentation::Presenter presenter{{Platform::Presentation::PresenterMode::Offscreen, Width, Height}};
        presenter.Draw(game->GetScene());
        const std::filesystem::path directory = KORVEL_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(directory);
        EXPECT_TRUE(presenter.SaveScreenshot(directory / (name + ".png")));
    }

    Testing::TempFolder folder;
    Platform::DateTime nextStart{Platform::ManualClock::DefaultStartTicks, Platform::DateTimeKind::Utc};
    std::unique_ptr<Testing::GameSession> game;
};

// The intro, the three merges, the built tool and the way to the garage, with pictures of an
// intro stage and of the first merge's hand.
TEST_F(FtuePlay, ANewPlayerIsLedThroughTheIntroAndTheBoardToTheGarage) {
    PlayToTheGarage(true);
}

// The whole first play, with pictures of the garage step and the level-up popup at the end, then
// a later start that goes straight to the meta menu.
TEST_F(FtuePlay, ANewPlayerIsLedThroughTheFirstPlayAndALaterStartGoesStraightToTheMenu) {
    PlayToTheGarage(false);
    ASSERT_FALSE(HasFatalFailure());
    // In the garage: the hand on the first quest's button.
    ASSERT_TRUE(WaitFor(PointerShown, 900));
    game->Frames(35);
    Shoot("ftue_garage_step");
    for (int step : {131, 132, 150, 151, 152, 160}) {
        PlayUntilReported(step);
        ASSERT_FALSE(HasFatalFailure());
    }
    // The quest's and the stack's experience bring the level-up popup.
    ASSERT_TRUE(WaitFor([] { return static_cast<bool>(Testing::GameSession::Find("ILevelUpPopup(Clone)")); }, 900));
    ASSERT_TRUE(WaitFor(PointerShown, 900));
    game->Frames(35);
    Shoot("ftue_level_up");
    PlayUntilReported(170);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([this] { return Transcript().size() == FullTranscript.size(); }, 300));
    EXPECT_EQ(Transcript(), FullTranscript);
    EXPECT_EQ(game->Preferences().GetInt("ftuecompleted", 0), 1);
    game->Frames(30);
    EXPECT_FALSE(Blocker()) << "nothing of the tutorial stays on screen";
    Quit();

    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(game->PolicyAccepted()) << "the consent was kept";
    game->Frames(300);
    EXPECT_FALSE(Intro());
    EXPECT_FALSE(Blocker());
    const auto menu = game->View()->ActiveMenu;
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Id(), "IQmMetaGameMenu");
    EXPECT_TRUE(menu->IsShown());
    EXPECT_EQ(Transcript(), FullTranscript) << "no step is reported again";
}

}  // namespace

namespace {

// Nothing of an unfinished tutorial is kept: the next start plays it again from the intro, on a
// new board that again holds the first merge's pair.
TEST_F(FtuePlay, QuittingMidwayReplaysTheTutorialFromTheIntro) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    PlayIntro();
    PlayUntilReported(110);
    PlayUntilReported(111);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitFor(PointerShown, 600)) << "the third merge is under way";
    Quit();

    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(game->PolicyAccepted()) << "the consent was kept";
    EXPECT_EQ(game->Preferences().GetInt("ftuecompleted", 0), 0);
    PlayIntro();
    PlayUntilReported(110);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> expected = IntroTranscript;
    expected.insert(expected.end(), {"110 GuidedMerge1", "111 GuidedMerge2"});
    expected.insert(expected.end(), IntroTranscript.begin(), IntroTranscript.end());
    expected.push_back("110 GuidedMerge1");
    EXPECT_EQ(Transcript(), expected);
}

}  // namespace

namespace {

// What a player sees of their progress: every item on the board with its place, and the header's
// texts (name, level, resources).
std::vector<std::string> Progress(Testing::GameSession& game) {
    std::vector<std::string> seen;
    const auto menu = std::dynamic_pointer_cast<Korvel::Views::Engine::QmMetaGameMenuController>(game.View()->ActiveMenu);
    if (!menu) {
        ADD_FAILURE() << "no meta menu";
        return seen;
    }
    for (const auto& item : menu->QmMetaMergeWindowController()->MergeBoardController()->CurrentMergeBoard.MergeItems) {
        seen.push_back(item.Configuration.TYPEID.Value() + "@" + item.BoardPosition.ToString());
    }
    std::sort(seen.begin(), seen.end());
    const auto header = Testing::GameSession::Find("Header");
    if (header) {
        for (const auto& text : header->GetComponentsInChildren<Platform::Ui::RichText>()) {
            seen.push_back("text " + text->GetSceneObject().Name() + ": " + text->Text());
        }
    }
    return seen;
}

// A Close on the first quest's popup does not end the tutorial: the hand leads back to the
// quest's button, the player completes the quest and plays to the end, and a later start finds
// the board and the header as the player left them.
TEST_F(FtuePlay, ClosingTheQuestPopupLeadsBackToTheQuest) {
    PlayToTheGarage(false);
    ASSERT_FALSE(HasFatalFailure());
    PlayUntilReported(131);
    ASSERT_FALSE(HasFatalFailure());
    const auto popup = [] { return Testing::GameSession::Find("MergeQuestInfoPopup(Clone)"); };
    ASSERT_TRUE(WaitFor(PointerShown, 900)) << "the hand on the popup's complete button";
    const auto close = Child(Child(popup(), "Panel"), "CloseButton");
    ASSERT_TRUE(close);
    game->Driver().Tap(Testing::InputDriver::CenterOf(*close));
    ASSERT_TRUE(WaitFor([&] { return !popup(); }, 300)) << "the Close closed the popup";
    ASSERT_TRUE(WaitFor([] { return !PointerShown(); }, 300)) << "that step's hand goes";
    // The hand is back, on the quest's button: following it opens the popup again.
    FollowThePointer();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(popup()); }, 300)) << "the hand led back to the quest";
    for (int step : {132, 150, 151, 152, 160}) {
        PlayUntilReported(step);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(WaitFor([] { return static_cast<bool>(Testing::GameSession::Find("ILevelUpPopup(Clone)")); }, 900));
    PlayUntilReported(170);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([this] { return Transcript().size() == FullTranscript.size(); }, 300));
    EXPECT_EQ(Transcript(), FullTranscript) << "each step reported once";
    EXPECT_EQ(game->Preferences().GetInt("ftuecompleted", 0), 1);
    game->Frames(60);
    const std::vector<std::string> before = Progress(*game);
    Quit();

    Start();
    ASSERT_FALSE(HasFatalFailure());
    game->Frames(300);
    EXPECT_FALSE(Intro()) << "no replay of the intro";
    EXPECT_EQ(Progress(*game), before);
}

}  // namespace

namespace {

// What a restart must give back of the player's first play: the menu, every item of the board with
// its place, and the player record (name, level, experience, resources).
std::vector<std::string> Kept(Testing::GameSession& game) {
    std::vector<std::string> kept;
    const auto view = game.View();
    const auto menu = view ? std::dynamic_pointer_cast<Korvel::Views::Engine::QmMetaGameMenuController>(view->ActiveMenu)
                           : nullptr;
    if (!menu) {
        ADD_FAILURE() << "no meta menu";
        return kept;
    }
    kept.push_back("menu " + menu->Id().Value());
    for (const auto& item : menu->QmMetaMergeWindowController()->MergeBoardController()->CurrentMergeBoard.MergeItems) {
        kept.push_back("item " + item.Configuration.TYPEID.Value() + "@" + item.BoardPosition.ToString());
    }
    std::sort(kept.begin() + 1, kept.end());
    const auto database = game.Instance()->ActiveEnvironment->Resolve<Korvel::Shared::ISynchronousDatabase>();
    const auto player = database->GetSingletonOrDefault<Korvel::Models::PlayerModel>("Kept");
    kept.push_back("player " + player.Name.Value() + " level " + std::to_string(player.Level) + " experience " +
                   std::to_string(player.Experience));
    if (!player.Resources.IsNull()) {
        for (const auto& resource : player.Resources) {
            kept.push_back("resource " + resource.ID.Value() + " " + std::to_string(resource.Amount));
        }
    }
    return kept;
}

void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// The game ended without a word right after the tutorial (the system ending it, a crash, a power
// cut) leaves its data folder as it is on disk at that moment: a copy taken then, between two
// frames of the running game, starts on the menu with the board, the level and the name the player
// had, not on the intro of a new player.
TEST_F(FtuePlay, AKillRightAfterTheTutorialKeepsTheBoardTheLevelAndTheName) {
    PlayToTheGarage(false);
    ASSERT_FALSE(HasFatalFailure());
    Testing::TempFolder copy;
    const std::filesystem::path killed = copy.Path() / "data";
    std::vector<std::string> before;
    // Before the first frame after the tutorial's end: what a kill then would leave.
    game->SetBeforeFrame([&] {
        if (before.empty() && game->Preferences().GetInt("ftuecompleted", 0) == 1) {
            CopyFolder(folder.Path(), killed);
            before = Kept(*game);
        }
    });
    for (int step : {131, 132, 150, 151, 152, 160}) {
        PlayUntilReported(step);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(WaitFor([] { return static_cast<bool>(Testing::GameSession::Find("ILevelUpPopup(Clone)")); }, 900));
    PlayUntilReported(170);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([&] { return !before.empty(); }, 300)) << "the tutorial did not end";
    game->SetBeforeFrame({});
    nextStart = game->UtcNow();
    game.reset();

    StartOn(killed);
    ASSERT_FALSE(HasFatalFailure());
    game->Frames(120);
    EXPECT_FALSE(Intro()) << "no replay of the intro";
    EXPECT_FALSE(Blocker());
    EXPECT_EQ(Kept(*game), before);
    game.reset();
}

}  // namespace
