/*
 * Makes further wrappers over an existing transform, guards the conversion to a rect transform,
 * and supplies the timed wait. Copies here never duplicate the engine object: re-parenting a copy
 * also moves the original, because both hold the same transform.
 */
#include "content/engine_transform_wrappers.h"

#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Services::Engine {

std::shared_ptr<ITransform> EngineTransformWrapper::CreateCopy() {
    // Only the transform is passed on, so an id set on this wrapper is not seen through the copy.
    return std::make_shared<EngineTransformWrapper>(Transform);
}

std::shared_ptr<ITransform> EngineTransformWrapper::CreateCopy(std::shared_ptr<ITransform> parent) {
    std::shared_ptr<ITransform> copy = CreateCopy();
    copy->SetParent(std::move(parent), false);
    return copy;
}

namespace {

Platform::Ref<Platform::RectTransform> AsRect(const Platform::Ref<Platform::Transform>& transform) {
    Platform::Ref<Platform::RectTransform> rect = Platform::RefCast<Platform::RectTransform>(transform);
    // The cast gives an empty result both for an empty input and for a transform of another kind;
    // only the second is an error.
    if (!rect && !transform.IsNull()) {
        throw Platform::InvalidCastException();
    }
    return rect;
}

}  // namespace

EngineRectTransformWrapper::EngineRectTransformWrapper(Platform::Ref<Platform::Transform> transform)
    : BaseTransformWrapper(transform), RectTransform(AsRect(transform)) {}

EngineRectTransformWrapper::EngineRectTransformWrapper(Platform::Ref<Platform::Transform> transform,
                                                       std::shared_ptr<ISceneObject> sceneObject)
    : BaseTransformWrapper(transform, std::move(sceneObject)), RectTransform(AsRect(transform)) {}

void EngineRectTransformWrapper::SetParent(std::shared_ptr<IRectTransform> parent, bool worldPositionStays) {
    // The cast selects the transform-typed overload; without it this method would call itself
    // without end. A null parent stays null and throws there.
    SetParent(std::static_pointer_cast<ITransform>(std::move(parent)), worldPositionStays);
}

bool EngineRectTransformWrapper::TryGetEngineTransform(
    Platform::Ref<Platform::RectTransform>& transform) const {
    transform = RectTransform;
    return true;
}

bool EngineRectTransformWrapper::TryGetEngineElement(Platform::Ref<Platform::RectTransform>& element) const {
    element = RectTransform;
    return true;
}

std::shared_ptr<IRectTransform> EngineRectTransformWrapper::CreateRectCopy() {
    return std::make_shared<EngineRectTransformWrapper>(Transform);
}

std::shared_ptr<IRectTransform> EngineRectTransformWrapper::CreateRectCopy(
    std::shared_ptr<ITransform> parent) {
    std::shared_ptr<IRectTransform> copy = CreateRectCopy();
    // A null parent or one that is no rect transform leaves the copy where it is, without an
    // error.
    if (auto rectParent = std::dynamic_pointer_cast<IRectTransform>(parent)) {
        copy->SetParent(rectParent, false);
    }
    return copy;
}

std::shared_ptr<ITransform> EngineRectTransformWrapper::CreateCopy() {
    return std::make_shared<EngineTransformWrapper>(Transform);
}

std::shared_ptr<ITransform> EngineRectTransformWrapper::CreateCopy(std::shared_ptr<ITransform> parent) {
    std::shared_ptr<IRectTransform> copy = CreateRectCopy();
    // Takes any parent that yields an engine transform, unlike CreateRectCopy, and throws on a
    // null one.
    static_cast<ITransform&>(*copy).SetParent(std::move(parent), false);
    return copy;
}

Platform::Vector3 EngineRectTransformWrapper::GetWorldRectCenter() const {
    const Platform::Rect rect = RectTransform->GetRect();
    // The rectangle's origin is its corner, so half the size is added: x -50 with width 100 gives
    // 0, x 0 with width 100 gives 50. TransformPoint then takes that local point to world space.
    return RectTransform->TransformPoint({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0});
}

Platform::Task<bool> WaitThenTrue(Platform::TimeSpan wait, Platform::CancellationToken ct) {
    co_await Platform::Delay(wait, ct);
    co_return true;
}

}  // namespace Korvel::Services::Engine
