// The 3D part of the presenter: a perspective camera's view of the scene's meshes and particle
// systems, drawn as one batch of flat-shaded triangles into the raw images that show the camera's
// target texture.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/mesh.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/presenter/presenter_scene.h"
#include "platform/ui/graphic.h"

namespace Platform::Presentation {

namespace {

// The one light travels with the camera, above it and a little to its left: every side the player
// turns to is lit, its faces told apart by their slant.
const Vector3 TowardLightFromCamera = [] {
    const Vector3 v(-0.35f, 0.9f, -0.7f);
    return v / v.Magnitude();
}();
constexpr float Ambient = 0.35f;

Uint8 Byte(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

struct SceneTriangle {
    SDL_FPoint points[3];
    SDL_Color color;
    // Distance along the camera's view axis, for the painter's order.
    float depth;
};

// An object's local-to-world map as origin plus axes: exact for the engine's translate, rotate and
// scale chains, and one evaluation per object instead of one per vertex.
struct Placement {
    Vector3 origin, x, y, z;
    explicit Placement(const Transform& transform) {
        origin = transform.TransformPoint({0, 0, 0});
        x = transform.TransformPoint({1, 0, 0}) - origin;
        y = transform.TransformPoint({0, 1, 0}) - origin;
        z = transform.TransformPoint({0, 0, 1}) - origin;
    }
    Vector3 operator()(Vector3 p) const { return origin + x * p.x + y * p.y + z * p.z; }
};

void Collect(const SceneObject& object, std::vector<const Camera*>& cameras,
             std::vector<const MeshRenderer*>& meshes, std::vector<const ParticleSystem*>& particles) {
    if (!object.ActiveSelf()) {
        return;
    }
    for (const auto& component : object.Components()) {
        if (const auto* camera = dynamic_cast<const Camera*>(component.get()); camera && camera->Enabled()) {
            cameras.push_back(camera);
        } else if (const auto* mesh = dynamic_cast<const MeshRenderer*>(component.get());
                   mesh && mesh->Enabled() && mesh->SharedMesh) {
            meshes.push_back(mesh);
        } else if (const auto* system = dynamic_cast<const ParticleSystem*>(component.get());
                   system && system->IsPlaying()) {
            particles.push_back(system);
        }
    }
    for (const auto& child : object.Children()) {
        Collect(*child, cameras, meshes, particles);
    }
}

class Projection {
public:
    Projection(const Camera& camera, const Rect& screen, int screenHeight)
        : position_(camera.GetTransform().Position()),
          toView_(Quaternion::Inverse(camera.GetTransform().Rotation())),
          towardLight_(camera.GetTransform().Rotation() * TowardLightFromCamera),
          near_(std::max(camera.NearClipPlane, 1e-3f)),
          far_(camera.FarClipPlane),
          screen_(screen),
          screenHeight_(static_cast<float>(screenHeight)) {
        const float fov = std::clamp(camera.FieldOfView, 1.0f, 179.0f) * std::numbers::pi_v<float> / 180.0f;
        focal_ = 1.0f / std::tan(fov / 2);
        aspect_ = screen.height > 0 ? screen.width / screen.height : 1.0f;
    }

    Vector3 CameraPosition() const { return position_; }
    Vector3 TowardLight() const { return towardLight_; }
    Vector3 ToView(Vector3 world) const { return toView_ * (world - position_); }
    bool Visible(Vector3 view) const { return view.z >= near_ && view.z <= far_; }
    // SDL rows (y down) of a view-space point in front of the camera.
    SDL_FPoint ToScreen(Vector3 view) const {
        const float x = view.x * focal_ / aspect_ / view.z;
        const float y = view.y * focal_ / view.z;
        return {screen_.x + (x + 1) / 2 * screen_.width,
                screenHeight_ - (screen_.y + (y + 1) / 2 * screen_.height)};
    }
    // Screen pixels per world unit at a view depth.
    float PixelsPerUnit(float depth) const { return focal_ * screen_.height / 2 / depth; }

private:
    Vector3 position_;
    Quaternion toView_;
    Vector3 towardLight_;
    float near_, far_, focal_, aspect_ = 1;
    Rect screen_;
    float screenHeight_;
};

void AddMesh(const MeshRenderer& renderer, const Projection& projection, std::vector<SceneTriangle>& out) {
    const Mesh& mesh = *renderer.SharedMesh;
    const Placement placement(renderer.GetTransform());
    std::vector<Vector3> world(mesh.Vertices.size());
    for (size_t i = 0; i < world.size(); ++i) {
        world[i] = placement(mesh.Vertices[i]);
    }
    const Color base = renderer.Color;
    for (size_t t = 0; t + 2 < mesh.Triangles.size(); t += 3) {
        const Vector3 a = world[mesh.Triangles[t]];
        const Vector3 b = world[mesh.Triangles[t + 1]];
        const Vector3 c = world[mesh.Triangles[t + 2]];
        // Clockwise seen from the front: this normal faces the viewer of a front face.
        Vector3 normal = Vector3::Cross(b - a, c - a);
        const float length = normal.Magnitude();
        if (length < 1e-12f || Vector3::Dot(normal, projection.CameraPosition() - a) <= 0) {
            continue;
        }
        normal = normal / length;
        const Vector3 va = projection.ToView(a);
        const Vector3 vb = projection.ToView(b);
        const Vector3 vc = projection.ToView(c);
        // A triangle reaching behind the near plane is left out whole: the camera stays outside
        // the scene's models, so none is ever cut in half in view.
        if (!projection.Visible(va) || !projection.Visible(vb) || !projection.Visible(vc)) {
            continue;
        }
        const float light = Ambient + (1 - Ambient) * std::max(0.0f, Vector3::Dot(normal, projection.TowardLight()));
        out.push_back({{projection.ToScreen(va), projection.ToScreen(vb), projection.ToScreen(vc)},
                       {Byte(base.r * light), Byte(base.g * light), Byte(base.b * light), Byte(base.a)},
                       (va.z + vb.z + vc.z) / 3});
    }
}

// Sparks thrown out from the system's place, slowing and fading over its duration.
void AddParticles(const ParticleSystem& system, const Projection& projection, std::vector<SceneTriangle>& out) {
    constexpr int Sparks = 48;
    const float duration = std::max(system.Duration(), 1e-3f);
    const float progress = std::clamp(system.Time() / duration, 0.0f, 1.0f);
    const float reach = 1.6f * (1 - (1 - progress) * (1 - progress));
    const float fade = 1 - progress;
    const Vector3 origin = system.GetTransform().Position();
    for (int i = 0; i < Sparks; ++i) {
        // Even directions over the upper half-sphere.
        const float up = 0.15f + 0.85f * (static_cast<float>(i) + 0.5f) / Sparks;
        const float around = static_cast<float>(i) * 2.39996323f;
        const float side = std::sqrt(1 - up * up);
        const Vector3 direction(side * std::cos(around), up, side * std::sin(around));
        const Vector3 view = projection.ToView(origin + direction * reach * (0.6f + 0.4f * ((i * 7) % 5) / 4.0f));
        if (!projection.Visible(view)) {
            continue;
        }
        const SDL_FPoint centre = projection.ToScreen(view);
        const float half = std::max(1.5f, 0.05f * projection.PixelsPerUnit(view.z) * (0.5f + fade));
        const SDL_Color color{255, static_cast<Uint8>(160 + (i % 3) * 40), 60, Byte(fade)};
        const SDL_FPoint p0{centre.x - half, centre.y}, p1{centre.x, centre.y - half}, p2{centre.x + half, centre.y},
            p3{centre.x, centre.y + half};
        out.push_back({{p0, p1, p2}, color, view.z - 0.01f});
        out.push_back({{p0, p2, p3}, color, view.z - 0.01f});
    }
}

}  // namespace

int CameraViewOf(const Scene& scene, const Ui::RawImage& image, int screenHeight, std::vector<SDL_Vertex>& vertices) {
    if (image.TextureName.empty()) {
        return 0;
    }
    std::vector<const Camera*> cameras;
    std::vector<const MeshRenderer*> meshes;
    std::vector<const ParticleSystem*> particles;
    for (const auto& root : scene.Roots()) {
        Collect(*root, cameras, meshes, particles);
    }
    const Camera* camera = nullptr;
    for (const Camera* candidate : cameras) {
        if (!candidate->Orthographic && candidate->TargetTexture == image.TextureName &&
            (camera == nullptr || candidate->Depth < camera->Depth)) {
            camera = candidate;
        }
    }
    const Rect screen = image.ScreenRect();
    if (camera == nullptr || screen.width <= 0 || screen.height <= 0) {
        return 0;
    }
    const Projection projection(*camera, screen, screenHeight);
    std::vector<SceneTriangle> triangles;
    for (const MeshRenderer* mesh : meshes) {
        AddMesh(*mesh, projection, triangles);
    }
    for (const ParticleSystem* system : particles) {
        AddParticles(*system, projection, triangles);
    }
    // Far to near, so nearer faces paint over farther ones.
    std::stable_sort(triangles.begin(), triangles.end(),
                     [](const SceneTriangle& a, const SceneTriangle& b) { return a.depth > b.depth; });
    const float alpha = std::clamp(image.EffectiveAlpha(), 0.0f, 1.0f);
    vertices.reserve(vertices.size() + triangles.size() * 3);
    for (const SceneTriangle& triangle : triangles) {
        SDL_Color color = triangle.color;
        color.a = static_cast<Uint8>(std::lround(color.a * alpha));
        for (const SDL_FPoint& point : triangle.points) {
            SDL_Vertex vertex{};
            vertex.position = point;
            vertex.color = color;
            vertices.push_back(vertex);
        }
    }
    return static_cast<int>(triangles.size());
}

}  // namespace Platform::Presentation
