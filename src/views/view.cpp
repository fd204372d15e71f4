/*
 * Gives a UI component its id, its cached object and transform wrappers and its single teardown,
 * and holds the untemplated half of view copying. The rect transform wrapper is built on the scene
 * object wrapper, so reading the first also creates the second. A copy starts as an engine
 * instance of the whole object; the typed CreateCopy then looks up the component and may hand the
 * copy to ParentCopy.
 */
#include "views/view.h"

#include "content/engine_scene_object_wrapper.h"
#include "content/engine_transform_wrappers.h"
#include "data/subscription_extensions.h"
#include "foundation/korvel_logger.h"
#include "platform/engine/application.h"
#include "platform/engine/scene_object.h"

namespace Korvel::Views::Engine {

using Services::Engine::EngineRectTransformWrapper;
using Services::Engine::EngineSceneObjectWrapper;
using Services::Engine::EngineTransformWrapper;

View<>::View() : Logger(Services::Engine::KorvelLogger::Create()) {}

// The cached wrappers and the subscriptions belong to the source's own object, so neither is
// carried over. isDisposing_ starts false again, so a copy can be disposed whatever the state of
// its source.
View<>::View(const View& other)
    : Platform::Behaviour(other),
      OverrideId(other.OverrideId),
      UseConstantsFromType(other.UseConstantsFromType),
      IdField(other.IdField),
      IdTypeStringField(other.IdTypeStringField),
      Logger(Services::Engine::KorvelLogger::Create()) {}

Platform::String View<>::Id() const {
    if (!IdField.IsNullOrEmpty()) {
        return IdField;
    }
    // The name is read at each call, so a view without an id of its own follows a renaming of its
    // object.
    return Platform::String(GetSceneObject().Name());
}

void View<>::SetId(Platform::String id) {
    IdField = std::move(id);
}

bool View<>::IsActive() const {
    return GetSceneObject().ActiveSelf();
}

Platform::Ref<Platform::SceneObject> View<>::RealSceneObject() const {
    return SceneObjectRef();
}

std::shared_ptr<Services::Engine::ISceneObject> View<>::SceneObject() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ISceneObject>>(
        [this]() -> std::shared_ptr<Services::Engine::ISceneObject> {
            return std::make_shared<EngineSceneObjectWrapper>(SceneObjectRef(), Id());
        },
        Platform::String("SceneObject"));
}

std::shared_ptr<Services::Engine::IRectTransform> View<>::RectTransform() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this]() -> std::shared_ptr<Services::Engine::IRectTransform> {
            // SceneObject() may add its own cache entry while this factory runs.
            // GetOrCreateWrapper uses no iterator after calling the factory, so keep it that way.
            return std::make_shared<EngineRectTransformWrapper>(GetSceneObject().TransformRef(),
                                                                SceneObject());
        },
        Platform::String("RectTransform"));
}

void View<>::Dispose() {
    if (isDisposing_) {
        return;
    }
    // Set before the work below: destroying the object leads to OnDestroy, which calls Dispose
    // again and must return at the check above.
    isDisposing_ = true;
    // Subscriptions end first, so that no handler is called for an object already given up.
    Shared::SubscriptionExtensions::DisposeAllSubscriptions(subscriptions_);
    Platform::Destroy(SceneObjectRef());
}

Platform::Vector2 View<>::ScreenSize() const {
    const Platform::Application& application = Platform::Application::Current();
    return {static_cast<float>(application.ScreenWidth()), static_cast<float>(application.ScreenHeight())};
}

namespace Detail {

Platform::Ref<Platform::SceneObject> CopyViewObject(const Platform::SceneObject& original) {
    Platform::Ref<Platform::SceneObject> copy = Platform::SceneObject::Instantiate(original);
    if (!copy) {
        throw Platform::GeneralException("Unable to copy " + original.Name());
    }
    return copy;
}

void ThrowMissingCopyComponent(const std::string& objectName, const std::string& interfaceName) {
    throw Platform::GeneralException("Unable to copy " + objectName + " because it does not have a " +
                                     interfaceName + " component");
}

void ParentCopy(const Platform::Ref<Platform::SceneObject>& copy,
                std::shared_ptr<Services::Engine::ITransform> parent) {
    EngineTransformWrapper transform(copy->TransformRef());
    // False keeps the local coordinates, so the copy sits under its new parent with the template's
    // own offsets.
    transform.SetParent(std::move(parent), false);
}

std::string ShortName(const std::type_info& type) {
    return Platform::ShortTypeName(type);
}

}  // namespace Detail

}  // namespace Korvel::Views::Engine
