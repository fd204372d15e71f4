/*
 * Runs the animation data kinds against a live scene object and checks which property a kind reads
 * and writes, and on which axes. A test builds data with the Data helper, changes the fields it
 * cares about, starts a run through a wrapper and then advances 16 ms frames by hand. Animate
 * already takes one step in the calling frame, so 49 further frames of a 1.6 s run make 50 of 100
 * steps, the halfway point the blending tests look at. The last tests follow the error path, where
 * a type number outside the enum is logged by a run but thrown by a jump.
 */
#include "animation/animation_data_kinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "animation_fixture.h"
#include "content/component_wrappers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/slider.h"
#include "support/capturing_logger.h"

namespace {

using namespace Korvel::Views::Engine;
using Korvel::Services::Engine::EngineLayoutElementWrapper;
using Korvel::Services::Engine::EngineRectTransformWrapper;
using Korvel::Services::Engine::EngineTransformWrapper;
using Platform::Vector2;
using Platform::Vector3;

// The fields initialise in declaration order: the item needs the parent's transform and both
// wrappers need the item's, so moving a field up would use another one before it exists.
class AnimationKindsTest : public Testing::AnimationFixture {
protected:
    Platform::Ref<Platform::SceneObject> parent = Platform::SceneObject::CreateWithRect("Parent");
    Platform::Ref<Platform::SceneObject> object =
        Platform::SceneObject::CreateWithRect("Item", parent->TransformRef());
    std::shared_ptr<EngineRectTransformWrapper> rect =
        std::make_shared<EngineRectTransformWrapper>(object->TransformRef());
    // Wraps the same transform as rect, so a move made through one wrapper shows in the other.
    std::shared_ptr<EngineTransformWrapper> transform =
        std::make_shared<EngineTransformWrapper>(object->TransformRef());

    // The offset keeps local and world positions apart: world (10, 20, 0) is local (-90, -180, 0).
    // With the parent at the origin, a mix-up of the two position types would go unnoticed.
    void SetUp() override { parent->GetTransform().SetPosition(Vector3(100, 200, 0)); }

    // Gives data that lasts ten 16 ms frames on a linear curve, so the blend factor equals the
    // elapsed fraction of the duration. Type, flags and values keep their defaults until the test
    // sets them.
    template <typename TData>
    std::shared_ptr<TData> Data() {
        auto data = std::make_shared<TData>();
        data->AnimationCurve = LinearCurve();
        data->Duration = 0.16F;
        return data;
    }
};

TEST_F(AnimationKindsTest, RectTransformTypesReadAndWriteTheirOwnProperty) {
    using Type = RectTransformAnimationData::RectTransformAnimationType;
    struct Case {
        Type type;
        // Fetches the property by name, past the data's own choice by type, so a type that writes
        // the wrong property is caught.
        std::function<Vector2()> read;
    } cases[] = {
        {Type::AnchoredPosition, [&] { return rect->AnchoredPosition(); }},
        {Type::OffsetMin, [&] { return rect->OffsetMin(); }},
        {Type::OffsetMax, [&] { return rect->OffsetMax(); }},
        {Type::AnchorMin, [&] { return rect->AnchorMin(); }},
        {Type::AnchorMax, [&] { return rect->AnchorMax(); }},
        {Type::Pivot, [&] { return rect->Pivot(); }},
    };
    for (const Case& c : cases) {
        auto data = Data<RectTransformAnimationData>();
        data->AnimationType = c.type;
        // The x and y parts differ, as do start and target, so swapped axes or a missed write show
        // up. The numbers are exact binary fractions, which suits the exact comparisons below.
        data->StartValue = Vector2(0.25F, 0.5F);
        data->TargetValue = Vector2(0.75F, 0.125F);
        // The jump is checked before the run, so a wrong write is told apart from a wrong blend.
        data->SetToStartValue(rect);
        EXPECT_EQ(c.read(), data->StartValue) << static_cast<int>(c.type);
        // This is the read side: the data must pick the same property when it reads as when it
        // writes.
        EXPECT_EQ(data->GetCurrentValue(rect), data->StartValue);
        RunUntilComplete(data->Animate(rect, {}));
        EXPECT_EQ(c.read(), data->TargetValue) << static_cast<int>(c.type);
    }
}

TEST_F(AnimationKindsTest, TransformTypesReadAndWriteTheirOwnProperty) {
    using Type = TransformAnimationData::TransformAnimationType;
    struct Case {
        Type type;
        Vector3 target;
        std::function<Vector3()> read;
    } cases[] = {
        {Type::LocalScale, Vector3(2, 3, 1), [&] { return object->GetTransform().LocalScale(); }},
        {Type::LocalRotation, Vector3(0, 0, 45), [&] { return object->GetTransform().EulerAngles(); }},
        {Type::LocalPosition, Vector3(10, 20, 0), [&] { return object->GetTransform().LocalPosition(); }},
        {Type::GlobalPosition, Vector3(10, 20, 0), [&] { return object->GetTransform().Position(); }},
    };
    for (const Case& c : cases) {
        auto data = Data<TransformAnimationData>();
        data->AnimationType = c.type;
        // StartValue is not set in this test. Capturing the current value avoids a jump to the
        // default and lets a case go on from where the one before left the transform.
        data->UseCurrentValueAsStartValue = true;
        data->TargetValue = c.target;
        RunUntilComplete(data->Animate(transform, {}));
        // Angles and world positions are converted on the way in and out, so the comparison leaves
        // room for rounding.
        const Vector3 value = c.read();
        EXPECT_NEAR(value.x, c.target.x, 1e-3F) << static_cast<int>(c.type);
        EXPECT_NEAR(value.y, c.target.y, 1e-3F) << static_cast<int>(c.type);
        EXPECT_NEAR(value.z, c.target.z, 1e-3F) << static_cast<int>(c.type);
    }
    // World x 10 under a parent at x 100 is local x -90. Had the last case written the local
    // position instead, this would read 10.
    EXPECT_NEAR(object->GetTransform().LocalPosition().x, 10 - 100, 1e-3F)
        << "the world position was written last";
}

TEST_F(AnimationKindsTest, RotationsAreBlendedAsPlainAngles) {
    auto turn = Data<TransformAnimationData>();
    turn->AnimationType = TransformAnimationData::TransformAnimationType::LocalRotation;
    turn->Duration = 1.6F;
    turn->StartValue = Vector3(0, 0, 350);
    // Halfway is 350 + (10 - 350) * 0.5 = 180. A blend along the shorter arc would stand near 0 at
    // that moment. One frame turns 3.4 degrees, so a tolerance of 2 still pins the frame.
    turn->TargetValue = Vector3(0, 0, 10);
    auto run = turn->Animate(transform, {});
    RunFrames(49);
    const float z = object->GetTransform().EulerAngles().z;
    EXPECT_NEAR(z, 180, 2) << "back through 180, not forward through 360";
    RunUntilComplete(run);
    EXPECT_NEAR(object->GetTransform().EulerAngles().z, 10, 1e-3F);
}

TEST_F(AnimationKindsTest, IgnoredAxesKeepChangesMadeDuringTheRun) {
    auto data = Data<RectTransformAnimationData>();
    data->Duration = 1.6F;
    data->IgnoreY = true;
    data->StartValue = Vector2(0, 0);
    data->TargetValue = Vector2(100, 100);
    // The y value 7 is neither the start nor the target, so a write to the ignored axis could not
    // pass as a kept value.
    rect->SetAnchoredPosition(Vector2(5, 7));
    auto run = data->Animate(rect, {});
    EXPECT_EQ(rect->AnchoredPosition().y, 7) << "the start snap keeps y too";
    RunFrames(10);
    // The x value is put back as read, so the run's own axis is not disturbed. That -40 survives
    // to the end shows that the run does not restore a y it remembered from its start.
    rect->SetAnchoredPosition(Vector2(rect->AnchoredPosition().x, -40));
    RunUntilComplete(run);
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(100, -40));

    // IgnoreY is still on from above. It holds back writes but not the capture, so the recorded
    // start has the real y of -40 and not the 0 set earlier.
    data->UseCurrentValueAsStartValue = true;
    RunUntilComplete(data->Animate(rect, {}));
    EXPECT_EQ(data->GetStartValue(), Vector2(100, -40)) << "captures read every axis";

    auto move = Data<TransformAnimationData>();
    move->AnimationType = TransformAnimationData::TransformAnimationType::LocalPosition;
    move->Duration = 1.6F;
    move->IgnoreX = true;
    move->IgnoreZ = true;
    move->TargetValue = Vector3(50, 60, 70);
    // Three distinct values, so an axis that takes its neighbour's value would be noticed.
    object->GetTransform().SetLocalPosition(Vector3(1, 2, 3));
    auto moving = move->Animate(transform, {});
    RunFrames(10);
    // Both ignored axes change in mid-run while y keeps what the run has reached. The end result
    // mixes the two sources: -5 and -7 from here, 60 from the target.
    object->GetTransform().SetLocalPosition(Vector3(-5, object->GetTransform().LocalPosition().y, -7));
    RunUntilComplete(moving);
    EXPECT_EQ(object->GetTransform().LocalPosition(), Vector3(-5, 60, -7));
}

TEST_F(AnimationKindsTest, LayoutTypesMoveTheirOwnSizeOnly) {
    using Type = LayoutElementAnimationData::LayoutElementAnimationType;
    auto layout = object->AddComponent<Platform::Ui::LayoutElement>();
    auto layoutWrapper = std::make_shared<EngineLayoutElementWrapper>(layout);
    // The four sizes in the order of the types.
    auto sizes = [&] {
        return std::vector<float>{layout->PreferredHeight, layout->PreferredWidth, layout->MinWidth,
                                  layout->MinHeight};
    };
    for (Type type : {Type::PreferredHeight, Type::PreferredWidth, Type::MinWidth, Type::MinHeight}) {
        // All four sizes are reset for a new case, since the case before left one of them at 300.
        // A size is set to its type's number plus one, which lets the capture check below compute
        // the value it expects.
        layout->PreferredHeight = 1;
        layout->PreferredWidth = 2;
        layout->MinWidth = 3;
        layout->MinHeight = 4;
        auto data = Data<LayoutElementAnimationData>();
        data->AnimationType = type;
        data->UseCurrentValueAsStartValue = true;
        data->TargetValue = 300;
        RunUntilComplete(data->Animate(layoutWrapper, {}));
        std::vector<float> expected{1, 2, 3, 4};
        // For MinWidth, type number 2, the expected list becomes 1, 2, 300, 4 and the captured
        // start is 3. The type's number doubles as the index, so the order in sizes has to match
        // the enum.
        expected[static_cast<size_t>(type)] = 300;
        EXPECT_EQ(sizes(), expected) << static_cast<int>(type);
        EXPECT_EQ(data->GetStartValue(), static_cast<float>(static_cast<int>(type) + 1))
            << "the capture reads the same size";
    }
}

TEST_F(AnimationKindsTest, SliderAndScrollPositionKindsMoveTheirValue) {
    auto slider = object->AddComponent<Platform::Ui::Slider>();
    auto sliderWrapper = std::make_shared<Korvel::Services::Engine::EngineSliderWrapper>(slider);
    auto fill = Data<SliderAnimationData>();
    fill->StartValue = 0.2F;
    fill->TargetValue = 0.8F;
    fill->Duration = 1.6F;
    auto run = fill->Animate(sliderWrapper, {});
    RunFrames(49);
    // The midpoint of 0.2 and 0.8. A frame moves the slider by 0.006, so the tolerance allows a
    // slip of one frame.
    EXPECT_NEAR(slider->Value(), 0.5F, 0.011F);
    RunUntilComplete(run);
    EXPECT_EQ(slider->Value(), 0.8F);

    // A 100 x 100 view over 400 x 400 content, so both axes can scroll.
    auto view = Platform::SceneObject::CreateWithRect("View", parent->TransformRef());
    static_cast<Platform::RectTransform&>(view->GetTransform()).SetSizeDelta(Vector2(100, 100));
    auto content = Platform::SceneObject::CreateWithRect("Content", view->TransformRef());
    static_cast<Platform::RectTransform&>(content->GetTransform()).SetSizeDelta(Vector2(400, 400));
    auto scroll = view->AddComponent<Korvel::Services::Engine::ScrollRectElement>();
    scroll->Content = Platform::RefCast<Platform::RectTransform>(content->TransformRef());
    auto scrollWrapper = std::make_shared<Korvel::Services::Engine::EngineScrollRectWrapper>(scroll);
    auto position = Data<ScrollPositionAnimationData>();
    position->Duration = 1.6F;
    position->IgnoreX = true;
    position->StartValue = Vector2(0, 0);
    position->TargetValue = Vector2(1, 1);
    // The x value 0.25 lies between start 0 and target 1, so both a snap to the start and a
    // finished run on the ignored axis would change it.
    scroll->SetNormalizedPosition(Vector2(0.25F, 0.5F));
    auto scrolling = position->Animate(scrollWrapper, {});
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.25F, 1e-4F) << "the start snap keeps x";
    RunFrames(10);
    // Moves the ignored axis while the run is under way; the run must leave 0.75 in place as it
    // takes the vertical position to 1.
    scroll->SetHorizontalNormalizedPosition(0.75F);
    RunUntilComplete(scrolling);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.75F, 1e-4F);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4F);
}

TEST_F(AnimationKindsTest, ImageColorBlendsEveryChannelWithOneFactor) {
    auto imageObject = Platform::SceneObject::CreateWithRect("Image", parent->TransformRef());
    auto image = imageObject->AddComponent<Platform::Ui::Image>();
    auto imageWrapper = std::make_shared<Korvel::Services::Engine::EngineImageWrapper>(image);
    auto color = Data<ImageColorAnimationData>();
    color->Duration = 1.6F;
    color->StartValue = Platform::Color(0, 0, 0, 0);
    // The targets differ between channels, so half of the pass must give r 0.5, b 0.125 and a 0.5.
    // A channel blended from another one's target would miss its value.
    color->TargetValue = Platform::Color(1, 0.5F, 0.25F, 1);
    auto run = color->Animate(imageWrapper, {});
    RunFrames(49);
    EXPECT_NEAR(image->Color.r, 0.5F, 0.011F);
    EXPECT_NEAR(image->Color.a, 0.5F, 0.011F) << "alpha blends like the other channels";
    EXPECT_NEAR(image->Color.b, 0.125F, 0.011F);
    RunUntilComplete(run);
    EXPECT_EQ(image->Color, color->TargetValue);
}

TEST_F(AnimationKindsTest, AnInvalidTypeIsLoggedInARunAndRaisedByTheJumps) {
    auto logger = std::make_shared<Testing::CapturingLogger>();
    auto data = Data<RectTransformAnimationData>();
    data->Logger = logger;
    // The enum has no entry for 7. The cast stands for a bad number such as one read from a
    // prefab, where the type is stored as a plain number.
    data->AnimationType = static_cast<RectTransformAnimationData::RectTransformAnimationType>(7);
    rect->SetAnchoredPosition(Vector2(3, 4));
    auto run = data->Animate(rect, {});
    // The run ends within the call, before a further frame. Its result is true although nothing
    // moved, so a caller cannot take true as proof that the target was reached.
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_TRUE(run.Result());
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(3, 4));
    ASSERT_EQ(logger->Entries().size(), 1U);
    EXPECT_NE(logger->Entries()[0].Message.Value().find("Invalid animation type 7"), std::string::npos);
    EXPECT_NE(logger->Entries()[0].Message.Value().find("RectTransformAnimationData:Animate"),
              std::string::npos);
    // A try block is used because the message is checked as well as the throw; FAIL covers the
    // path on which nothing is thrown.
    try {
        data->SetToStartValue(rect);
        FAIL() << "no error";
    } catch (const Platform::Exception& error) {
        EXPECT_EQ(error.Message(), "Invalid animation type 7");
    }
}

TEST_F(AnimationKindsTest, AnErrorInALaterFrameEndsTheRunWithItsLogLineWhileTheFrameGoesOn) {
    auto logger = std::make_shared<Testing::CapturingLogger>();
    auto data = Data<RectTransformAnimationData>();
    data->Logger = logger;
    data->Duration = 1.6F;
    data->TargetValue = Vector2(100, 0);
    auto other = Data<RectTransformAnimationData>();
    // The second run needs an object of its own, so that its progress can be told from that of the
    // failing run.
    auto sibling = Platform::SceneObject::CreateWithRect("Sibling", parent->TransformRef());
    auto siblingRect = std::make_shared<EngineRectTransformWrapper>(sibling->TransformRef());
    other->Duration = 1.6F;
    other->TargetValue = Vector2(100, 0);
    auto run = data->Animate(rect, {});
    auto otherRun = other->Animate(siblingRect, {});
    RunFrames(3);
    ASSERT_FALSE(run.IsCompleted());
    const Vector2 reached = rect->AnchoredPosition();
    // The type is looked up in the data while the run is going, so a change made now hits the next
    // step and the first three frames stay valid.
    data->AnimationType = static_cast<RectTransformAnimationData::RectTransformAnimationType>(7);
    // The error has to stay inside the run. If it left the frame, it would reach the caller that
    // drives the scheduler.
    ASSERT_NO_THROW(RunFrames(1));
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_TRUE(run.Result());
    // No write happens in the failing frame: the position is neither snapped to the target nor put
    // back to the start.
    EXPECT_EQ(rect->AnchoredPosition(), reached);
    ASSERT_EQ(logger->Entries().size(), 1U);
    EXPECT_NE(logger->Entries()[0].Message.Value().find("Invalid animation type 7"), std::string::npos);
    EXPECT_NE(logger->Entries()[0].Message.Value().find("RectTransformAnimationData:Animate"),
              std::string::npos);
    // Read after the failing frame, so growth in the following one proves that the sibling's run
    // is still being stepped.
    const float before = siblingRect->AnchoredPosition().x;
    RunFrames(1);
    EXPECT_GT(siblingRect->AnchoredPosition().x, before) << "the other run goes on";
    EXPECT_FALSE(otherRun.IsCompleted());
}

}  // namespace
