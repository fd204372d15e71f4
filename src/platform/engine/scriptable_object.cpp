/*
 * Builds a configuration asset from JSON in two passes: the first finds the root type name, the
 * second reads the fields into the object that the type's factory made. Registration fills the
 * factory table, which FromJson then looks up by type.
 */
#include "platform/engine/scriptable_object.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/runtime/json_reader.h"

namespace Platform {

namespace {

std::map<const TypeInfo*, void* (*)(std::shared_ptr<ScriptableObject>&)>& Factories() {
    // Built on first use, because registrations run while other source files initialise their
    // globals, in no fixed order between files.
    static std::map<const TypeInfo*, void* (*)(std::shared_ptr<ScriptableObject>&)> factories;
    return factories;
}

// The root "$type" of the text, found without reading the rest into a type.
std::string RootTypeName(std::string_view text) {
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw JsonException(std::string("A configuration asset is not valid JSON: ") + error.what());
    }
    // ordered_json keeps the members in file order, so begin() is the first one written; the plain
    // json type would sort the keys.
    if (!document.is_object() || document.empty() || document.begin().key() != "$type" ||
        !document.begin()->is_string()) {
        throw JsonException("A configuration asset must start with \"$type\" naming its type.");
    }
    return document.begin()->get<std::string>();
}

}  // namespace

void ScriptableObject::AddFactory(const TypeInfo& type, Factory factory) {
    Factories()[&type] = factory;
}

std::shared_ptr<ScriptableObject> ScriptableObject::FromJson(std::string_view text, std::string name,
                                                             ScriptableLoadContext* context) {
    const std::string typeName = RootTypeName(text);
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    const auto factory = type != nullptr ? Factories().find(type) : Factories().end();
    if (factory == Factories().end()) {
        throw JsonException("Type specified in JSON '" + typeName + "' is not a configuration asset type.");
    }
    std::shared_ptr<ScriptableObject> asset;
    // The address of the concrete type's object, which may differ from that of its
    // ScriptableObject base, so the field reader must get this one.
    void* fields = factory->second(asset);
    asset->SetName(std::move(name));
    ReadJson(text, *type, fields);
    if (context != nullptr) {
        asset->OnAfterLoad(*context);
    }
    return asset;
}

}  // namespace Platform

KORVEL_DEFINE_INTERFACE(Platform::ScriptableObject, "Platform.ScriptableObject", "Platform") {}
