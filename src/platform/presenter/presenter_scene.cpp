// The 3D part of the presenter: a perspective camera's view of the scene's meshes and particle
// systems, flat-shaded triangles drawn with per-pixel depth into a texture shown over the raw
// image. A CPU rasteriser rather than SDL_RenderGeometry: SDL has no depth buffer, and no order of
// whole triangles is right for long faces that reach past each other; on the CPU the pixels are
// the same with every renderer.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

std::uint32_t Argb(float r, float g, float b, float a) {
    return static_cast<std::uint32_t>(Byte(a)) << 24 | static_cast<std::uint32_t>(Byte(r)) << 16 |
           static_cast<std::uint32_t>(Byte(g)) << 8 | Byte(b);
}

struct SceneTriangle {
    RasterPoint points[3];
    std::uint32_t argb;
};

struct TranslucentTriangle {
    SceneTriangle triangle;
    // Distance along the camera's view axis: these blend far to near.
    float depth;
};

// What a view is drawn from; alike inputs draw alike pixels.
struct SceneTriangles {
    std::vector<SceneTriangle> opaque;
    std::vector<TranslucentTriangle> translucent;
    int count = 0;
    void Clear() {
        opaque.clear();
        translucent.clear();
        count = 0;
    }
    bool operator==(const SceneTriangles& other) const {
        static_assert(sizeof(SceneTriangle) == 10 * sizeof(float));
        static_assert(sizeof(TranslucentTriangle) == 11 * sizeof(float));
        // An empty vector's data() may be null, which memcmp must never be handed.
        auto same = [](const auto& a, const auto& b) {
            return a.size() == b.size() &&
                   (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
        };
        return same(opaque, other.opaque) && same(translucent, other.translucent);
    }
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
    // `origin` is the target's top-left pixel on the screen.
    Projection(const Camera& camera, const Rect& screen, int screenHeight, SDL_Point origin)
        : position_(camera.GetTransform().Position()),
          toView_(Quaternion::Inverse(camera.GetTransform().Rotation())),
          towardLight_(camera.GetTransform().Rotation() * TowardLightFromCamera),
          near_(std::max(camera.NearClipPlane, 1e-3f)),
          far_(camera.FarClipPlane),
          screen_(screen),
          screenHeight_(static_cast<float>(screenHeight)),
          origin_(origin) {
        const float fov = std::clamp(camera.FieldOfView, 1.0f, 179.0f) * std::numbers::pi_v<float> / 180.0f;
        focal_ = 1.0f / std::tan(fov / 2);
        aspect_ = screen.height > 0 ? screen.width / screen.height : 1.0f;
    }

    Vector3 CameraPosition() const { return position_; }
    Vector3 TowardLight() const { return towardLight_; }
    float Near() const { return near_; }
    float Far() const { return far_; }
    Vector3 ToView(Vector3 world) const { return toView_ * (world - position_); }
    bool Visible(Vector3 view) const { return view.z >= near_ && view.z <= far_; }
    // Target pixels (y down) of a view-space point in front of the camera, with its depth.
    RasterPoint ToTarget(Vector3 view) const {
        const float x = view.x * focal_ / aspect_ / view.z;
        const float y = view.y * focal_ / view.z;
        return {screen_.x + (x + 1) / 2 * screen_.width - static_cast<float>(origin_.x),
                screenHeight_ - (screen_.y + (y + 1) / 2 * screen_.height) - static_cast<float>(origin_.y), view.z};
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
    SDL_Point origin_;
};

// The part of a view-space triangle in front of the near plane: none, a triangle or a quad.
int ClipToNear(const Vector3 (&in)[3], float near, Vector3 (&out)[4]) {
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const Vector3& a = in[i];
        const Vector3& b = in[(i + 1) % 3];
        const bool aIn = a.z >= near;
        const bool bIn = b.z >= near;
        if (aIn) {
            out[count++] = a;
        }
        if (aIn != bIn) {
            const float t = (near - a.z) / (b.z - a.z);
            Vector3 cut = a + (b - a) * t;
            cut.z = near;
            out[count++] = cut;
        }
    }
    return count;
}

void AddMesh(const MeshRenderer& renderer, const Projection& projection, SceneTriangles& out) {
    const Mesh& mesh = *renderer.SharedMesh;
    const Placement placement(renderer.GetTransform());
    std::vector<Vector3> world(mesh.Vertices.size());
    for (size_t i = 0; i < world.size(); ++i) {
        world[i] = placement(mesh.Vertices[i]);
    }
    const Color base = renderer.Color;
    const bool translucent = base.a < 1;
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
        const Vector3 view[3] = {projection.ToView(a), projection.ToView(b), projection.ToView(c)};
        if (view[0].z > projection.Far() && view[1].z > projection.Far() && view[2].z > projection.Far()) {
            continue;
        }
        // A floor or a wall reaches behind the camera: only its part in front is drawn.
        Vector3 front[4];
        const int corners = ClipToNear(view, projection.Near(), front);
        if (corners < 3) {
            continue;
        }
        const float light = Ambient + (1 - Ambient) * std::max(0.0f, Vector3::Dot(normal, projection.TowardLight()));
        const std::uint32_t argb = Argb(base.r * light, base.g * light, base.b * light, base.a);
        ++out.count;
        for (int k = 1; k + 1 < corners; ++k) {
            const SceneTriangle triangle{
                {projection.ToTarget(front[0]), projection.ToTarget(front[k]), projection.ToTarget(front[k + 1])},
                argb};
            if (translucent) {
                out.translucent.push_back({triangle, (front[0].z + front[k].z + front[k + 1].z) / 3});
            } else {
                out.opaque.push_back(triangle);
            }
        }
    }
}

// Sparks thrown out from the system's place, slowing and fading over its duration.
void AddParticles(const ParticleSystem& system, const Projection& projection, SceneTriangles& out) {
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
        const RasterPoint centre = projection.ToTarget(view);
        const float half = std::max(1.5f, 0.05f * projection.PixelsPerUnit(view.z) * (0.5f + fade));
        const std::uint32_t argb = Argb(1, (160 + (i % 3) * 40) / 255.0f, 60 / 255.0f, fade);
        // A spark sits a little in front of its place, facing the camera.
        const float depth = std::max(projection.Near(), view.z - 0.01f);
        const RasterPoint p0{centre.x - half, centre.y, depth}, p1{centre.x, centre.y - half, depth},
            p2{centre.x + half, centre.y, depth}, p3{centre.x, centre.y + half, depth};
        out.translucent.push_back({{{p0, p1, p2}, argb}, depth});
        out.translucent.push_back({{{p0, p2, p3}, argb}, depth});
        out.count += 2;
    }
}

// The image's pixels on the SDL screen, as the presenter's clip rounds them.
SDL_Rect TargetOf(const Rect& visible, int screenWidth, int screenHeight) {
    const int x0 = std::max(0, static_cast<int>(std::lround(visible.XMin())));
    const int x1 = std::min(screenWidth, static_cast<int>(std::lround(visible.XMax())));
    const int top = std::max(0, screenHeight - static_cast<int>(std::lround(visible.YMax())));
    const int bottom = std::min(screenHeight, screenHeight - static_cast<int>(std::lround(visible.YMin())));
    return {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

}  // namespace

struct CameraViews::Target {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    float farthest = 0;
    std::uint32_t background = 0;
    SceneTriangles drawn;
    bool covered = false;
    bool used = true;
};

CameraViews::CameraViews(SDL_Renderer* renderer) : renderer_(renderer) {}

CameraViews::~CameraViews() {
    for (auto& [image, target] : targets_) {
        SDL_DestroyTexture(target.texture);
    }
}

std::optional<CameraViews::View> CameraViews::Draw(const Scene& scene, const Ui::RawImage& image, const Rect& screen,
                                                   const Rect& visible, int screenWidth, int screenHeight,
                                                   std::uint32_t background) {
    if (image.TextureName.empty() || screen.width <= 0 || screen.height <= 0) {
        return std::nullopt;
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
    const SDL_Rect placed = TargetOf(visible, screenWidth, screenHeight);
    if (camera == nullptr || placed.w <= 0 || placed.h <= 0) {
        return std::nullopt;
    }
    const Projection projection(*camera, screen, screenHeight, {placed.x, placed.y});
    SceneTriangles triangles;
    for (const MeshRenderer* mesh : meshes) {
        AddMesh(*mesh, projection, triangles);
    }
    for (const ParticleSystem* system : particles) {
        AddParticles(*system, projection, triangles);
    }
    if (triangles.count == 0) {
        return std::nullopt;
    }
    std::stable_sort(triangles.translucent.begin(), triangles.translucent.end(),
                     [](const TranslucentTriangle& a, const TranslucentTriangle& b) { return a.depth > b.depth; });

    Target& target = targets_[&image];
    target.used = true;
    View view;
    view.target = placed;
    view.triangles = triangles.count;
    const bool resized = target.texture == nullptr || target.width != placed.w || target.height != placed.h;
    if (!resized && target.farthest == projection.Far() && target.background == background &&
        target.drawn == triangles) {
        // Drawn from the same triangles: the texture already holds these pixels.
        view.texture = target.texture;
        view.covered = target.covered;
        return view;
    }
    if (resized) {
        SDL_DestroyTexture(target.texture);
        target.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, placed.w, placed.h);
        target.width = placed.w;
        target.height = placed.h;
        if (target.texture == nullptr) {
            targets_.erase(&image);
            return std::nullopt;
        }
        // Shown unscaled: every pixel as drawn.
        SDL_SetTextureScaleMode(target.texture, SDL_ScaleModeNearest);
    }
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(target.texture, nullptr, &locked, &pitch) != 0) {
        return std::nullopt;
    }
    auto* pixels = static_cast<std::uint32_t*>(locked);
    const int rowPixels = pitch / static_cast<int>(sizeof(std::uint32_t));
    rasterizer_.Begin(pixels, placed.w, placed.h, rowPixels, projection.Far(), background);
    for (const SceneTriangle& triangle : triangles.opaque) {
        rasterizer_.Opaque(triangle.points, triangle.argb);
    }
    for (const TranslucentTriangle& translucent : triangles.translucent) {
        rasterizer_.Translucent(translucent.triangle.points, translucent.triangle.argb);
    }
    const bool covered = rasterizer_.End();
    SDL_UnlockTexture(target.texture);
    target.drawn = std::move(triangles);
    target.farthest = projection.Far();
    target.background = background;
    target.covered = covered;
    view.texture = target.texture;
    view.changed = true;
    view.covered = covered;
    return view;
}

void CameraViews::EndFrame() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            SDL_DestroyTexture(it->second.texture);
            it = targets_.erase(it);
        }
    }
}

}  // namespace Platform::Presentation
