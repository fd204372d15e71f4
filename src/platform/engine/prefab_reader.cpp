/*
 * A prefab's JSON becomes a hierarchy of scene objects in two passes. Read creates the root and
 * ReadNode walks down from it, setting transforms, adding components through the registry in Types
 * and letting their readers fill the fields. References met on the way are only queued in the
 * PrefabReadContext, because their targets may not exist yet; ResolveAll binds them after the
 * walk. Problems in the JSON surface as FormatException, and no partly built root is returned.
 */
#include "platform/engine/prefab_reader.h"

#include <map>

#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/log_console.h"
#include "platform/engine/mesh.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/ui_particle_image.h"
#include "platform/runtime/json_reader.h"
#include "platform/ui/ui_prefab_components.h"

namespace Platform {

namespace {

using Json = nlohmann::ordered_json;

// One registry entry: factory adds the component to an object and reader then fills that same
// component, so the two have to agree on the concrete type.
struct ComponentType {
    std::function<Component&(SceneObject&)> factory;
    PrefabReader::FieldReader reader;
};

std::map<std::string, ComponentType>& Types();

void RegisterBuiltIns(std::map<std::string, ComponentType>& types) {
    auto add = [&types]<typename T>(const std::string& name,
                                    std::function<void(T&, const Json&, PrefabReadContext&)> reader) {
        // The wrapper hides T behind Component so that entries of different types share one map;
        // the static_cast in the reader holds because the factory of the same entry created a T.
        types[name] = {[](SceneObject& object) -> Component& { return *object.AddComponent<T>(); },
                       [reader](Component& c, const Json& f, PrefabReadContext& ctx) {
                           reader(static_cast<T&>(c), f, ctx);
                       }};
    };
    add.operator()<Camera>("Camera", [](Camera& c, const Json& f, PrefabReadContext&) {
        ReadField(f, "Depth", c.Depth);
        ReadField(f, "Orthographic", c.Orthographic);
        ReadField(f, "TargetTexture", c.TargetTexture);
        ReadField(f, "FieldOfView", c.FieldOfView);
        ReadField(f, "NearClipPlane", c.NearClipPlane);
        ReadField(f, "FarClipPlane", c.FarClipPlane);
    });
    add.operator()<MeshRenderer>("MeshRenderer", [](MeshRenderer& c, const Json& f, PrefabReadContext&) {
        // A mesh is named by its file under assets/Meshes, without the extension.
        if (const auto mesh = f.find("Mesh"); mesh != f.end() && mesh->is_string()) {
            // A mesh that cannot be read comes back as null with a logged warning, so the prefab
            // still loads, with a renderer that has no mesh.
            c.SharedMesh = Mesh::Load(mesh->get<std::string>());
        }
        ReadField(f, "Color", c.Color);
    });
    add.operator()<LogConsole>("LogConsole", [](LogConsole&, const Json&, PrefabReadContext&) {});
    add.operator()<ParticleSystem>("ParticleSystem",
                                   [](ParticleSystem& c, const Json& f, PrefabReadContext&) {
                                       // Duration sits behind accessors, so it passes through a
                                       // local that starts at the current value; without the key,
                                       // the default of 5 is written back unchanged.
                                       float duration = c.Duration();
                                       ReadField(f, "Duration", duration);
                                       c.SetDuration(duration);
                                       ReadField(f, "Loop", c.Loop);
                                       ReadField(f, "PlayOnAwake", c.PlayOnAwake);
                                   });
    add.operator()<AudioSource>("AudioSource", [](AudioSource& c, const Json& f, PrefabReadContext&) {
        // A clip is named by its file under assets/Audio, without the extension.
        if (const auto clip = f.find("Clip"); clip != f.end() && clip->is_string()) {
            c.Clip = AudioClip::Load(clip->get<std::string>());
        }
        ReadField(f, "Volume", c.Volume);
        ReadField(f, "Pitch", c.Pitch);
        ReadField(f, "Loop", c.Loop);
        ReadField(f, "PlayOnAwake", c.PlayOnAwake);
    });
    add.operator()<UiParticleImage>("UiParticleImage", [](UiParticleImage& c, const Json& f,
                                                          PrefabReadContext& ctx) {
        ReadField(f, "Duration", c.Duration);
        ReadField(f, "Lifetime", c.Lifetime);
        ReadField(f, "RateOverTime", c.RateOverTime);
        ReadField(f, "StartSpeed", c.StartSpeed);
        ReadField(f, "StartSize", c.StartSize);
        ReadField(f, "StartColor", c.StartColor);
        ReadField(f, "AttractorEnabled", c.AttractorEnabled);
        ReadField(f, "PlayOnAwake", c.PlayOnAwake);
        if (const auto bursts = f.find("Bursts"); bursts != f.end()) {
            for (const auto& burst : *bursts) {
                // A fresh burst per entry, so a missing Time or Count falls back to the
                // ParticleBurst default and not to the previous entry's value.
                ParticleBurst read;
                ReadField(burst, "Time", read.Time);
                ReadField(burst, "Count", read.Count);
                c.Bursts.push_back(read);
            }
        }
        if (const auto target = f.find("AttractorTarget"); target != f.end()) {
            // Queued with the address of c.AttractorTarget, so the component has to stay where it
            // is until ResolveAll runs.
            ctx.Reference(c.AttractorTarget, *target);
        }
    });
    add.operator()<Animator>("Animator", [](Animator& c, const Json& f, PrefabReadContext&) {
        ReadField(f, "Speed", c.Speed);
        if (const auto states = f.find("States"); states != f.end()) {
            for (const auto& state : *states) {
                AnimatorState read;
                ReadField(state, "Name", read.Name);
                ReadField(state, "Length", read.Length);
                c.States.push_back(read);
            }
        }
    });
}

// Built-ins and the UI layer's types go in on first use, so a later registration under the same
// name replaces one. The flag is set first: the UI layer registers through Register, which comes
// back here.
std::map<std::string, ComponentType>& Types() {
    static std::map<std::string, ComponentType> types;
    static bool filled = false;
    if (!filled) {
        filled = true;
        RegisterBuiltIns(types);
        Ui::RegisterPrefabComponents();
    }
    return types;
}

// Applies only the keys that are present. The AsRect result relies on Read and ReadNode having
// tested the same RectTransform key when they chose how to create the object.
void ReadTransform(SceneObject& object, const Json& node) {
    if (const auto rect = node.find("RectTransform"); rect != node.end()) {
        auto* transform = object.GetTransform().AsRect();
        if (rect->contains("AnchorMin"))
            transform->SetAnchorMin(PrefabReadContext::ReadVector2((*rect)["AnchorMin"]));
        if (rect->contains("AnchorMax"))
            transform->SetAnchorMax(PrefabReadContext::ReadVector2((*rect)["AnchorMax"]));
        if (rect->contains("Pivot"))
            transform->SetPivot(PrefabReadContext::ReadVector2((*rect)["Pivot"]));
        if (rect->contains("SizeDelta"))
            transform->SetSizeDelta(PrefabReadContext::ReadVector2((*rect)["SizeDelta"]));
        if (rect->contains("AnchoredPosition")) {
            transform->SetAnchoredPosition(PrefabReadContext::ReadVector2((*rect)["AnchoredPosition"]));
        }
    }
    if (const auto plain = node.find("Transform"); plain != node.end()) {
        Transform& transform = object.GetTransform();
        if (plain->contains("LocalPosition"))
            transform.SetLocalPosition(PrefabReadContext::ReadVector3((*plain)["LocalPosition"]));
        if (plain->contains("LocalEulerAngles")) {
            transform.SetLocalEulerAngles(PrefabReadContext::ReadVector3((*plain)["LocalEulerAngles"]));
        }
        if (plain->contains("LocalScale"))
            transform.SetLocalScale(PrefabReadContext::ReadVector3((*plain)["LocalScale"]));
    }
}

// Fills one object that already exists, then creates and fills its children depth first, so a
// parent has its transform and components before its children are made. Components are added in
// the order listed.
void ReadNode(SceneObject& object, const Json& node, PrefabReadContext& context) {
    if (!node.is_object()) {
        throw FormatException("A prefab node must be an object.");
    }
    ReadTransform(object, node);
    if (const auto components = node.find("Components"); components != node.end()) {
        for (const auto& entry : *components) {
            const std::string type = entry.value("Type", "");
            const auto found = Types().find(type);
            if (found == Types().end()) {
                throw FormatException("Prefab component type \"" + type + "\" is not registered.");
            }
            Component& component = found->second.factory(object);
            const auto fields = entry.find("Fields");
            // Without a Fields entry the reader still runs, on an empty object, and the defaults
            // stand. The conditional yields a temporary copy that is gone after this call, so
            // anything a reader defers has to keep its own copy, as Reference does with its value.
            found->second.reader(component, fields != entry.end() ? *fields : Json::object(), context);
        }
    }
    if (const auto children = node.find("Children"); children != node.end()) {
        for (const auto& child : *children) {
            const bool rect = child.contains("RectTransform");
            Ref<SceneObject> created =
                rect ? SceneObject::CreateWithRect(child.value("Name", "GameObject"), object.TransformRef())
                     : SceneObject::Create(child.value("Name", "GameObject"), object.TransformRef());
            ReadNode(*created, child, context);
            created->SetActive(child.value("Active", true));
        }
    }
}

}  // namespace

void PrefabReader::Register(const std::string& typeName, std::function<Component&(SceneObject&)> factory,
                            FieldReader reader) {
    // Going through Types first puts the built-ins in, so this assignment replaces an entry of the
    // same name instead of being overwritten by them later.
    Types()[typeName] = {std::move(factory), std::move(reader)};
}

bool PrefabReader::IsRegistered(const std::string& typeName) {
    return Types().contains(typeName);
}

// Order matters: the walk builds the hierarchy, ResolveAll binds references across it, and the
// root's active state comes last. JSON library errors from the walk, such as a string where a
// number belongs, are turned into FormatException here; a FormatException thrown further down
// passes through unchanged.
std::shared_ptr<SceneObject> PrefabReader::Read(const Json& prefab) {
    if (!prefab.is_object()) {
        throw FormatException("A prefab must be a JSON object.");
    }
    try {
        auto root =
            SceneObject::CreateTemplate(prefab.value("Name", "GameObject"), prefab.contains("RectTransform"));
        PrefabReadContext context(*root);
        ReadNode(*root, prefab, context);
        context.ResolveAll();
        root->SetActive(prefab.value("Active", true));
        return root;
    } catch (const nlohmann::json::exception& error) {
        throw FormatException(std::string("Malformed prefab: ") + error.what());
    }
}

std::shared_ptr<SceneObject> PrefabReader::Parse(const std::string& text) {
    Json document;
    try {
        // The depth limit of the parse bounds the walk over the prefab's children.
        document = ParseJson(text);
    } catch (const JsonException& error) {
        throw FormatException("Malformed prefab: " + error.Message());
    }
    return Read(document);
}

// The queue is emptied before the first callback runs, so each reference is bound at most once; if
// one throws, the remaining ones are dropped.
void PrefabReadContext::ResolveAll() {
    for (const auto& resolve : std::exchange(pending_, {})) {
        resolve();
    }
}

// Accepts a bare path string or an object with Path and Component. {"Path": "Panel/Icon",
// "Component": "Image"} finds Icon under the root's Panel, then returns its component whose
// TypeName is Image; the plain string "Panel/Icon" returns the scene object itself. Paths start at
// the prefab root, not at the object holding the field.
std::shared_ptr<Object> PrefabReadContext::Resolve(const Json& value) const {
    const std::string path = value.is_string() ? value.get<std::string>() : value.value("Path", "");
    const SceneObject* object = &root_;
    if (!path.empty()) {
        Ref<Transform> found = root_.GetTransform().Find(path);
        if (!found) {
            throw FormatException("Prefab reference path \"" + path + "\" names no object under " +
                                  root_.Name() + ".");
        }
        object = &found->GetSceneObject();
    }
    const std::string componentType = value.is_object() ? value.value("Component", "") : "";
    if (componentType.empty()) {
        return std::const_pointer_cast<Object>(object->shared_from_this());
    }
    for (const auto& component : object->Components()) {
        // The comparison is of exact names, and of two components with the same name the first in
        // the list wins.
        if (component->TypeName() == componentType) {
            return component;
        }
    }
    throw FormatException("Prefab reference \"" + path + "\" has no component " + componentType + ".");
}

// The length must match exactly: [1, 2, 3] is refused, not cut to two. A non-numeric element
// throws from get, which Read turns into FormatException.
Vector2 PrefabReadContext::ReadVector2(const Json& value) {
    if (!value.is_array() || value.size() != 2) {
        throw FormatException("Expected [x, y], got " + value.dump() + ".");
    }
    return {value[0].get<float>(), value[1].get<float>()};
}

Vector3 PrefabReadContext::ReadVector3(const Json& value) {
    if (!value.is_array() || value.size() != 3) {
        throw FormatException("Expected [x, y, z], got " + value.dump() + ".");
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

// Alpha is optional: [1, 0.5, 0] gives (1, 0.5, 0, 1), fully opaque. Values are passed on as read,
// without clamping to a range.
Color PrefabReadContext::ReadColor(const Json& value) {
    if (!value.is_array() || (value.size() != 4 && value.size() != 3)) {
        throw FormatException("Expected [r, g, b, a], got " + value.dump() + ".");
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
            value.size() == 4 ? value[3].get<float>() : 1.0f};
}

}  // namespace Platform
