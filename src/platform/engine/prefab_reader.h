#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/color.h"

namespace Platform {

class PrefabReadContext;

// Builds templates from prefab JSON:
//   {"Name": "Popup", "Active": true,
//    "RectTransform": {"AnchorMin": [0, 0], "AnchorMax": [1, 1], "Pivot": [0.5, 0.5],
//                      "SizeDelta": [0, 0], "AnchoredPosition": [0, 0]}     (or "Transform":
//                      {"LocalPosition": [..], "LocalEulerAngles": [..], "LocalScale": [..]}),
//    "Components": [{"Type": "Image", "Fields": {...}}], "Children": [ ... ]}
// A reference field is {"Path": "Child/Grandchild", "Component": "TypeName"} (the empty path is
// the root, no "Component" means the object itself), resolved once the whole hierarchy is built.
// Only registered component types can be named; anything else fails the read.
class PrefabReader {
public:
    using FieldReader = std::function<void(Component& component, const nlohmann::ordered_json& fields,
                                           PrefabReadContext& context)>;

    // Throws FormatException naming the problem (unknown type, bad path, wrong field shape).
    static std::shared_ptr<SceneObject> Read(const nlohmann::ordered_json& prefab);
    static std::shared_ptr<SceneObject> Parse(const std::string& text);

    // Makes a component type available to prefabs under `typeName`.
    template <typename T>
    static void RegisterComponent(
        const std::string& typeName,
        std::function<void(T&, const nlohmann::ordered_json&, PrefabReadContext&)> reader) {
        Register(
            typeName, [](SceneObject& object) -> Component& { return *object.AddComponent<T>(); },
            [reader = std::move(reader)](Component& component, const nlohmann::ordered_json& fields,
                                         PrefabReadContext& context) {
                reader(static_cast<T&>(component), fields, context);
            });
    }
    static bool IsRegistered(const std::string& typeName);

private:
    static void Register(const std::string& typeName, std::function<Component&(SceneObject&)> factory,
                         FieldReader reader);
};

// What a field reader uses while one prefab is read.
class PrefabReadContext {
public:
    explicit PrefabReadContext(SceneObject& root) : root_(root) {}

    template <typename T>
    void Reference(Ref<T>& field, const nlohmann::ordered_json& value) {
        if (value.is_null()) {
            return;
        }
        pending_.push_back([this, &field, value] {
            std::shared_ptr<Object> target = Resolve(value);
            auto typed = std::dynamic_pointer_cast<T>(target);
            if (!typed) {
                throw FormatException("Prefab reference " + value.dump() + " does not name a " +
                                      ShortTypeName(typeid(T)) + ".");
            }
            field = Ref<T>(typed);
        });
    }
    void ResolveAll();

    static Vector2 ReadVector2(const nlohmann::ordered_json& value);
    static Vector3 ReadVector3(const nlohmann::ordered_json& value);
    static Color ReadColor(const nlohmann::ordered_json& value);

private:
    std::shared_ptr<Object> Resolve(const nlohmann::ordered_json& value) const;

    SceneObject& root_;
    std::vector<std::function<void()>> pending_;
};

// Reads `name` from `fields` into `target` when present.
template <typename T>
void ReadField(const nlohmann::ordered_json& fields, const char* name, T& target) {
    if (const auto found = fields.find(name); found != fields.end()) {
        if constexpr (std::is_same_v<T, Vector2>) {
            target = PrefabReadContext::ReadVector2(*found);
        } else if constexpr (std::is_same_v<T, Vector3>) {
            target = PrefabReadContext::ReadVector3(*found);
        } else if constexpr (std::is_same_v<T, Color>) {
            target = PrefabReadContext::ReadColor(*found);
        } else {
            try {
                target = found->template get<T>();
            } catch (const nlohmann::json::exception& error) {
                throw FormatException(std::string("Prefab field \"") + name + "\": " + error.what());
            }
        }
    }
}

// The reading steps every template component shares: a reference field, and a list of them.
namespace PrefabRead {

template <typename T>
void Reference(const nlohmann::ordered_json& fields, const char* name, Ref<T>& field, PrefabReadContext& ctx) {
    if (const auto found = fields.find(name); found != fields.end()) {
        ctx.Reference(field, *found);
    }
}

template <typename T>
void References(const nlohmann::ordered_json& fields, const char* name, std::vector<Ref<T>>& targets,
                PrefabReadContext& ctx) {
    const auto found = fields.find(name);
    if (found == fields.end()) {
        return;
    }
    if (!found->is_array()) {
        throw FormatException(std::string("Prefab field \"") + name + "\" must be a list of references.");
    }
    // Sized once: the pending references point into the list.
    targets.assign(found->size(), {});
    for (size_t i = 0; i < found->size(); ++i) {
        ctx.Reference(targets[i], (*found)[i]);
    }
}

}  // namespace PrefabRead

}  // namespace Platform
