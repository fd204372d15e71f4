#pragma once

// Configuration assets: engine objects whose serialised fields come from a JSON file under assets/.
//
// To declare one, derive from ScriptableObject, register the type with its serialised fields in the
// type registry (base first, then KORVEL_SCRIPTABLE so the content system can create it), and give
// it a catalogue entry of type "ScriptableObject":
//
//     namespace Game {
//     class PlayerConfiguration : public Platform::ScriptableObject {
//     public:
//         PlayerConfigurationModel Configuration;
//         Platform::Array<MergeChainConfigurationModel> MergeChainConfigurations;
//     };
//     }  // namespace Game
//
//     KORVEL_TYPE(Game::PlayerConfiguration, "Game.PlayerConfiguration", "Game") {
//         type.Base<Platform::ScriptableObject>()
//             .Field("Configuration", &Self::Configuration)
//             .Field("MergeChainConfigurations", &Self::MergeChainConfigurations);
//     }
//     KORVEL_SCRIPTABLE(Game::PlayerConfiguration);
//
//     assets/catalog.json:  "PlayerConfiguration": {"Path": "Configuration/PlayerConfiguration.json",
//                                                   "Type": "ScriptableObject"}
//     assets/Configuration/PlayerConfiguration.json:
//         {"$type": "Game.PlayerConfiguration, Game",
//          "Configuration": {...}, "MergeChainConfigurations": [...]}
//
// The file's root "$type" names the asset's registered type (only a registered scriptable type can
// be built); the other members are its fields, read as JSON with type names (plain arrays and
// objects are accepted; an interface member needs its own "$type"). Members the file lacks keep the
// values the constructor gave, unknown members are ignored. Load it with
// `assetService.LoadAsset<Game::PlayerConfiguration>("PlayerConfiguration", ct)` (or LoadScriptable).
// Every load of one key shares the one instance until it is unloaded.
//
// An asset that refers to another asset keeps its content key as a field and loads it in
// OnAfterLoad through the context, which shares and holds it like any other load.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/engine/assets.h"
#include "platform/runtime/type_registry.h"

namespace Platform {

class ScriptableObject;

// What an asset can reach while it is being loaded.
class ScriptableLoadContext {
public:
    virtual ~ScriptableLoadContext() = default;
    // The content of `key`, loaded now (or the instance already loaded); throws FormatException
    // naming the key when it cannot be loaded.
    virtual std::shared_ptr<Object> Load(const std::string& key) = 0;

    // As above, as a T; FormatException when the content is of another type.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& key) {
        std::shared_ptr<Object> loaded = Load(key);
        auto typed = std::dynamic_pointer_cast<T>(loaded);
        if (!typed) {
            throw FormatException("Content \"" + key + "\" is a " + loaded->TypeName() + ", not a " +
                                  ShortTypeName(typeid(T)) + ".");
        }
        return typed;
    }
};

class ScriptableObject : public Asset {
public:
    ScriptableObject() : Asset(std::string()) {}

    std::string TypeName() const override { return ShortTypeName(typeid(*this)); }

    // Runs once every serialised field is read, before anyone receives the asset.
    virtual void OnAfterLoad(ScriptableLoadContext& context) { (void)context; }

    // Builds the asset `text` describes, named `name`. JsonException for malformed text, a missing
    // or unknown root "$type", a type that is not a registered scriptable type, or a field of the
    // wrong shape. Without a context, OnAfterLoad does not run.
    static std::shared_ptr<ScriptableObject> FromJson(std::string_view text, std::string name,
                                                      ScriptableLoadContext* context = nullptr);

    // For KORVEL_SCRIPTABLE: makes T creatable by the content system.
    template <typename T>
    static bool Register() {
        static_assert(std::is_base_of_v<ScriptableObject, T>,
                      "a scriptable type derives from ScriptableObject");
        AddFactory(TypeOf<T>(), [](std::shared_ptr<ScriptableObject>& asset) -> void* {
            auto created = std::make_shared<T>();
            asset = created;
            return created.get();
        });
        return true;
    }

private:
    // Creates an asset into `asset` and returns the address of its registered type's object.
    using Factory = void* (*)(std::shared_ptr<ScriptableObject>& asset);
    static void AddFactory(const TypeInfo& type, Factory factory);
};

}  // namespace Platform

KORVEL_DECLARE_TYPE(Platform::ScriptableObject);

// Makes a registered ScriptableObject type loadable from content; after its KORVEL_TYPE, at global
// scope.
#define KORVEL_SCRIPTABLE(Type)                                                       \
    namespace {                                                                       \
    [[maybe_unused]] const bool KORVEL_DETAIL_CONCAT(korvelScriptable, __COUNTER__) = \
        ::Platform::ScriptableObject::Register<Type>();                               \
    }                                                                                 \
    static_assert(true)
