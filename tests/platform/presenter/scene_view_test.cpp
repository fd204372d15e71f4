/*
 * Shows a cube through a perspective camera inside a raw image, drawn by an offscreen presenter,
 * and judges the result by the number of triangles drawn and by pixels read back. Camera and image
 * are tied together only by carrying the same texture name, "Garage". The fixture builds the scene
 * once per test; a test then alters the camera, the cube or the sparks, lets frames run, has the
 * presenter draw the scene, and only then reads counts and pixels, since both describe the latest
 * drawing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/mesh.h"
#include "platform/engine/particle_system.h"
#include "platform/presenter/presenter.h"
#include "support/ui_fixture.h"

namespace {

using Platform::Color;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector3;
namespace Presentation = Platform::Presentation;

constexpr int ViewSize = 200;

// A unit cube, wound outward as the generator winds its pieces.
std::shared_ptr<Platform::Mesh> Cube() {
    auto mesh = std::make_shared<Platform::Mesh>("Cube");
    // The nesting order fixes the vertex numbers the triangle list relies on: x varies slowest and
    // z fastest, so the corner (0.5, -0.5, 0.5) is number 4 + 0 + 1 = 5. Reordering the loops
    // would scramble the faces.
    for (float x : {-0.5f, 0.5f}) {
        for (float y : {-0.5f, 0.5f}) {
            for (float z : {-0.5f, 0.5f}) {
                mesh->Vertices.emplace_back(x, y, z);
            }
        }
    }
    // Vertex index = 4x + 2y + z over the corners above.
    mesh->Triangles = {0, 1, 3, 0, 3, 2,  4, 6, 7, 4, 7, 5,  0, 4, 5, 0, 5, 1,
                       2, 3, 7, 2, 7, 6,  0, 2, 6, 0, 6, 4,  1, 5, 7, 1, 7, 3};
    return mesh;
}

// A raw image over the whole 200 x 200 screen showing the camera's texture, a red cube at the origin.
class SceneViewTest : public Testing::UiFixture {
public:
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, ViewSize, ViewSize}};
    Ref<Platform::Ui::RawImage> view;
    Ref<Platform::Camera> camera;
    Ref<SceneObject> cube;

    SceneViewTest() {
        Ref<Platform::Ui::Canvas> canvas = MakeCanvas("Canvas");
        canvas->FitToScreen(ViewSize, ViewSize);
        view = MakeGraphic<Platform::Ui::RawImage>("View", canvas->SceneObjectRef(), {100, 100}, {ViewSize, ViewSize});
        view->TextureName = "Garage";
        // Half blue marks where the camera drew nothing; the cube is pure red, so the two channels
        // tell cube and background apart.
        view->Color = {0, 0, 0.5f, 1};
        cube = SceneObject::Create("Cube");
        auto renderer = cube->AddComponent<Platform::MeshRenderer>();
        renderer->SharedMesh = Cube();
        renderer->Color = {1, 0, 0, 1};
        auto eye = SceneObject::Create("Eye");
        camera = eye->AddComponent<Platform::Camera>();
        camera->Orthographic = false;
        camera->FieldOfView = 40;
        camera->TargetTexture = "Garage";
        // From here the front face is 4.5 units away, where a 40 degree view spans about 3.3
        // units. The face thus covers some 61 of the 200 pixels, leaving the corners to the raw
        // image.
        Place({0, 0, -5});
    }
    void Place(Vector3 position) {
        // The position has to be set first, because the direction to the origin is worked out from
        // where the camera stands.
        camera->GetTransform().SetPosition(position);
        camera->GetTransform().LookAt({0, 0, 0});
    }
    Color Centre() { return presenter.ReadPixel(ViewSize / 2, ViewSize / 2); }
    void Draw() {
        RunFrames(1);
        presenter.Draw(scene);
    }
};

TEST_F(SceneViewTest, CameraDrawsTheFacesTowardItLitOverTheRawImage) {
    Draw();
    // Face on, only the front face is drawn: two triangles, shaded darker than the full colour.
    EXPECT_EQ(presenter.DrawnSceneTriangleCount(), 2);
    const Color front = Centre();
    EXPECT_GT(front.r, 0.3f);
    EXPECT_LT(front.r, 1.0f);
    EXPECT_NEAR(front.g, 0, 0.01f);
    EXPECT_NEAR(presenter.ReadPixel(5, 5).b, 0.5f, 0.01f);

    // From above and to the side three faces turn toward the camera; the top catches the light.
    Place({3, 3, -5});
    // The right, top and front faces now look toward the camera, two triangles apiece, which makes
    // the 6 expected below.
    Draw();
    EXPECT_EQ(presenter.DrawnSceneTriangleCount(), 6);
    // The middle of the top face is projected about 19 pixels above the screen centre, so a pixel
    // 20 up lies on that face.
    EXPECT_GT(presenter.ReadPixel(ViewSize / 2, ViewSize / 2 + 20).r, front.r);
}

TEST_F(SceneViewTest, NothingIsDrawnWithoutAnEnabledCameraOnTheTexture) {
    struct Case {
        const char* name;
        std::function<void(SceneViewTest&)> change;
    };
    // A single change per case must be enough to stop the drawing. Inside the cube the camera
    // meets only the backs of faces, which are not drawn; looking at z = -10 from z = -5 puts the
    // cube at its back.
    const Case cases[] = {
        {"camera disabled", [](SceneViewTest& t) { t.camera->SetEnabled(false); }},
        {"other texture", [](SceneViewTest& t) { t.camera->TargetTexture = "Elsewhere"; }},
        {"orthographic", [](SceneViewTest& t) { t.camera->Orthographic = true; }},
        {"camera inside the cube", [](SceneViewTest& t) { t.camera->GetTransform().SetPosition({0, 0, 0.1f}); }},
        {"cube behind the camera", [](SceneViewTest& t) { t.camera->GetTransform().LookAt({0, 0, -10}); }},
        {"model hidden", [](SceneViewTest& t) { t.cube->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SceneViewTest& self = *this;
        // The cases share one scene, so whatever the previous case changed is put back before the
        // next change is applied.
        camera->SetEnabled(true);
        camera->TargetTexture = "Garage";
        camera->Orthographic = false;
        cube->SetActive(true);
        Place({0, 0, -5});
        c.change(self);
        Draw();
        EXPECT_EQ(presenter.DrawnSceneTriangleCount(), 0) << c.name;
        // The raw image's own colour shows at the centre, where the cube would otherwise be.
        EXPECT_NEAR(Centre().b, 0.5f, 0.01f) << c.name;
        EXPECT_NEAR(Centre().r, 0, 0.01f) << c.name;
    }
}

TEST_F(SceneViewTest, PlayingParticleSystemThrowsSparksUntilItsDurationEnds) {
    auto sparks = SceneObject::Create("Sparks");
    sparks->GetTransform().SetPosition({0, 0.6f, -1});
    auto system = sparks->AddComponent<Platform::ParticleSystem>();
    system->SetDuration(1);
    Draw();
    // Before Play the system adds nothing: the 2 triangles are the cube's front face.
    EXPECT_EQ(presenter.DrawnSceneTriangleCount(), 2);
    system->Play();
    RunFor(Platform::TimeSpan::FromMilliseconds(300));
    presenter.Draw(scene);
    EXPECT_GT(presenter.DrawnSceneTriangleCount(), 20);
    // That makes 1100 ms since Play, past the one-second duration, and by then the last sparks
    // must be gone too.
    RunFor(Platform::TimeSpan::FromMilliseconds(800));
    presenter.Draw(scene);
    EXPECT_EQ(presenter.DrawnSceneTriangleCount(), 2);
}

}  // namespace
