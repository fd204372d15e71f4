#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "content/engine_interfaces.h"
#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scriptable_object.h"
#include "platform/runtime/array.h"
#include "views/view_interfaces.h"
#include "views/view_ref.h"

namespace Korvel::Views {

// Copies of view templates found by their view id (exact text; the first of equal ids wins).
template <typename TViewInterface>
class IViewAssetFactory {
public:
    virtual ~IViewAssetFactory() = default;

    // A copy of the template with that id; without one, `defaultValue` itself. GeneralException when
    // there is neither.
    virtual ViewRef<TViewInterface> CreateCopyOrDefault(const Platform::String& id,
                                                        ViewRef<TViewInterface> defaultValue) = 0;
    // The copy is placed under `parent` by its local coordinates; the default is moved there keeping
    // its world position.
    virtual ViewRef<TViewInterface> CreateCopyOrDefault(
        const Platform::String& id, std::shared_ptr<Services::Engine::IRectTransform> parent,
        ViewRef<TViewInterface> defaultValue) = 0;
    virtual bool TryCreateCopy(const Platform::String& id, ViewRef<TViewInterface>& view) = 0;
    virtual bool TryCreateCopy(const Platform::String& id,
                               std::shared_ptr<Services::Engine::IRectTransform> parent,
                               ViewRef<TViewInterface>& view) = 0;
    // In template order.
    virtual Platform::Array<Platform::String> GetAllIds() const = 0;
    // The sprite shown by the item template with that id; false when there is no such template or
    // the factory's templates show no item sprite.
    virtual bool GetSpriteOfItem(const Platform::String& id,
                                 Platform::Ref<Platform::Sprite>& sprite) const = 0;
};

}  // namespace Korvel::Views

namespace Korvel::Views::Engine {

// A template that shows an item picture (the merge item frames).
template <typename T>
concept ItemSpriteView = requires(T& view) {
    { view.Sprite() } -> std::convertible_to<Platform::Ref<Platform::Sprite>>;
};

namespace Detail {
[[noreturn]] void ThrowNoTemplateNorDefault(const std::type_info& viewInterface,
                                            const std::type_info& implementation, const Platform::String& id);
[[noreturn]] void ThrowTemplateWithoutId(const std::type_info& implementation, const Platform::Object& view);
[[noreturn]] void ThrowTemplateWithoutComponent(const std::string& key, const std::type_info& implementation);
// Moves `view` under `parent`, its world position kept.
void MoveUnderKeepingWorldPosition(IView& view, std::shared_ptr<Services::Engine::IRectTransform> parent);
}  // namespace Detail

// A configuration asset holding view templates, the base of the game's factory assets. Its content
// names the template prefabs by content key in "TemplateKeys"; the load reads them into Templates,
// each template being the prefab's TImplementation component, and refuses a template without an
// id. The loaded asset holds its prefabs until it is unloaded itself. A concrete factory registers
// the field:
//
//     class MergeTileViewAssetFactory
//         : public ViewAssetFactory<IMergeBoardTileFrame, MergeBoardTileFrame> {};
//     KORVEL_TYPE(MergeTileViewAssetFactory, "Korvel.Views.Engine.MergeTileViewAssetFactory", ...) {
//         type.Base<Platform::ScriptableObject>().Field("TemplateKeys", &Self::TemplateKeys);
//     }
//     KORVEL_SCRIPTABLE(MergeTileViewAssetFactory);
//     content: {"$type": "Korvel.Views.Engine.MergeTileViewAssetFactory, Korvel.Views.Engine",
//               "TemplateKeys": ["MergeBoardTileFrame"]}
template <typename TViewInterface, typename TImplementation>
requires std::is_base_of_v<IView, TViewInterface> &&
    std::is_base_of_v<ICopyableView<TViewInterface>, TViewInterface> &&
    std::is_base_of_v<Platform::Component, TImplementation> &&
    std::is_convertible_v<TImplementation*, TViewInterface*>
class ViewAssetFactory : public Platform::ScriptableObject, public IViewAssetFactory<TViewInterface> {
public:
    Platform::Array<Platform::String> TemplateKeys;
    std::vector<Platform::Ref<TImplementation>> Templates;

    ViewRef<TViewInterface> CreateCopyOrDefault(const Platform::String& id,
                                                ViewRef<TViewInterface> defaultValue) override {
        if (TImplementation* found = Find(id)) {
            return found->CreateCopy();
        }
        return CheckedDefault(id, std::move(defaultValue));
    }

    ViewRef<TViewInterface> CreateCopyOrDefault(const Platform::String& id,
                                                std::shared_ptr<Services::Engine::IRectTransform> parent,
                                                ViewRef<TViewInterface> defaultValue) override {
        if (TImplementation* found = Find(id)) {
            return found->CreateCopy(std::move(parent));
        }
        ViewRef<TViewInterface> view = CheckedDefault(id, std::move(defaultValue));
        Detail::MoveUnderKeepingWorldPosition(*view, std::move(parent));
        return view;
    }

    bool TryCreateCopy(const Platform::String& id, ViewRef<TViewInterface>& view) override {
        TImplementation* found = Find(id);
        view = found != nullptr ? found->CreateCopy() : ViewRef<TViewInterface>();
        return found != nullptr;
    }

    bool TryCreateCopy(const Platform::String& id, std::shared_ptr<Services::Engine::IRectTransform> parent,
                       ViewRef<TViewInterface>& view) override {
        TImplementation* found = Find(id);
        view = found != nullptr ? found->CreateCopy(std::move(parent)) : ViewRef<TViewInterface>();
        return found != nullptr;
    }

    Platform::Array<Platform::String> GetAllIds() const override {
        std::vector<Platform::String> ids;
        for (const Platform::Ref<TImplementation>& view : Templates) {
            if (const TImplementation* alive = view.Get()) {
                ids.push_back(alive->Id());
            }
        }
        return Platform::Array<Platform::String>(std::move(ids));
    }

    bool GetSpriteOfItem(const Platform::String& id, Platform::Ref<Platform::Sprite>& sprite) const override {
        sprite = nullptr;
        if constexpr (ItemSpriteView<TImplementation>) {
            if (TImplementation* found = Find(id)) {
                sprite = found->Sprite();
                return true;
            }
        }
        return false;
    }

    // Checks every template's id; an entry without a template is skipped.
    void OnValidate() const {
        for (const Platform::Ref<TImplementation>& view : Templates) {
            ValidateId(view);
        }
    }

    // ArgumentException when the template has an empty id.
    static void ValidateId(const Platform::Ref<TImplementation>& view) {
        const TImplementation* alive = view.Get();
        if (alive != nullptr && alive->Id().IsNullOrEmpty()) {
            Detail::ThrowTemplateWithoutId(typeid(TImplementation), *alive);
        }
    }

    // FormatException naming the key when a template prefab cannot be loaded or lacks the component.
    void OnAfterLoad(Platform::ScriptableLoadContext& context) override {
        Templates.clear();
        for (const Platform::String& key : TemplateKeys) {
            const std::shared_ptr<Platform::SceneObject> prefab =
                context.Load<Platform::SceneObject>(key.Value());
            Platform::Ref<TImplementation> view = prefab->GetComponent<TImplementation>();
            if (!view) {
                Detail::ThrowTemplateWithoutComponent(key.Value(), typeid(TImplementation));
            }
            Templates.push_back(view);
        }
        OnValidate();
    }

private:
    TImplementation* Find(const Platform::String& id) const {
        for (const Platform::Ref<TImplementation>& view : Templates) {
            TImplementation* alive = view.Get();
            if (alive != nullptr && alive->Id() == id) {
                return alive;
            }
        }
        return nullptr;
    }

    static ViewRef<TViewInterface> CheckedDefault(const Platform::String& id,
                                                  ViewRef<TViewInterface> defaultValue) {
        if (!defaultValue) {
            Detail::ThrowNoTemplateNorDefault(typeid(TViewInterface), typeid(TImplementation), id);
        }
        return defaultValue;
    }
};

}  // namespace Korvel::Views::Engine
