/*
 * Loads a popup prefab from JSON and checks that the animator, sequence and sound components
 * receive their fields, and that copies do not share animation data with the template. The
 * component types are registered first, then the text is parsed into a template, and a copy is
 * instantiated from that and compared with it.
 */
#include "views/animation_prefab_components.h"

#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "platform/engine/prefab_reader.h"
#include "platform/runtime/exception.h"
#include "views/animation_sequence.h"
#include "views/sound_effects.h"

namespace {

using namespace Korvel::Views::Engine;

// Paths count from the prefab's root: an empty path is the root itself, and components on Icon
// still name their own object as "Icon". EndValue is an older key that fills TargetValue.
constexpr const char* PopupPrefab = R"({
  "Name": "Popup",
  "RectTransform": {},
  "Components": [
    {"Type": "CanvasGroup"},
    {"Type": "CanvasGroupAnimator", "Fields": {
      "Component": {"Path": "", "Component": "CanvasGroup"},
      "AnimationData": {"Duration": 0.25, "PingPong": true, "AnimationSpeedField": 2, "StartValue": 0,
                        "EndValue": 0.75, "AnimationCurve": {"Keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}}}},
    {"Type": "AnimationSequence", "Fields": {
      "AfterAnimationsDelay": 0.5,
      "Animations": [{"StartDelay": 0.1, "WaitUntilFinished": true,
                      "Animation": {"Path": "Icon", "Component": "TransformAnimator"}}]}}
  ],
  "Children": [
    {"Name": "Icon", "RectTransform": {}, "Components": [
      {"Type": "TransformAnimator", "Fields": {
        "Component": {"Path": "Icon", "Component": "RectTransform"},
        "AnimationData": {"AnimationType": 7, "IgnoreZ": true, "TargetValue": [1, 2, 3]}}},
      {"Type": "AudioSource", "Fields": {"Clip": "PopupSpawn", "Pitch": 1.25}},
      {"Type": "SoundFrame", "Fields": {"AudioSourceField": {"Path": "Icon", "Component": "AudioSource"},
                                        "SoundTypeField": 1003}}
    ]}
  ]
})";

class AnimationPrefabTest : public Testing::AnimationFixture {
protected:
    // The prefab names its components by type string, so they must be registered before the first
    // Parse. This runs for each test, so registration has to bear being repeated.
    void SetUp() override { RegisterAnimationPrefabComponents(); }
};

TEST_F(AnimationPrefabTest, TemplatesCarryTheDataAndCopiesGetTheirOwn) {
    const auto prefab = Platform::PrefabReader::Parse(PopupPrefab);
    auto fade = prefab->GetComponent<CanvasGroupAnimator>();
    ASSERT_TRUE(fade);
    // The prefab has no TargetValue key for this animator, so 0.75 can have come only from
    // EndValue.
    EXPECT_EQ(fade->AnimationData->TargetValue, 0.75F) << "the former name still loads";
    EXPECT_TRUE(fade->AnimationData->PingPong);
    EXPECT_EQ(fade->AnimationSpeed(), 2);
    ASSERT_NE(fade->AnimationData->AnimationCurve, nullptr);
    // The two keys give 0.5 at 0.5, so the curve was built from the prefab's numbers and is not
    // just an empty object.
    EXPECT_FLOAT_EQ(fade->AnimationData->AnimationCurve->Evaluate(0.5F), 0.5F);
    auto icon = prefab->GetTransform().GetChild(0)->SceneObjectRef();
    auto move = icon->GetComponent<TransformAnimator>();
    // The type is loaded as a plain number and compared as one.
    EXPECT_EQ(static_cast<int>(move->AnimationData->AnimationType), 7);
    EXPECT_EQ(move->AnimationData->TargetValue, Platform::Vector3(1, 2, 3));
    auto sound = icon->GetComponent<SoundFrame>();
    EXPECT_EQ(sound->SoundTypeField, Korvel::Services::SoundType::RisingTone4);
    // The pitch shows that the reference was resolved to the source on Icon, and that the source's
    // own fields were read.
    EXPECT_FLOAT_EQ(sound->AudioSourceField->Pitch, 1.25F);
    ASSERT_TRUE(sound->AudioSourceField->Clip);
    EXPECT_GT(sound->AudioSourceField->Clip->Length(), 0);

    auto copy = Platform::SceneObject::Instantiate(*prefab, {}, false);
    auto copiedFade = copy->GetComponent<CanvasGroupAnimator>();
    // The data sits behind a pointer, so a plain member copy would share it. The write to the copy
    // below would then change the template, and with it later copies.
    EXPECT_NE(copiedFade->AnimationData, fade->AnimationData);
    copiedFade->AnimationData->TargetValue = 0.1F;
    EXPECT_EQ(fade->AnimationData->TargetValue, 0.75F);
    // References inside the prefab are redirected to the copy's own components. Left pointing at
    // the template, the copy's animator would fade the wrong group.
    EXPECT_EQ(copiedFade->Component.Get(), copy->GetComponent<Platform::Ui::CanvasGroup>().Get());
    auto sequence = copy->GetComponent<AnimationSequence>();
    ASSERT_EQ(sequence->Animations.size(), 1U);
    // The same holds for a reference held in a list entry that leads to a child object.
    EXPECT_EQ(sequence->Animations[0].Animation.Get(),
              copy->GetTransform().GetChild(0)->SceneObjectRef()->GetComponent<TransformAnimator>().Get());
    EXPECT_FLOAT_EQ(sequence->ScaledAfterAnimationsDelayInSeconds(), 0.5F);
}

TEST_F(AnimationPrefabTest, ABadCurveFailsTheRead) {
    // A key with a single number makes Parse throw, so a broken curve stops the load and does not
    // turn up later as a missing curve in a run.
    EXPECT_THROW(Platform::PrefabReader::Parse(R"({"Name": "X", "RectTransform": {}, "Components": [
        {"Type": "CanvasGroupAnimator", "Fields": {"AnimationData": {"AnimationCurve": {"Keys": [[0]]}}}}]})"),
                 Platform::FormatException);
}

}  // namespace
