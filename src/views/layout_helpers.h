#pragma once

#include <memory>
#include <string>

#include "content/engine_interfaces.h"
#include "platform/engine/component.h"
#include "platform/engine/transform.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Views::Engine {

// Keeps a rect transform's upper edge at the top of the screen's safe area (or, reversed, reaching
// over the unsafe band above it); applied once, when the component wakes. Only the top edge moves.
class SafeAreaSetter final : public Platform::ComponentOf<SafeAreaSetter> {
public:
    // Serialised.
    bool Reverse = false;

protected:
    void Awake() override;
};

// Stops the dropdown list's own canvas from sorting on its own, whenever the component is enabled.
class EngineDropdownCanvasOverride final : public Platform::ComponentOf<EngineDropdownCanvasOverride> {
protected:
    void OnEnable() override;
};

class IFlyingUIObject {
public:
    virtual ~IFlyingUIObject() = default;
    virtual std::shared_ptr<Services::Engine::ITransform> Origin() = 0;
    virtual Platform::String TargetId() const = 0;
    virtual int NumberOfObjects() const = 0;
    virtual Platform::String StartingParticleId() const = 0;
    virtual Platform::String HitTargetParticleId() const = 0;
    virtual bool AnimateTargetOnHit() const = 0;
    virtual bool AnimateOriginOnStart() const = 0;
};

// The configuration of a flying-object effect; nothing in the game reads it yet.
class FlyingUIObject final : public IFlyingUIObject {
public:
    Platform::Ref<Platform::Transform> OriginField;
    Platform::String TargetIdField;
    int NumberOfObjectsField = 1;
    Platform::String StartingParticleIdField;
    Platform::String HitTargetParticleIdField;
    bool AnimateTargetOnHitField = false;
    bool AnimateOriginOnStartField = false;

    // The origin's wrapper, made on first use and kept.
    std::shared_ptr<Services::Engine::ITransform> Origin() override;
    Platform::String TargetId() const override { return TargetIdField; }
    int NumberOfObjects() const override { return NumberOfObjectsField; }
    Platform::String StartingParticleId() const override { return StartingParticleIdField; }
    Platform::String HitTargetParticleId() const override { return HitTargetParticleIdField; }
    bool AnimateTargetOnHit() const override { return AnimateTargetOnHitField; }
    bool AnimateOriginOnStart() const override { return AnimateOriginOnStartField; }

private:
    std::shared_ptr<Services::Engine::ITransform> headlessOrigin_;
};

// Inline icon tags for rich texts.
struct SpriteIcon {
    static constexpr const char* SpriteTag = "<sprite name=\"{0}\">";
    static const std::string EnergyIcon;
    static const std::string GemsIcon;
    static const std::string CashIcon;
};

}  // namespace Korvel::Views::Engine
