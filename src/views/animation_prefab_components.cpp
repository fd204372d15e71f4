/*
 * Teaches the prefab reader how to fill animation and effect components from JSON.
 * RegisterAnimationPrefabComponents binds each type name to a lambda that receives the component,
 * its JSON fields and the read context. The lambdas begin with the fields common to all views,
 * then read their own values and pass links to other objects through Reference or References with
 * the context. The five animators that carry AnimationData share one template, which picks the
 * matching ReadKind overload at compile time.
 */
#include "views/animation_prefab_components.h"

#include <string>

#include "platform/engine/prefab_reader.h"
#include "views/animation_sequence.h"
#include "views/engine_animator.h"
#include "views/notifier_frame.h"
#include "views/particle_animator.h"
#include "views/particle_effects.h"
#include "views/sound_effects.h"
#include "views/view_prefab_components.h"

namespace Korvel::Views::Engine {

namespace {

using Json = nlohmann::ordered_json;
using Platform::PrefabReadContext;
using Platform::PrefabReader;
using Platform::ReadField;
using Platform::PrefabRead::Reference;
using Platform::PrefabRead::References;

// Takes the common View<> base, so one function serves every component registered below that
// derives from it.
void ReadViewFields(View<>& view, const Json& f) {
    ReadField(f, "OverrideId", view.OverrideId);
    ReadField(f, "UseConstantsFromType", view.UseConstantsFromType);
    // Only a string replaces the id. A missing key, a null or a number leaves IdField as the
    // component set it.
    if (const auto id = f.find("Id"); id != f.end() && id->is_string()) {
        view.IdField = Platform::String(id->get<std::string>());
    }
}

// Enumerations are stored as integers; a value outside the enumeration is kept, so the run can
// report it.
template <typename E>
void ReadEnumNumber(const Json& f, const char* name, E& target) {
    // Starts from the current value, so the target keeps its default whenever ReadField leaves the
    // number untouched.
    int32_t value = static_cast<int32_t>(target);
    ReadField(f, name, value);
    target = static_cast<E>(value);
}

// The three template arguments are deduced from the base class of the data passed in, so the
// ReadKind overloads can hand over their own type directly.
template <typename TComponent, typename TInterface, typename TValue>
void ReadCore(BaseAnimationData<TComponent, TInterface, TValue>& data, const Json& f) {
    ReadField(f, "Disabled", data.Disabled);
    ReadField(f, "Looping", data.Looping);
    ReadField(f, "PingPong", data.PingPong);
    ReadField(f, "Duration", data.Duration);
    ReadField(f, "AnimationSpeedField", data.AnimationSpeedField);
    // Three cases: a missing key keeps the existing curve, an explicit null removes it, and
    // anything else is parsed into a new curve owned by this data alone.
    if (const auto curve = f.find("AnimationCurve"); curve != f.end()) {
        data.AnimationCurve =
            curve->is_null()
                ? nullptr
                : std::make_shared<Platform::AnimationCurve>(Platform::AnimationCurve::FromJson(*curve));
    }
    ReadField(f, "UseCurrentValueAsStartValue", data.UseCurrentValueAsStartValue);
    ReadField(f, "UseCurrentValueAsTargetValue", data.UseCurrentValueAsTargetValue);
    ReadField(f, "StartValue", data.StartValue);
    // Both names write the same member, so the order matters: with "EndValue" 2 and "TargetValue"
    // 5 in one object, the later read leaves 5.
    ReadField(f, "EndValue", data.TargetValue);
    ReadField(f, "TargetValue", data.TargetValue);
}

// One overload per data type, each reading the shared fields first. A new overload must stand
// above AddComponentAnimator: it lives in an unnamed namespace, where argument-dependent lookup
// from the template would not find a later one.
void ReadKind(CanvasAlphaAnimationData& data, const Json& f) {
    ReadCore(data, f);
}
void ReadKind(ImageColorAnimationData& data, const Json& f) {
    ReadCore(data, f);
}
void ReadKind(LayoutElementAnimationData& data, const Json& f) {
    ReadCore(data, f);
    ReadEnumNumber(f, "AnimationType", data.AnimationType);
}
// Has flags for two axes; the Transform overload below adds a third for Z.
void ReadKind(RectTransformAnimationData& data, const Json& f) {
    ReadCore(data, f);
    ReadEnumNumber(f, "AnimationType", data.AnimationType);
    ReadField(f, "IgnoreX", data.IgnoreX);
    ReadField(f, "IgnoreY", data.IgnoreY);
}
void ReadKind(TransformAnimationData& data, const Json& f) {
    ReadCore(data, f);
    ReadEnumNumber(f, "AnimationType", data.AnimationType);
    ReadField(f, "IgnoreX", data.IgnoreX);
    ReadField(f, "IgnoreY", data.IgnoreY);
    ReadField(f, "IgnoreZ", data.IgnoreZ);
}

// The name is the key looked up in prefabs, and TAnimator decides the component type. The static
// type of its AnimationData then selects the ReadKind overload, so an animator with an unsupported
// data type fails to compile.
template <typename TAnimator>
void AddComponentAnimator(const std::string& name) {
    PrefabReader::RegisterComponent<TAnimator>(name, [](TAnimator& c, const Json& f, PrefabReadContext& ctx) {
        ReadViewFields(c, f);
        if (const auto data = f.find("AnimationData"); data != f.end()) {
            // Fills the data object the animator already owns instead of replacing it, so
            // AnimationData must be non-null once the animator is constructed. Without the key,
            // the data keeps its defaults.
            ReadKind(*c.AnimationData, *data);
        }
        Reference(f, "Component", c.Component, ctx);
    });
}

}  // namespace

void RegisterAnimationPrefabComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the registrations run, so a nested call made while they are in progress returns
    // at once instead of registering twice.
    registered = true;
    // Pulls in the basic view components as well, so a caller needs only this one function for
    // both groups.
    RegisterViewPrefabComponents();
    AddComponentAnimator<CanvasGroupAnimator>("CanvasGroupAnimator");
    AddComponentAnimator<ImageAnimator>("ImageAnimator");
    AddComponentAnimator<LayoutElementAnimator>("LayoutElementAnimator");
    AddComponentAnimator<RectTransformAnimator>("RectTransformAnimator");
    AddComponentAnimator<TransformAnimator>("TransformAnimator");
    // Registered by hand because it has no AnimationData; its image and pulse animation are links
    // to other objects.
    PrefabReader::RegisterComponent<NotifierFrame>("NotifierFrame", [](NotifierFrame& c, const Json& f, PrefabReadContext& ctx) {
        ReadViewFields(c, f);
        Reference(f, "NotifierImage", c.NotifierImageField, ctx);
        Reference(f, "PulseAnimation", c.PulseAnimationField, ctx);
    });
    PrefabReader::RegisterComponent<AnimationSequence>(
        "AnimationSequence", [](AnimationSequence& c, const Json& f, PrefabReadContext& ctx) {
            ReadViewFields(c, f);
            ReadField(f, "AnimationSpeedField", c.AnimationSpeedField);
            ReadField(f, "LoopSequence", c.LoopSequence);
            ReadField(f, "WaitUntilAllAnimationsFinished", c.WaitUntilAllAnimationsFinished);
            ReadField(f, "AfterAnimationsDelay", c.AfterAnimationsDelay);
            // Anything but an array leaves Animations as it was, while an empty array clears it.
            if (const auto steps = f.find("Animations"); steps != f.end() && steps->is_array()) {
                // Sized once before the loop, because growing the list step by step could move
                // earlier steps after their Animation member was passed to Reference. An array of
                // three entries fills steps 0 to 2 in the order of the JSON.
                c.Animations.resize(steps->size());
                for (size_t i = 0; i < steps->size(); ++i) {
                    const Json& s = (*steps)[i];
                    AnimationSequenceStep& step = c.Animations[i];
                    // The step's values come from its own entry s, not from the component's fields
                    // f.
                    ReadField(s, "StartDelay", step.StartDelay);
                    ReadField(s, "StopAnimation", step.StopAnimation);
                    ReadField(s, "InvertAnimation", step.InvertAnimation);
                    ReadField(s, "SetToStartValueAtStart", step.SetToStartValueAtStart);
                    ReadField(s, "WaitUntilFinished", step.WaitUntilFinished);
                    // Links the step to an animation held elsewhere, through the same context as
                    // the component's own references.
                    Reference(s, "Animation", step.Animation, ctx);
                }
            }
        });
    PrefabReader::RegisterComponent<ParticleAnimator>(
        "ParticleAnimator", [](ParticleAnimator& c, const Json& f, PrefabReadContext& ctx) {
            ReadViewFields(c, f);
            ReadField(f, "AnimationSpeedField", c.AnimationSpeedField);
            ReadField(f, "StopInsteadOfClearOnCancel", c.StopInsteadOfClearOnCancel);
            Reference(f, "ParticleSystem", c.ParticleSystem, ctx);
        });
    PrefabReader::RegisterComponent<StatechartAnimator>(
        "StatechartAnimator", [](StatechartAnimator& c, const Json& f, PrefabReadContext& ctx) {
            ReadViewFields(c, f);
            Reference(f, "Animator", c.Animator, ctx);
            // As with the view's id, a value that is not a string keeps the name the component
            // already has.
            if (const auto name = f.find("AnimationName"); name != f.end() && name->is_string()) {
                c.AnimationName = Platform::String(name->get<std::string>());
            }
        });
    PrefabReader::RegisterComponent<FadeBackgroundFrame>(
        "FadeBackgroundFrame", [](FadeBackgroundFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadViewFields(c, f);
            Reference(f, "FadeAnimationField", c.FadeAnimationField, ctx);
        });
    PrefabReader::RegisterComponent<SoundFrame>(
        "SoundFrame", [](SoundFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadViewFields(c, f);
            Reference(f, "AudioSourceField", c.AudioSourceField, ctx);
            // Goes through the integer helper, so the prefab must hold the sound type as a number,
            // not as its name.
            ReadEnumNumber(f, "SoundTypeField", c.SoundTypeField);
        });
    PrefabReader::RegisterComponent<SoundParentFrame>(
        "SoundParentFrame", [](SoundParentFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadViewFields(c, f);
            // The plural form fills a whole collection of links from one key, whereas the parent
            // is a single link.
            References(f, "SoundFramesField", c.SoundFramesField, ctx);
            Reference(f, "SoundParentField", c.SoundParentField, ctx);
        });
    PrefabReader::RegisterComponent<ParticleFrame>(
        "ParticleFrame", [](ParticleFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadViewFields(c, f);
            Reference(f, "ParticleEffectField", c.ParticleEffectField, ctx);
            ReadEnumNumber(f, "ParticleTypeField", c.ParticleTypeField);
        });
    PrefabReader::RegisterComponent<ParticleParentFrame>(
        "ParticleParentFrame", [](ParticleParentFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadViewFields(c, f);
            // Follows the same pattern as SoundParentFrame: a collection of child frames, then the
            // single parent link.
            References(f, "ParticleFramesField", c.ParticleFramesField, ctx);
            Reference(f, "ParticleParentField", c.ParticleParentField, ctx);
        });
}

}  // namespace Korvel::Views::Engine
