/*
 * Plays CanvasGroup fades through an AnimationTester on a test scene and checks where each fade
 * stops and what gets logged. The fades are instantiated from an inline prefab and pushed into the
 * tester's list before a play starts. Each test then runs frames until the play routine completes
 * or a set span has passed, and reads the alpha. SetUp registers the prefab components first,
 * since the prefab text names them by type.
 */
#include <gtest/gtest.h>

#include "devtools/animation_tester.h"
#include "platform/engine/prefab_reader.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"
#include "views/animation_prefab_components.h"

namespace {

using Korvel::Views::Engine::CanvasGroupAnimator;
using Korvel::Views::Engine::Views::Engine::Quellmark::Utility::AnimationTester;

// A fade from 0 to 1 over `seconds`.
std::string Fade(double seconds) {
    // The JSON is cut in two so the duration can be spliced in; std::to_string writes 0.2 as
    // 0.200000, which is still a valid JSON number.
    return R"({"Name": "Fade", "RectTransform": {}, "Components": [
        {"Type": "CanvasGroup"},
        {"Type": "CanvasGroupAnimator", "Fields": {
          "Component": {"Path": "", "Component": "CanvasGroup"},
          "AnimationData": {"Duration": )" +
           std::to_string(seconds) + R"(, "StartValue": 0, "TargetValue": 1,
                            "AnimationCurve": {"Keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}}}}]})";
}

class AnimationTesterTest : public Testing::FrameFixture {
protected:
    void SetUp() override { Korvel::Views::Engine::RegisterAnimationPrefabComponents(); }

    Platform::Ref<CanvasGroupAnimator> AddFade(double seconds) {
        auto fade = Platform::SceneObject::Instantiate(*Platform::PrefabReader::Parse(Fade(seconds)));
        auto animator = fade->GetComponent<CanvasGroupAnimator>();
        tester->Animators.push_back(animator);
        return animator;
    }
    float Alpha(const Platform::Ref<CanvasGroupAnimator>& animator) const {
        return animator->GetSceneObject().GetComponent<Platform::Ui::CanvasGroup>()->Alpha();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) {
            lines.push_back(line.Line);
        }
        return lines;
    }

    // Members are built top to bottom, so the scene and its scope exist before the tester's object
    // is created.
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Testing::CapturingEngineLog log;
    Platform::Ref<Platform::SceneObject> object = Platform::SceneObject::Create("Tester");
    Platform::Ref<AnimationTester> tester = object->AddComponent<AnimationTester>();
};

TEST_F(AnimationTesterTest, EmptyListsStartAndFinishAtOnce) {
    tester->PlayAnimations(1);
    ASSERT_TRUE(RunUntilComplete(tester->PlayRoutine(), 5));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Starting animations", "Finished animations"}));
}

TEST_F(AnimationTesterTest, OneIsForwardsAndAnyOtherDirectionBackwards) {
    const auto fade = AddFade(0.2);
    tester->PlayAnimations(1);
    ASSERT_TRUE(RunUntilComplete(tester->PlayRoutine(), 200));
    EXPECT_FLOAT_EQ(Alpha(fade), 1.0f);
    // The second pass starts from an alpha of 0, so it would end at 1 if -1 were played forwards.
    for (const int direction : {0, -1}) {
        tester->PlayAnimations(direction);
        ASSERT_TRUE(RunUntilComplete(tester->PlayRoutine(), 200));
        EXPECT_FLOAT_EQ(Alpha(fade), 0.0f) << direction;
    }
}

// A play that outlasts five seconds is cancelled, and the log still says it finished.
TEST_F(AnimationTesterTest, ATimeOutCancelsThePlayAndStillLogsFinished) {
    const auto fade = AddFade(60);
    tester->PlayAnimations(1);
    // Four seconds and then two more straddle the five-second limit.
    RunFor(Platform::TimeSpan::FromSeconds(4));
    EXPECT_FALSE(tester->PlayRoutine().IsCompleted());
    RunFor(Platform::TimeSpan::FromSeconds(2));
    ASSERT_TRUE(tester->PlayRoutine().IsCompleted());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Starting animations", "Finished animations"}));
    const float stopped = Alpha(fade);
    RunFor(Platform::TimeSpan::FromSeconds(2));
    EXPECT_FLOAT_EQ(Alpha(fade), stopped) << "the fade stopped with the play";
    // An even fade would reach only about 0.083 after five of its sixty seconds, so 0.2 leaves
    // slack.
    EXPECT_LT(stopped, 0.2f);
}

TEST_F(AnimationTesterTest, ResetDuringAPlayStopsItAtTheStartValues) {
    const auto fade = AddFade(2);
    tester->PlayAnimations(1);
    RunFor(Platform::TimeSpan::FromSeconds(1));
    EXPECT_GT(Alpha(fade), 0.2f);
    tester->ResetAnimations();
    // The extra frames give a play that was still running time to move the alpha off 0 again.
    RunFrames(30);
    EXPECT_FLOAT_EQ(Alpha(fade), 0.0f);
    EXPECT_TRUE(tester->PlayRoutine().IsCompleted());
}

}  // namespace
