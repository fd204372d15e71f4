/*
 * Checks view rotations, mesh parsing and prefab copying through the engine's own types. The
 * transform tests compare world axes and positions within a tolerance, because these come out of
 * float rotation maths; the parsed fields are compared exactly. The last test goes furthest:
 * prefab text is parsed, instantiated, and read back from the copy while the engine log is
 * captured.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/mesh.h"
#include "platform/engine/prefab_reader.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/runtime/exception.h"
#include "support/capturing_logger.h"
#include "support/scene_fixture.h"

namespace {

using Platform::Quaternion;
using Platform::Vector3;

// The tolerance is absolute and applies per component, which suits the unit axes and small
// coordinates used here.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Scene3dTest : public Testing::SceneFixture {};

TEST_F(Scene3dTest, LookAtPointsTheForwardAxisAtTheTargetWithUpKeptUp) {
    struct Case {
        Vector3 from, to;
    };
    const Case cases[] = {
        {{0, 0, -5}, {0, 0, 0}}, {{3, 2, 1}, {-1, 0.5f, 4}}, {{0, 1, 0}, {0, 1, -7}}, {{2, 0, 0}, {0, 0, 0}},
        // Straight down: up is parallel to the view, a right axis is chosen all the same.
        {{0, 5, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto object = Platform::SceneObject::Create("Eye");
        auto& transform = object->GetTransform();
        transform.SetPosition(c.from);
        transform.LookAt(c.to);
        // Divides by the distance, so the two points of a case must differ; looking at one's own
        // place is tested separately. For (3, 2, 1) to (-1, 0.5, 4) the difference is (-4, -1.5,
        // 3), its length about 5.22 and the direction about (-0.77, -0.29, 0.57).
        const Vector3 direction = (c.to - c.from) / (c.to - c.from).Magnitude();
        ExpectNear(transform.Forward(), direction);
        EXPECT_NEAR(Vector3::Dot(transform.Right(), transform.Forward()), 0, 1e-4f);
        // Looking straight down leaves the up axis horizontal, so its y is 0 and rounding may push
        // it just below. A level right axis rules out roll.
        EXPECT_GE(transform.Up().y, -1e-4f);
        EXPECT_NEAR(transform.Right().y, 0, 1e-4f);
    }
}

TEST_F(Scene3dTest, LookAtItsOwnPlaceAndUnderARotatedParentStayWorldCorrect) {
    auto parent = Platform::SceneObject::Create("Parent");
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent->GetTransform().SetPosition({1, 0, 0});
    auto child = Platform::SceneObject::Create("Child", parent->TransformRef());
    // Two units along local z become two along world x; added to the parent's x of 1 they give 3.
    child->GetTransform().SetLocalPosition({0, 0, 2});
    // The parent's turn sends local +z to world +x.
    ExpectNear(child->GetTransform().Position(), {3, 0, 0});
    // The target lies straight along world +z, so the child's local rotation has to cancel the
    // parent's 90 degree turn.
    child->GetTransform().LookAt({3, 0, 10});
    ExpectNear(child->GetTransform().Forward(), {0, 0, 1});

    // A zero-length view has no direction: LookAt keeps the present rotation exactly, while
    // LookRotation, which has none to keep, returns identity.
    const Quaternion before = child->GetTransform().Rotation();
    child->GetTransform().LookAt(child->GetTransform().Position());
    EXPECT_EQ(child->GetTransform().Rotation(), before);
    EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity());
}

TEST_F(Scene3dTest, MeshReadsVerticesAndTrianglesAndRefusesBrokenShapes) {
    const auto mesh = Platform::Mesh::FromJson(
        "Quad", R"({"Vertices": [[0,0,0],[0,1,0],[1,1,0],[1,0,0]], "Triangles": [0,1,2, 0,2,3]})");
    EXPECT_EQ(mesh->Vertices.size(), 4u);
    EXPECT_EQ(mesh->TriangleCount(), 2);
    // In order: an index count that is no multiple of three, an index past the only vertex, a
    // vertex with two coordinates, no vertices at all, and JSON cut short.
    for (const char* broken : {R"({"Vertices": [[0,0,0]], "Triangles": [0,0]})",
                               R"({"Vertices": [[0,0,0]], "Triangles": [0,0,1]})",
                               R"({"Vertices": [[0,0]], "Triangles": []})", R"({"Triangles": []})", "[1,2"}) {
        EXPECT_THROW(Platform::Mesh::FromJson("Broken", broken), Platform::FormatException) << broken;
    }
}

TEST_F(Scene3dTest, PrefabCameraAndMeshRendererKeepTheirFieldsInACopy) {
    // Captures from before parsing, so a line logged by either Parse or Instantiate is counted.
    Testing::CapturingEngineLog log;
    const auto prefab = Platform::PrefabReader::Parse(R"({"Name": "Garage", "Transform": {},
        "Children": [
          {"Name": "Camera", "Transform": {"LocalPosition": [0, 1, -4]}, "Components": [{"Type": "Camera",
            "Fields": {"Orthographic": false, "FieldOfView": 40, "TargetTexture": "GarageView"}}]},
          {"Name": "Missing", "Transform": {}, "Components": [{"Type": "MeshRenderer",
            "Fields": {"Mesh": "NoSuchMesh", "Color": [1, 0, 0, 1]}}]}]})");
    auto copy = Platform::SceneObject::Instantiate(*prefab);
    auto camera = copy->GetTransform().Find("Camera")->GetComponent<Platform::Camera>();
    ASSERT_TRUE(camera);
    EXPECT_FALSE(camera->Orthographic);
    EXPECT_EQ(camera->FieldOfView, 40);
    EXPECT_EQ(camera->TargetTexture, "GarageView");
    auto renderer = copy->GetTransform().Find("Missing")->GetComponent<Platform::MeshRenderer>();
    ASSERT_TRUE(renderer);
    // An unreadable mesh costs only the mesh: the component and its colour survive, and exactly
    // one line is logged across parsing and copying.
    EXPECT_EQ(renderer->SharedMesh, nullptr);
    EXPECT_EQ(renderer->Color, Platform::Color(1, 0, 0, 1));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].Line.find("NoSuchMesh.json could not be read"), std::string::npos);
}

}  // namespace
