/*
 * Plays the intro through with taps at the middle of the screen and checks its stages, reports,
 * animation order and cancellation. ShowIntro returns a task that stays open while the test
 * advances frames, and AllowInteraction tells when the next tap will be accepted. Click sounds and
 * step reports go into one shared transcript, so their relative order can be compared as well as
 * their number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ftue_fixture.h"
#include "meta/intro_frame.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Platform::Ref;
using Platform::SceneObject;

// The intro from its committed template, tapped through by a player at the screen's centre. The
// transcript holds the step reports and the click sounds in the order they happened.
class IntroFrameTest : public Testing::FtueFixture {
protected:
    void SetUp() override {
        introObject = Place("IQmIntroFrame");
        intro = introObject->GetComponent<QmIntroFrame>();
        ASSERT_TRUE(intro);
        // Only button clicks are recorded, so other sounds do not disturb the transcript; each
        // request is answered with an already completed true.
        soundSubscription = sound->SubscribeToPlaySoundRequestEvent(
            [this](Korvel::Services::SoundPlayData data, Platform::CancellationToken) {
                if (data.SoundType == Korvel::Services::SoundType::ButtonClick) {
                    transcript.push_back("click");
                }
                return Platform::FromResult(true);
            });
    }

    // Returns the running task without awaiting it, because the intro cannot finish until the test
    // has tapped. Without a callback, an empty one is passed on.
    Platform::Task<bool> Show(bool withCallback = true) {
        IntroStepCallback callback;
        if (withCallback) {
            callback = [this](FtueStepValue step) {
                // Steps are written under their analytics names, which is where entries such as
                // "IntroShown" come from.
                transcript.push_back(Korvel::Services::AnalyticsEvent::FtueStepComplete::FtueStepName(step));
            };
        }
        return intro->ShowIntro(lifetime.Token(), sound, callback);
    }

    void Tap() { driver.Tap({Width / 2.0f, Height / 2.0f}); }
    // Frames until the intro takes taps again.
    void WaitForInteraction() {
        // The limit of 400 frames turns a stuck intro into a failure instead of an endless loop.
        // If taps are already allowed, no frame is run, so a wait right after a tap relies on that
        // tap having closed the interaction.
        for (int i = 0; i < 400 && !intro->AllowInteraction; ++i) {
            RunFrames(1);
        }
        ASSERT_TRUE(intro->AllowInteraction);
    }
    float Alpha(const Ref<Platform::Ui::CanvasGroup>& group) const { return group->Alpha(); }
    // Reads the position relative to the anchors, the same measure in which the slide target of
    // 250 is given.
    float X(const Ref<Platform::Ui::CanvasGroup>& group) const {
        return static_cast<const Platform::RectTransform&>(group->GetTransform()).AnchoredPosition().x;
    }

    Ref<SceneObject> introObject;
    Ref<QmIntroFrame> intro;
    Platform::CancellationTokenSource lifetime;
    std::shared_ptr<ListenerSubscription<Korvel::Services::SoundPlayData>> soundSubscription;
    std::vector<std::string> transcript;
};

TEST_F(IntroFrameTest, ThreeAcceptedTapsPlayItThroughToTheFadeAndReportEveryStage) {
    Platform::Task<bool> shown = Show();
    WaitForInteraction();
    Tap();
    WaitForInteraction();
    Tap();
    WaitForInteraction();
    Tap();
    EXPECT_TRUE(Await(shown));
    RunFrames(5);
    // Each click stands before the report it leads to, and IntroShown comes before the first tap.
    // The last tap brings two reports, IntroSpeech3 and then IntroCompleted, which makes eight
    // entries for three taps.
    EXPECT_EQ(transcript, (std::vector<std::string>{"IntroShown", "click", "IntroSpeech1", "click", "IntroSpeech2",
                                                   "click", "IntroSpeech3", "IntroCompleted"}));
    EXPECT_EQ(intro->Stage, IntroStage::End);
    EXPECT_FALSE(introObject->ActiveSelf());
    EXPECT_EQ(Alpha(intro->MainCanvasGroupField), 0);
    EXPECT_EQ(Alpha(intro->BlackOverlayField), 0) << "the overlay faded back to clear";
}

TEST_F(IntroFrameTest, ATapDuringTheFirstFadeInOnlyClicks) {
    Platform::Task<bool> shown = Show();
    RunFrames(2);
    // The case depends on tapping while the fade is still running, so the test stops here if the
    // intro is already open to taps.
    ASSERT_FALSE(intro->AllowInteraction);
    Tap();
    EXPECT_EQ(intro->Stage, IntroStage::Speech1);
    EXPECT_EQ(transcript, std::vector<std::string>{"click"});
    WaitForInteraction();
    // IntroShown is reported once the fade has ended, after the early click, and the ignored tap
    // leaves no speech report.
    EXPECT_EQ(transcript, (std::vector<std::string>{"click", "IntroShown"}));
    EXPECT_FALSE(shown.IsCompleted());
}

// Taps while a stage changes are not taken: the second of a quick pair advances nothing.
TEST_F(IntroFrameTest, AFastDoubleTapAdvancesOneStage) {
    (void)Show();
    WaitForInteraction();
    Tap();
    Tap();
    RunFrames(2);
    // A third tap two frames later still falls within the stage change and must be ignored like
    // the second.
    Tap();
    WaitForInteraction();
    EXPECT_EQ(intro->Stage, IntroStage::Speech2);
    // Counts only lines that start with "Intro", because ignored taps may still click. The two
    // expected are IntroShown and IntroSpeech1.
    const auto reports = std::count_if(transcript.begin(), transcript.end(),
                                       [](const std::string& line) { return line.rfind("Intro", 0) == 0; });
    EXPECT_EQ(reports, 2) << testing::PrintToString(transcript);
}

// Bubble 0 leaves while the first character slides in; then the second character fades and slides
// in together; bubble 1 follows only after both.
TEST_F(IntroFrameTest, TheFirstTapRunsTheCharactersAfterTheFirstBubble) {
    (void)Show();
    WaitForInteraction();
    const auto& bubbles = intro->SpeechBubbles;
    const float character1Start = X(intro->Character1Field);
    // The resting x of the second character, which slides in from a larger x; the loop below takes
    // it as arrived only at exactly this value and full alpha.
    const float character2Target = 250;
    Tap();
    RunFrames(3);
    EXPECT_LT(Alpha(bubbles[0]), 1);
    EXPECT_GT(X(intro->Character1Field), character1Start);
    EXPECT_FALSE(intro->Character2Field->GetSceneObject().ActiveSelf());
    // Each variable keeps the first frame at which its event was seen, and -1 means not seen yet.
    int bubble0Gone = -1, character2Shown = -1, character2Arrived = -1, bubble1Shown = -1;
    // The state is examined before each frame is run, so index 0 is the moment three frames after
    // the tap.
    for (int frame = 0; frame < 200; ++frame) {
        if (bubble0Gone < 0 && !bubbles[0]->GetSceneObject().ActiveSelf()) {
            bubble0Gone = frame;
        }
        if (character2Shown < 0 && intro->Character2Field->GetSceneObject().ActiveSelf()) {
            character2Shown = frame;
            EXPECT_LT(Alpha(intro->Character2Field), 0.5f) << "fades in";
            EXPECT_GT(X(intro->Character2Field), character2Target) << "slides in";
        }
        if (character2Arrived < 0 && X(intro->Character2Field) == character2Target &&
            Alpha(intro->Character2Field) == 1) {
            character2Arrived = frame;
        }
        if (bubble1Shown < 0 && bubbles[1]->GetSceneObject().ActiveSelf()) {
            bubble1Shown = frame;
        }
        RunFrames(1);
    }
    // Equal frames pass, since one step may end and the next begin within the same frame.
    EXPECT_LE(bubble0Gone, character2Shown);
    EXPECT_GE(character2Shown, 0);
    EXPECT_LE(character2Arrived, bubble1Shown);
    EXPECT_GE(bubble1Shown, 0);
    EXPECT_EQ(intro->Stage, IntroStage::Speech2);
}

TEST_F(IntroFrameTest, RunsWithoutStepReportsWhenNoCallbackIsGiven) {
    Platform::Task<bool> shown = Show(false);
    for (int tap = 0; tap < 3; ++tap) {
        WaitForInteraction();
        Tap();
    }
    EXPECT_TRUE(Await(shown));
    int errors = 0;
    for (const auto& entry : engineLog.Lines()) {
        // Adds one for each log line that contains the message. The total must be 1 for the whole
        // intro, so it is logged once and not again at every step.
        errors += entry.Line.find("Intro step callback is not defined. Analytics from intro will not trigger.") !=
                  std::string::npos;
    }
    EXPECT_EQ(errors, 1);
    // The click sounds do not depend on the callback: three taps still give three clicks, with no
    // reports between them.
    EXPECT_EQ(transcript, (std::vector<std::string>{"click", "click", "click"}));
}

// A cancelled stage stops and the wait for the intro ends with the cancellation, not never.
TEST_F(IntroFrameTest, CancellingDuringAStageEndsTheWait) {
    Platform::Task<bool> shown = Show();
    WaitForInteraction();
    Tap();
    // Three frames after the tap the stage is still changing, so the cancel lands in the middle of
    // its animation.
    RunFrames(3);
    lifetime.Cancel();
    RunFrames(3);
    ASSERT_TRUE(shown.IsCompleted());
    // Either ending is accepted; what counts is that the task completes within three frames and
    // does not end as a success.
    EXPECT_TRUE(shown.IsCanceled() || shown.IsFaulted());
}

TEST_F(IntroFrameTest, SecondStageOnScreen) {
    (void)Show();
    WaitForInteraction();
    Tap();
    // The second wait lasts until the stage opened by the tap has settled, so the picture shows it
    // at rest rather than halfway through a slide.
    WaitForInteraction();
    RunFrames(10);
    Shoot("ftue_intro_stage");
}

}  // namespace
