/*
 * Checks how scene objects are placed in their parent's space, first with plain transforms and
 * then with rectangles laid out by anchors, pivot and offsets. The tests build small parent and
 * child trees, change one side and read the other, so a setter is judged by what the world and
 * local getters report afterwards. A counting component shows which activation callbacks a change
 * of parent sends. The rectangle tests share a canvas whose size and position keep the expected
 * numbers simple, and the last test repeats parent changes while rectangles are cached.
 */
#include <gtest/gtest.h>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "support/scene_fixture.h"

namespace {

using Platform::Quaternion;
using Platform::Rect;
using Platform::RectTransform;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;

// The tolerance of 1e-3 absorbs float rounding from rotations and scales.
void ExpectVectorNear(Vector3 actual, Vector3 expected, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// The fixture takes the name Transform for itself, so a using declaration for Platform::Transform
// in this namespace would clash with it.
class Transform : public Testing::SceneFixture {};

TEST_F(Transform, WorldPlacementComposesParentRotationScaleAndPosition) {
    Ref<SceneObject> parent = SceneObject::Create("P");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    Ref<SceneObject> child = SceneObject::Create("C", parent->TransformRef());
    child->GetTransform().SetLocalPosition({0, 0, 1});

    // The local offset (0, 0, 1) is doubled by the scale, turned 90 degrees about y into (2, 0,
    // 0), then added to the parent's (10, 0, 0).
    ExpectVectorNear(child->GetTransform().Position(), {12, 0, 0});
    ExpectVectorNear(child->GetTransform().EulerAngles(), {0, 90, 0});
    ExpectVectorNear(parent->GetTransform().InverseTransformPoint(parent->GetTransform().TransformPoint({1, 2, 3})),
               {1, 2, 3});

    // The way back: (10, 4, 0) less the parent's position is (0, 4, 0), which the turn about y
    // leaves alone and the scale halves.
    child->GetTransform().SetPosition({10, 4, 0});
    ExpectVectorNear(child->GetTransform().LocalPosition(), {0, 2, 0});
}

TEST_F(Transform, SetParentKeepsWorldOrLocalPlacementAsAsked) {
    Ref<SceneObject> parent = SceneObject::Create("P");
    parent->GetTransform().SetLocalPosition({5, 5, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    for (const bool worldPositionStays : {true, false}) {
        Ref<SceneObject> child = SceneObject::Create("C");
        child->GetTransform().SetLocalPosition({1, 1, 0});
        child->GetTransform().SetParent(parent->TransformRef(), worldPositionStays);
        if (worldPositionStays) {
            // To stay at world 1 under a parent at 5 with scale 2, the local position has to
            // become (1 - 5) / 2 = -2 and the local scale 0.5.
            ExpectVectorNear(child->GetTransform().Position(), {1, 1, 0}, "world kept");
            ExpectVectorNear(child->GetTransform().LossyScale(), {1, 1, 1}, "world scale kept");
        } else {
            ExpectVectorNear(child->GetTransform().LocalPosition(), {1, 1, 0}, "local kept");
            // The local 1 is now read in the parent's space: 5 + 2 * 1 = 7 on both axes.
            ExpectVectorNear(child->GetTransform().Position(), {7, 7, 0}, "moved with the parent");
        }
        EXPECT_TRUE(child->GetTransform().Parent() == parent->TransformRef());
        // An empty reference as the parent makes the child a root again.
        child->GetTransform().SetParent({}, true);
        EXPECT_TRUE(child->GetTransform().Parent().IsNull());
        Platform::DestroyImmediate(child);
    }
}

TEST_F(Transform, SiblingOrderAndChildAccess) {
    Ref<SceneObject> parent = SceneObject::Create("P");
    Ref<SceneObject> a = SceneObject::Create("A", parent->TransformRef());
    Ref<SceneObject> b = SceneObject::Create("B", parent->TransformRef());
    Ref<SceneObject> c = SceneObject::Create("C", parent->TransformRef());
    auto names = [&] {
        std::string text;
        for (int i = 0; i < parent->GetTransform().ChildCount(); ++i) {
            text += parent->GetTransform().GetChild(i)->GetName();
        }
        return text;
    };
    EXPECT_EQ(names(), "ABC");
    c->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(names(), "CAB");
    c->GetTransform().SetAsLastSibling();
    EXPECT_EQ(names(), "ABC");
    // The index counts in the finished order: with A taken out B and C remain, and A put back at 1
    // gives BAC.
    a->GetTransform().SetSiblingIndex(1);
    EXPECT_EQ(names(), "BAC");
    EXPECT_EQ(a->GetTransform().GetSiblingIndex(), 1);
    // The three children have indices 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(parent->GetTransform().GetChild(3), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(parent->GetTransform().SetParent(a->TransformRef()), Platform::InvalidOperationException)
        << "a parent under its own child";
}

class Tracker : public Platform::ComponentOf<Tracker> {
public:
    int enables = 0;
    int disables = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

TEST_F(Transform, ReparentingUnderInactiveParentDisables) {
    Ref<SceneObject> hidden = SceneObject::Create("Hidden");
    hidden->SetActive(false);
    Ref<SceneObject> child = SceneObject::Create("C");
    // The object is active here, so adding the component already calls OnEnable once; that is why
    // the count below reaches 2.
    Ref<Tracker> tracker = child->AddComponent<Tracker>();
    child->GetTransform().SetParent(hidden->TransformRef());
    EXPECT_EQ(tracker->disables, 1);
    // The child's own active flag was never changed, so leaving the inactive parent is enough to
    // enable it again.
    child->GetTransform().SetParent({});
    EXPECT_EQ(tracker->enables, 2);
}

// A root canvas 200x100 placed so that world x/y equal screen pixels.
class RectTransformCase : public Testing::SceneFixture {
protected:
    // The order of these two members matters: canvasRect is bound through canvas, which must be
    // constructed first.
    Ref<SceneObject> canvas = SceneObject::CreateWithRect("Canvas");
    RectTransform& canvasRect = static_cast<RectTransform&>(canvas->GetTransform());

    void SetUp() override {
        canvasRect.SetSizeDelta({200, 100});
        canvasRect.SetPosition({100, 50, 0});
    }
};

TEST_F(RectTransformCase, RectFollowsAnchorsPivotSizeDeltaAndAnchoredPosition) {
    // The rect is measured from the child's own pivot, localPosition runs from the parent's pivot
    // to the child's, and worldMin is the lower-left corner in world units.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect rect;
        Vector2 localPosition;
        Vector2 worldMin;
    };
    // With stretched anchors the size delta is added to the anchored area: 200 - 20 = 180 wide, so
    // the rect starts at -90 and its world corner at 100 - 90 = 10. In the top-right corner the
    // anchor is at local (100, 50), the pivot lands on (95, 44), and the world corner is 100 + 95
    // - 30 = 165.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {50, 20},
         {0, 0},
         {-25, -10, 50, 20},
         {0, 0},
         {75, 40}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -10},
         {0, 0},
         {-90, -45, 180, 90},
         {0, 0},
         {10, 5}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {5, 6}, {0, 0, 30, 40}, {-95, -44}, {5, 6}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {30, 40},
         {-5, -6},
         {-30, -40, 30, 40},
         {95, 44},
         {165, 54}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 20}, {0, 0}, {-100, -20, 200, 20}, {0, 50}, {0, 80}},
    };
    for (const Case& c : cases) {
        Ref<SceneObject> child = SceneObject::CreateWithRect(c.name, canvas->TransformRef());
        auto& rect = static_cast<RectTransform&>(child->GetTransform());
        rect.SetAnchorMin(c.anchorMin);
        rect.SetAnchorMax(c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta(c.sizeDelta);
        rect.SetAnchoredPosition(c.anchoredPosition);
        EXPECT_EQ(rect.GetRect(), c.rect) << c.name;
        ExpectVectorNear(rect.LocalPosition(), Vector3(c.localPosition), c.name);
        Vector3 corners[4];
        rect.GetWorldCorners(corners);
        ExpectVectorNear(corners[0], Vector3(c.worldMin), std::string(c.name) + " world corner");
    }
}

TEST_F(RectTransformCase, OffsetsMoveEdgesAndFollowParentResize) {
    Ref<SceneObject> child = SceneObject::CreateWithRect("Panel", canvas->TransformRef());
    auto& rect = static_cast<RectTransform&>(child->GetTransform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetOffsetMin({10, 20});
    rect.SetOffsetMax({-30, -40});
    // The size delta is the max offset less the min: -30 - 10 = -40 and -40 - 20 = -60. The
    // anchored position is the min offset plus the pivot's share of that: 10 - 20 and 20 - 30,
    // both -10.
    EXPECT_EQ(rect.SizeDelta(), Vector2(-40, -60));
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(rect.OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(rect.OffsetMax(), Vector2(-30, -40));
    EXPECT_EQ(rect.GetRect(), Rect(-80, -20, 160, 40));

    // Offsets are distances from the anchors, so they survive the resize while the width becomes
    // 400 - 40 = 360.
    canvasRect.SetSizeDelta({400, 100});
    EXPECT_EQ(rect.GetRect().width, 360) << "a stretched child follows its parent";
    EXPECT_EQ(rect.OffsetMin(), Vector2(10, 20));

    rect.SetPosition({50, 50, 0});
    ExpectVectorNear(rect.Position(), {50, 50, 0}, "world placement through the anchors");
}

}  // namespace

namespace {

// Drawing keeps each rectangle for the pass; a change made while the pass lives must still show.
TEST_F(Transform, CachedRectanglesFollowAChangeOfAParent) {
    Ref<SceneObject> parent = SceneObject::CreateWithRect("P");
    auto& parentRect = static_cast<RectTransform&>(parent->GetTransform());
    parentRect.SetSizeDelta({200, 100});
    Ref<SceneObject> child = SceneObject::CreateWithRect("C", parent->TransformRef());
    auto& childRect = static_cast<RectTransform&>(child->GetTransform());
    childRect.SetAnchorMin({0, 0});
    childRect.SetAnchorMax({1, 1});
    // Full-stretch anchors with no size delta make the child exactly as large as its parent, so
    // its width mirrors every parent change below.
    childRect.SetSizeDelta({0, 0});

    // The scope lives to the end of the test, so the first read can fill the cache and the later
    // ones must not return that stale 200.
    const RectTransform::CacheScope cached;
    EXPECT_FLOAT_EQ(childRect.GetRect().width, 200);
    parentRect.SetSizeDelta({300, 100});
    EXPECT_FLOAT_EQ(childRect.GetRect().width, 300);
    // Moving only the max edge by 50 widens the parent from 300 to 350, through a different setter
    // than before.
    parentRect.SetOffsetMax(parentRect.OffsetMax() + Vector2{50, 0});
    EXPECT_FLOAT_EQ(childRect.GetRect().width, 350);
    // The copy is made while caching is on and keeps its local layout, so its width has to come
    // from the parent's present 350.
    Ref<SceneObject> copy = SceneObject::Instantiate(*child, parent->TransformRef(), false);
    EXPECT_FLOAT_EQ(static_cast<RectTransform&>(copy->GetTransform()).GetRect().width, 350);
}

}  // namespace
