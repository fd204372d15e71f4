#include <gtest/gtest.h>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "view_fixture.h"
#include "views/expanding_grid_layout.h"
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
    prefab->AddComponent<Platform::Ui::Canvas>()->SetOverrideSorting(true);
    prefab->AddComponent<EngineDropdownCanvasOverride>();
    Ref<SceneObject> list = SceneObject::Instantiate(*prefab);
    EXPECT_FALSE(list->GetComponent<Platform::Ui::Canvas>()->OverrideSorting());
    list->GetComponent<Platform::Ui::Canvas>()->SetOverrideSorting(true);
    list->SetActive(false);
    list->SetActive(true);
    EXPECT_FALSE(list->GetComponent<Platform::Ui::Canvas>()->OverrideSorting());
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
    EXPECT_EQ(flying.Origin(), origin);
    EXPECT_EQ(origin->Name(), "Origin");
    EXPECT_EQ(flying.NumberOfObjects(), 1);
}

}  // namespace

namespace {

using Korvel::Views::Engine::ExpandingGridLayout;

class ExpandingGridLayoutTest : public Testing::ViewFixture {
protected:
    Ref<SceneObject> MakeGrid(ExpandingGridLayout::Axis axis, ExpandingGridLayout::RatioMode mode) {
        Ref<SceneObject> object = SceneObject::CreateWithRect("Grid");
        rect = Platform::RefCast<Platform::RectTransform>(object->TransformRef());
        rect->SetSizeDelta({1000, 800});
        grid = object->AddComponent<Platform::Ui::GridLayoutGroup>();
        grid->SetPadding({20, 20, 10, 10});
        grid->SetSpacing({10, 10});
        grid->SetConstraint(Platform::Ui::GridLayoutGroup::Constraint::FixedColumnCount);
        grid->SetConstraintCount(4);
        grid->SetCellSize({50, 60});
        Ref<ExpandingGridLayout> layout = object->AddComponent<ExpandingGridLayout>();
        layout->Expand = axis;
        layout->RatioModeField = mode;
        layout->CellRatio = 1.5f;
        RunFrames(1);
        return object;
    }
    Ref<Platform::RectTransform> rect;
    Ref<Platform::Ui::GridLayoutGroup> grid;
};

TEST_F(ExpandingGridLayoutTest, CellsFillTheWidthOrHeight) {
    using Axis = ExpandingGridLayout::Axis;
    using Mode = ExpandingGridLayout::RatioMode;
    struct Case {
        Axis axis;
        Mode mode;
        Platform::Vector2 cell;
    };
    const Case cases[] = {
        {Axis::X, Mode::Fixed, {232.5f, 348.75f}},
        {Axis::X, Mode::Free, {232.5f, 60}},
        // (800 - 10 - 10 - 3 x 10) / 4 = 187.5
        {Axis::Y, Mode::Fixed, {281.25f, 187.5f}},
        {Axis::Y, Mode::Free, {50, 187.5f}},
    };
    for (const Case& c : cases) {
        MakeGrid(c.axis, c.mode);
        EXPECT_FLOAT_EQ(grid->CellSize().x, c.cell.x);
        EXPECT_FLOAT_EQ(grid->CellSize().y, c.cell.y);
    }
}

TEST_F(ExpandingGridLayoutTest, ResizingRecomputesTheCellsAtOnce) {
    MakeGrid(ExpandingGridLayout::Axis::X, ExpandingGridLayout::RatioMode::Fixed);
    rect->SetSizeDelta({540, 800});
    // (540 - 40 - 30) / 4
    EXPECT_FLOAT_EQ(grid->CellSize().x, 117.5f);
    EXPECT_FLOAT_EQ(grid->CellSize().y, 176.25f);
}

TEST_F(ExpandingGridLayoutTest, WithoutAGridNothingHappens) {
    Ref<SceneObject> object = SceneObject::CreateWithRect("Plain");
    object->AddComponent<ExpandingGridLayout>();
    EXPECT_NO_THROW(RunFrames(1));
}

}  // namespace
