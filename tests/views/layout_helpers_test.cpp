/*
 * Checks layout components by configuring a template, instantiating it and reading the state the
 * copy ends up with. Settings go on the template first, because the checks follow instantiation
 * directly with no frame run in between. The icon strings and the flying object's origin need no
 * template and are compared directly.
 */
#include <gtest/gtest.h>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "view_fixture.h"
#include "views/layout_helpers.h"

namespace {

using namespace Korvel::Views::Engine;
using Platform::Ref;
using Platform::SceneObject;

class LayoutHelpersTest : public Testing::ViewFixture {};

TEST_F(LayoutHelpersTest, SafeAreaMovesOnlyTheUpperEdge) {
    struct Case {
        bool reverse;
        Platform::Vector2 anchorMax;
        Platform::Vector2 offsetMax;
    };
    // The safe area stops 100 below the top of a 2400-high screen. Normally the upper anchor drops
    // to 2300 / 2400, about 0.958, with no offset; in reverse the anchor stays at 1 and the upper
    // offset grows to 100, past the parent's edge.
    application.SetScreenSize(1080, 2400, Platform::Rect(0, 0, 1080, 2300));
    const Case cases[] = {
        {false, {1, 2300.0f / 2400.0f}, {0, 0}},
        {true, {1, 1}, {0, 100}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<SceneObject> prefab = SceneObject::CreateTemplate("Header", true);
        auto& rect = static_cast<Platform::RectTransform&>(prefab->GetTransform());
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        prefab->AddComponent<SafeAreaSetter>()->Reverse = c.reverse;
        Ref<SceneObject> object = SceneObject::Instantiate(*prefab);
        const auto& placed = static_cast<const Platform::RectTransform&>(object->GetTransform());
        EXPECT_FLOAT_EQ(placed.AnchorMax().x, c.anchorMax.x) << c.reverse;
        EXPECT_NEAR(placed.AnchorMax().y, c.anchorMax.y, 1e-5) << c.reverse;
        EXPECT_FLOAT_EQ(placed.OffsetMax().y, c.offsetMax.y) << c.reverse;
        EXPECT_EQ(placed.AnchorMin(), (Platform::Vector2{0, 0})) << "the bottom is left alone";
        EXPECT_EQ(placed.OffsetMin(), (Platform::Vector2{0, 0}));
    }
}

TEST_F(LayoutHelpersTest, DropdownListCanvasStopsSortingOnItsOwnWhenEnabled) {
    std::shared_ptr<SceneObject> prefab = SceneObject::CreateTemplate("Dropdown List", true);
    prefab->AddComponent<Platform::Ui::Canvas>()->OverrideSorting = true;
    prefab->AddComponent<EngineDropdownCanvasOverride>();
    Ref<SceneObject> list = SceneObject::Instantiate(*prefab);
    EXPECT_FALSE(list->GetComponent<Platform::Ui::Canvas>()->OverrideSorting);
    list->GetComponent<Platform::Ui::Canvas>()->OverrideSorting = true;
    // Switching the object off and on again proves that the flag is cleared on each enable, not
    // just once at creation.
    list->SetActive(false);
    list->SetActive(true);
    EXPECT_FALSE(list->GetComponent<Platform::Ui::Canvas>()->OverrideSorting);
}

TEST(SpriteIcon, IconsAreSpriteTagsOfTheResourceIds) {
    EXPECT_EQ(SpriteIcon::GemsIcon, "<sprite name=\"QmGems\">");
    EXPECT_EQ(SpriteIcon::EnergyIcon, "<sprite name=\"QmEnergy\">");
    EXPECT_EQ(SpriteIcon::CashIcon, "<sprite name=\"QmCash\">");
}

TEST_F(LayoutHelpersTest, FlyingObjectWrapsItsOriginOnce) {
    FlyingUIObject flying;
    flying.OriginField = SceneObject::Create("Origin")->TransformRef();
    auto origin = flying.Origin();
    // Two calls must compare equal, so the wrapper made for the origin has to be kept between
    // calls.
    EXPECT_EQ(flying.Origin(), origin);
    EXPECT_EQ(origin->Name(), "Origin");
    EXPECT_EQ(flying.NumberOfObjects(), 1);
}

}  // namespace
