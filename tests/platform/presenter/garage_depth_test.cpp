// The garage as the presenter draws it, pixel by pixel against a reference of the same meshes and
// camera made here by casting a ray through every pixel centre: what each pixel shows must agree,
// except where the reference itself changes within a pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <vector>

#include "meta/menu_prefab_components.h"
#include "platform/engine/built_in_resources.h"
#include "platform/engine/camera.h"
#include "platform/engine/mesh.h"
#include "platform/engine/prefab_reader.h"
#include "platform/presenter/presenter.h"
#include "support/ui_fixture.h"
#include "windows/garage_world_controller.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;
namespace Presentation = Platform::Presentation;

constexpr int Width = 360;
constexpr int Height = 640;

// The pieces told apart, each drawn for this test in a colour of its own hue: the light scales a
// colour but keeps the ratios of its channels.
struct Piece {
    const char* object;
    Platform::Color color;
};
const Piece Pieces[] = {
    {"Floor", {1, 0, 0, 1}},      {"Walls", {0, 1, 0, 1}},      {"BayLines", {0, 0, 1, 1}},
    {"Furniture", {1, 1, 1, 1}},  {"Body", {1, 1, 0, 1}},       {"Cabin", {1, 0.5f, 0, 1}},
    {"Trim", {0, 1, 1, 1}},       {"Tyres", {1, 0, 1, 1}},      {"Rims", {0.5f, 0, 1, 1}},
    {"Stands", {0, 0.5f, 1, 1}},  {"Glass", {0.5f, 1, 0, 1}},   {"Lights", {1, 0.5f, 0.5f, 1}},
};
constexpr int Nothing = -1;
constexpr int Unknown = -2;

const char* NameOf(int piece) {
    return piece == Nothing ? "nothing" : piece == Unknown ? "an unknown colour" : Pieces[piece].object;
}

// Which piece a drawn ARGB pixel shows.
int PieceOf(std::uint32_t argb) {
    const int c[3] = {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                      static_cast<int>(argb & 0xFF)};
    const int top = std::max({c[0], c[1], c[2]});
    if (top < 16) {
        return Nothing;
    }
    float ratio[3];
    for (int i = 0; i < 3; ++i) {
        ratio[i] = std::round(static_cast<float>(c[i]) / static_cast<float>(top) * 2) / 2;
    }
    for (int p = 0; p < static_cast<int>(std::size(Pieces)); ++p) {
        const Platform::Color& k = Pieces[p].color;
        if (ratio[0] == k.r && ratio[1] == k.g && ratio[2] == k.b) {
            return p;
        }
    }
    return Unknown;
}

struct Vec {
    double x, y, z;
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator*(double s) const { return {x * s, y * s, z * s}; }
};
double Dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec ToVec(Platform::Vector3 v) {
    return {v.x, v.y, v.z};
}

struct WorldTriangle {
    Vec a, b, c;
    int piece;
};

// A pinhole camera of the engine's kind: looking along its +z, y up, the field of view vertical,
// the picture spanning the whole screen.
struct Eye {
    Vec position, right, up, forward;
    double tanHalf, aspect, near, far;

    explicit Eye(const Platform::Camera& camera) {
        const Platform::Transform& t = camera.GetTransform();
        position = ToVec(t.Position());
        right = ToVec(t.Rotation() * Platform::Vector3(1, 0, 0));
        up = ToVec(t.Rotation() * Platform::Vector3(0, 1, 0));
        forward = ToVec(t.Rotation() * Platform::Vector3(0, 0, 1));
        tanHalf = std::tan(camera.FieldOfView * 3.14159265358979 / 360);
        aspect = static_cast<double>(Width) / Height;
        near = camera.NearClipPlane;
        far = camera.FarClipPlane;
    }
    // Through the centre of a pixel (SDL rows); one unit along the view axis.
    Vec Ray(int column, int row) const {
        const double u = ((column + 0.5) / Width * 2 - 1) * tanHalf * aspect;
        const double v = (1 - (row + 0.5) / Height * 2) * tanHalf;
        return forward + right * u + up * v;
    }
    // Where a point in front of the camera lands on screen, in pixels.
    std::array<double, 2> Project(const Vec& p) const {
        const Vec d = p - position;
        const double z = Dot(d, forward);
        return {(Dot(d, right) / z / tanHalf / aspect + 1) / 2 * Width, (1 - Dot(d, up) / z / tanHalf) / 2 * Height};
    }
    double Depth(const Vec& p) const { return Dot(p - position, forward); }
};

// What each pixel shows in the reference: the nearest front face along its ray between the clip
// planes, a face being front where its corners run clockwise seen from the camera.
std::vector<int> Reference(const std::vector<WorldTriangle>& all, const Eye& eye) {
    constexpr int Tile = 16;
    const int columns = (Width + Tile - 1) / Tile;
    const int rows = (Height + Tile - 1) / Tile;
    std::vector<std::vector<const WorldTriangle*>> tiles(static_cast<size_t>(columns * rows));
    for (const WorldTriangle& t : all) {
        if (Dot(Cross(t.b - t.a, t.c - t.a), eye.position - t.a) <= 0) {
            continue;
        }
        // The tiles under the part in front of the near plane.
        std::vector<Vec> front;
        const Vec* corners[3] = {&t.a, &t.b, &t.c};
        for (int i = 0; i < 3; ++i) {
            const Vec& p = *corners[i];
            const Vec& q = *corners[(i + 1) % 3];
            const double dp = eye.Depth(p) - eye.near;
            const double dq = eye.Depth(q) - eye.near;
            if (dp >= 0) {
                front.push_back(p);
            }
            if ((dp >= 0) != (dq >= 0)) {
                front.push_back(p + (q - p) * (dp / (dp - dq)));
            }
        }
        if (front.empty()) {
            continue;
        }
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (const Vec& p : front) {
            // Points on the near plane itself land a little in front of it.
            const auto s = eye.Project(p + eye.forward * 1e-6);
            x0 = std::min(x0, s[0]);
            x1 = std::max(x1, s[0]);
            y0 = std::min(y0, s[1]);
            y1 = std::max(y1, s[1]);
        }
        const int c0 = std::max(0, static_cast<int>(std::floor(std::max(-1e6, x0 - 1) / Tile)));
        const int c1 = std::min(columns - 1, static_cast<int>(std::floor(std::min(1e6, x1 + 1) / Tile)));
        const int r0 = std::max(0, static_cast<int>(std::floor(std::max(-1e6, y0 - 1) / Tile)));
        const int r1 = std::min(rows - 1, static_cast<int>(std::floor(std::min(1e6, y1 + 1) / Tile)));
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                tiles[static_cast<size_t>(r * columns + c)].push_back(&t);
            }
        }
    }
    std::vector<int> shown(static_cast<size_t>(Width * Height), Nothing);
    for (int row = 0; row < Height; ++row) {
        for (int column = 0; column < Width; ++column) {
            const Vec ray = eye.Ray(column, row);
            double nearest = eye.far;
            for (const WorldTriangle* t : tiles[static_cast<size_t>(row / Tile * columns + column / Tile)]) {
                // The ray's distance to the triangle's plane and where it meets it inside the corners.
                const Vec e1 = t->b - t->a, e2 = t->c - t->a;
                const Vec p = Cross(ray, e2);
                const double det = Dot(e1, p);
                if (std::fabs(det) < 1e-14) {
                    continue;
                }
                const Vec s = eye.position - t->a;
                const double u = Dot(s, p) / det;
                const Vec q = Cross(s, e1);
                const double v = Dot(ray, q) / det;
                const double depth = Dot(e2, q) / det;
                if (u < 0 || v < 0 || u + v > 1 || depth < eye.near || depth >= nearest) {
                    continue;
                }
                nearest = depth;
                shown[static_cast<size_t>(row * Width + column)] = t->piece;
            }
        }
    }
    return shown;
}

// The garage template on a small screen, shown by a raw image over the whole of it that is black
// where nothing is drawn.
class GarageScene : public Testing::UiFixture {
protected:
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, Width, Height}};
    std::shared_ptr<SceneObject> garageTemplate;
    Ref<SceneObject> garage;
    Ref<Korvel::Views::Engine::GarageWorldController> world;

    GarageScene() {
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        Ref<Platform::Ui::Canvas> canvas = MakeCanvas("Canvas");
        canvas->FitToScreen(Width, Height);
        auto view = MakeGraphic<Platform::Ui::RawImage>("View", canvas->SceneObjectRef(),
                                                        {Width / 2.0f, Height / 2.0f}, {Width, Height});
        view->TextureName = "GarageCameraRenderTexture";
        view->Color = {0, 0, 0, 1};
        std::ifstream in(Platform::AssetRoot() / "Prefabs/Garage1.json");
        std::stringstream text;
        text << in.rdbuf();
        garageTemplate = Platform::PrefabReader::Parse(text.str());
        garage = SceneObject::Instantiate(*garageTemplate);
        world = garage->GetComponent<Korvel::Views::Engine::GarageWorldController>();
        for (const auto& renderer : garage->GetComponentsInChildren<Platform::MeshRenderer>(true)) {
            const std::string name = renderer->GetSceneObject().Name();
            for (const Piece& piece : Pieces) {
                if (name == piece.object) {
                    renderer->Color = piece.color;
                }
            }
        }
        world->SetActive(true);
    }

    // The car as it stands while the quest is the active one, seen from the named position once
    // the camera's glide there has ended.
    void Look(const std::string& quest, const std::string& position) {
        world->ActivateRightCarModelFrame(quest);
        world->SetQuestCamera(true, position);
        RunFor(Platform::TimeSpan::FromMilliseconds(1500));
    }

    std::vector<WorldTriangle> Triangles() const {
        std::vector<WorldTriangle> all;
        for (const auto& renderer : garage->GetComponentsInChildren<Platform::MeshRenderer>()) {
            if (!renderer->Enabled() || !renderer->SharedMesh) {
                continue;
            }
            int piece = Unknown;
            for (int p = 0; p < static_cast<int>(std::size(Pieces)); ++p) {
                if (renderer->GetSceneObject().Name() == Pieces[p].object) {
                    piece = p;
                }
            }
            const Platform::Mesh& mesh = *renderer->SharedMesh;
            const Platform::Transform& place = renderer->GetTransform();
            for (size_t i = 0; i + 2 < mesh.Triangles.size(); i += 3) {
                all.push_back({ToVec(place.TransformPoint(mesh.Vertices[mesh.Triangles[i]])),
                               ToVec(place.TransformPoint(mesh.Vertices[mesh.Triangles[i + 1]])),
                               ToVec(place.TransformPoint(mesh.Vertices[mesh.Triangles[i + 2]])), piece});
            }
        }
        return all;
    }

    std::vector<int> Drawn() {
        presenter.Draw(scene);
        std::vector<std::uint32_t> pixels(static_cast<size_t>(Width * Height));
        EXPECT_EQ(SDL_RenderReadPixels(presenter.Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                       Width * 4),
                  0);
        std::vector<int> shown(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            shown[i] = PieceOf(pixels[i]);
        }
        return shown;
    }

    // Pixels where the drawing shows what the reference shows nowhere within one pixel of them,
    // with the first few named.
    static int Disagreements(const std::vector<int>& drawn, const std::vector<int>& reference, std::string& report) {
        int count = 0;
        std::map<std::pair<int, int>, int> kinds;
        for (int row = 0; row < Height; ++row) {
            for (int column = 0; column < Width; ++column) {
                const int here = drawn[static_cast<size_t>(row * Width + column)];
                bool seen = false;
                for (int dy = -1; dy <= 1 && !seen; ++dy) {
                    for (int dx = -1; dx <= 1 && !seen; ++dx) {
                        const int r = std::clamp(row + dy, 0, Height - 1);
                        const int c = std::clamp(column + dx, 0, Width - 1);
                        seen = reference[static_cast<size_t>(r * Width + c)] == here;
                    }
                }
                if (!seen) {
                    ++count;
                    ++kinds[{reference[static_cast<size_t>(row * Width + column)], here}];
                }
            }
        }
        for (const auto& [kind, n] : kinds) {
            report += std::string(" ") + NameOf(kind.first) + " drawn as " + NameOf(kind.second) + ": " +
                      std::to_string(n) + ";";
        }
        return count;
    }
};

class GarageDepthTest : public GarageScene, public ::testing::WithParamInterface<const char*> {};

// Each car in the first state of its first quest (dented, on stands) and of its last (whole, with
// glass and lights).
const std::map<std::string, std::array<const char*, 2>> CarQuests = {
    {"ZavezaRodudezCoupe", {"TutorialMergeQuest1", "TutorialMergeQuest6"}},
    {"ZavezaRodudezPickup", {"MergeQuest7", "MergeQuest12"}},
    {"ZavezaRodudezRoadster", {"MergeQuest13", "MergeQuest16"}},
    {"NordlineWagon", {"MergeQuest17", "MergeQuest20"}},
    {"NordlineRally", {"MergeQuest21", "MergeQuest24"}},
};

TEST_P(GarageDepthTest, EveryCameraPositionShowsWhatIsNearestInEachPixel) {
    for (const char* quest : CarQuests.at(GetParam())) {
        for (const char* position : {"Default Front", "High Front", "Low Rear", "High Rear"}) {
            Look(quest, position);
            const std::vector<int> drawn = Drawn();
            const std::vector<int> reference = Reference(Triangles(), Eye(*world->GarageCamera));
            std::string report;
            const int wrong = Disagreements(drawn, reference, report);
            EXPECT_EQ(wrong, 0) << quest << " from " << position << ":" << report;
            int car = 0;
            for (int piece : reference) {
                car += piece >= 4 ? 1 : 0;
            }
            EXPECT_GT(car, Width * Height / 50) << quest << " from " << position << ": the car is in view";
        }
    }
}

// A corner of one piece lying on another's edge leaves a crack along that edge where the two
// are rounded apart on screen.
TEST_F(GarageScene, FloorAndWallsMeetCornerToCorner) {
    std::vector<WorldTriangle> room;
    for (const WorldTriangle& t : Triangles()) {
        if (t.piece == 0 || t.piece == 1) {
            room.push_back(t);
        }
    }
    ASSERT_GT(room.size(), 100u);
    int junctions = 0;
    std::string first;
    for (const WorldTriangle& t : room) {
        for (const WorldTriangle& other : room) {
            for (const Vec* corner : {&other.a, &other.b, &other.c}) {
                for (const auto& [from, to] : {std::pair{&t.a, &t.b}, {&t.b, &t.c}, {&t.c, &t.a}}) {
                    const Vec edge = *to - *from;
                    const double along = Dot(*corner - *from, edge) / Dot(edge, edge);
                    const Vec off = *corner - (*from + edge * along);
                    if (along > 1e-4 && along < 1 - 1e-4 && Dot(off, off) < 1e-8) {
                        ++junctions;
                        if (first.empty()) {
                            first = std::to_string(corner->x) + ", " + std::to_string(corner->y) + ", " +
                                    std::to_string(corner->z);
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(junctions, 0) << "a corner at (" << first << ") lies inside an edge of " << NameOf(0) << " or "
                            << NameOf(1);
}

// A window redraws only where its frame changed: the view must count as changed when the camera
// turns, and look as it does offscreen.
TEST_F(GarageScene, WindowShowsWhatOffscreenShowsAsTheCameraTurns) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    Presentation::Presenter window({Presentation::PresenterMode::Window, Width, Height, "Garage", false});
    world->ActivateRightCarModelFrame("TutorialMergeQuest6");
    RunFrames(2);
    for (int turn = 0; turn < 3; ++turn) {
        presenter.Draw(scene);
        window.Draw(scene);
        int differ = 0;
        int car = 0;
        for (int y = 0; y < Height; y += 3) {
            for (int x = 0; x < Width; x += 3) {
                const Platform::Color a = presenter.ReadPixel(x, y);
                differ += a == window.ReadPixel(x, y) ? 0 : 1;
                car += PieceOf(static_cast<std::uint32_t>(std::lround(a.r * 255)) << 16 |
                               static_cast<std::uint32_t>(std::lround(a.g * 255)) << 8 |
                               static_cast<std::uint32_t>(std::lround(a.b * 255))) >= 4;
            }
        }
        EXPECT_EQ(differ, 0) << "turn " << turn;
        EXPECT_GT(car, 100) << "turn " << turn;
        world->SetDragInput({{200, 300}, {160, 300}, 0, 40});
        RunFrames(2);
    }
}

// A frame like the last one reuses the camera view drawn then; the garage has no translucent
// triangles, so the comparison meets an empty list on both sides.
TEST_F(GarageScene, AnUnchangedGarageDrawsTheSameSecondFrame) {
    world->ActivateRightCarModelFrame("TutorialMergeQuest6");
    RunFrames(2);
    const std::vector<int> first = Drawn();
    RunFrames(1);
    const std::vector<int> second = Drawn();
    EXPECT_EQ(first, second);
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](int piece) { return piece >= 4; }), 1000)
        << "the car is in view";
}

INSTANTIATE_TEST_SUITE_P(Cars, GarageDepthTest,
                         ::testing::Values("ZavezaRodudezCoupe", "ZavezaRodudezPickup", "ZavezaRodudezRoadster",
                                           "NordlineWagon", "NordlineRally"));

}  // namespace
