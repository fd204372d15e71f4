#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/runtime/color.h"
#include "platform/runtime/vector.h"

namespace Platform {

// Triangles over shared vertices, in the object's local space. Triangles wind clockwise seen
// from their front, as the engine has them.
class Mesh final : public Asset {
public:
    using Asset::Asset;
    std::string TypeName() const override { return "Mesh"; }

    std::vector<Vector3> Vertices;
    // Three vertex indices per triangle.
    std::vector<int> Triangles;

    int TriangleCount() const { return static_cast<int>(Triangles.size() / 3); }

    // Reads {"Vertices": [[x, y, z], ...], "Triangles": [i, j, k, ...]}; FormatException for another
    // shape or an index outside the vertices.
    static std::shared_ptr<Mesh> FromJson(const std::string& name, const std::string& text);
    // The mesh of assets/Meshes/<name>.json, read once and shared; null (with an engine-log warning)
    // when it cannot be read.
    static std::shared_ptr<const Mesh> Load(const std::string& name);
};

// Draws its object's mesh in one flat colour, lit by the one light that travels with the camera.
class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    std::shared_ptr<const Mesh> SharedMesh;
    Platform::Color Color = Platform::Color::White();
};

}  // namespace Platform
