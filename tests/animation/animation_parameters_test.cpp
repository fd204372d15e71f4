/*
 * Checks the parameter object that WithParameters makes from animation data: it copies the values,
 * lets setters change them in a chain and then starts a run on the data. Its component may come
 * from WithParameters or from the Animate call.
 */
#include "animation/animation_parameters.h"

#include <gtest/gtest.h>

#include "animation_fixture.h"

namespace {

using Platform::CancellationTokenSource;

class AnimationParametersTest : public Testing::AnimationFixture {
protected:
    Group group = MakeGroup();
    std::shared_ptr<Korvel::Views::Engine::CanvasAlphaAnimationData> data = AlphaData(0, 1, 1.6F);
};

TEST_F(AnimationParametersTest, HandsOverASnapshotWithTheChangedValues) {
    auto parameters = data->WithParameters(group.Wrapper);
    // Changed after the snapshot was taken, so the run must still begin at 0. Its first step
    // stands at 0.05, while the new start would put it above 0.9.
    data->StartValue = 0.9F;
    data->TargetValue = 0.95F;
    auto& chained = parameters->SetDuration(0.16F).SetTargetValue(0.5F);
    EXPECT_EQ(&chained, parameters.get());
    auto run = parameters->Animate({});
    EXPECT_LT(group.Component->Alpha(), 0.1F) << "the snapshot's start, not the data's new one";
    RunUntilComplete(run);
    EXPECT_TRUE(run.Result());
    EXPECT_EQ(group.Component->Alpha(), 0.5F);
    EXPECT_EQ(data->GetUnscaledDuration(), 0.16F) << "the run stores its duration in the data";
    EXPECT_EQ(data->GetTargetValue(), 0.95F);
}

TEST_F(AnimationParametersTest, WithoutAComponentARunAnswersFalseAtOnce) {
    CancellationTokenSource cancelled;
    cancelled.Cancel();
    for (auto parameters : {data->WithParameters(), data->WithParameters(nullptr)}) {
        // The token is already cancelled, yet the answer is false and not a cancelled task: the
        // missing component is noticed first. With a component, the same token does cancel.
        auto run = parameters->Animate(cancelled.Token());
        ASSERT_TRUE(run.IsCompleted());
        EXPECT_FALSE(run.Result());
        EXPECT_FALSE(parameters->AnimateInverse({}).Result());
    }
    EXPECT_EQ(group.Component->Alpha(), 1) << "untouched";
    auto withComponent = data->WithParameters(group.Wrapper)->Animate(cancelled.Token());
    EXPECT_TRUE(withComponent.IsCanceled());
}

TEST_F(AnimationParametersTest, TheDataCaptureStillWinsAndTheGivenComponentIsUsed) {
    auto other = MakeGroup("Other");
    other.Component->SetAlpha(0.3F);
    data->UseCurrentValueAsTargetValue = true;
    auto parameters = data->WithParameters(group.Wrapper);
    // The 0.8 is overridden by the capture at the start of the run, which reads 0.3 from the
    // component passed to Animate. The group named in WithParameters stays untouched.
    parameters->SetTargetValue(0.8F).SetDuration(0.16F);
    RunUntilComplete(parameters->Animate(other.Wrapper, {}));
    EXPECT_EQ(other.Component->Alpha(), 0.3F);
    EXPECT_EQ(group.Component->Alpha(), 1);
}

}  // namespace
