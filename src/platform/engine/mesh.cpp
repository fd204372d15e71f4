/*
 * Builds meshes from JSON text and loads them by name from the asset folder. FromJson throws a
 * FormatException for malformed content, while Load turns that into a warning and a null result.
 */
#include "platform/engine/mesh.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/built_in_resources.h"
#include "platform/engine/engine_log.h"
#include "platform/runtime/exception.h"

namespace Platform {

std::shared_ptr<Mesh> Mesh::FromJson(const std::string& name, const std::string& text) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw FormatException("Mesh \"" + name + "\": " + error.what());
    }
    auto mesh = std::make_shared<Mesh>(name);
    // On a value that is not an object, find returns end(), so both lookups may precede the
    // is_object test.
    const auto vertices = json.find("Vertices");
    const auto triangles = json.find("Triangles");
    if (!json.is_object() || vertices == json.end() || !vertices->is_array() || triangles == json.end() ||
        !triangles->is_array() || triangles->size() % 3 != 0) {
        throw FormatException("Mesh \"" + name + "\": expected Vertices and a multiple of three Triangles.");
    }
    for (const auto& vertex : *vertices) {
        if (!vertex.is_array() || vertex.size() != 3 || !vertex[0].is_number() || !vertex[1].is_number() ||
            !vertex[2].is_number()) {
            throw FormatException("Mesh \"" + name + "\": a vertex is not [x, y, z].");
        }
        mesh->Vertices.emplace_back(vertex[0].get<float>(), vertex[1].get<float>(), vertex[2].get<float>());
    }
    // Vertices are read first so that indices can be checked against their count: with 4 vertices,
    // 0 to 3 pass and 4 is refused.
    for (const auto& index : *triangles) {
        if (!index.is_number_integer() || index.get<long long>() < 0 ||
            index.get<long long>() >= static_cast<long long>(mesh->Vertices.size())) {
            throw FormatException("Mesh \"" + name + "\": a triangle names no vertex.");
        }
        mesh->Triangles.push_back(index.get<int>());
    }
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Load(const std::string& name) {
    // Only successful loads are kept, so a failed name is tried, and warned about, again at the
    // next call. The map's reference keeps a mesh alive after its users let go.
    static std::map<std::string, std::shared_ptr<const Mesh>> loaded;
    if (const auto found = loaded.find(name); found != loaded.end()) {
        return found->second;
    }
    // Checked before the name becomes part of a file path; "crate" leads to "Meshes/crate.json"
    // under the asset root.
    if (!Resources::IsValidPath(name)) {
        EngineLog::Warning("The mesh name \"" + name + "\" is not a plain relative path.");
        return nullptr;
    }
    const std::filesystem::path file = AssetRoot() / "Meshes" / (name + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        EngineLog::Warning("The mesh " + file.string() + " could not be read.");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        std::shared_ptr<const Mesh> mesh = FromJson(name, text.str());
        loaded.emplace(name, mesh);
        return mesh;
    } catch (const FormatException& error) {
        EngineLog::Warning(error.Message());
        return nullptr;
    }
}

}  // namespace Platform
