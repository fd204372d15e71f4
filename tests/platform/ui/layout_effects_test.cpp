/*
 * Checks how a gradient blends its colour keys and how a linear layout group places its children.
 * The layout tests give a canvas a 600 wide column, add rows whose preferred sizes drive the
 * result, and run one frame before comparing world-space edges with sums worked out by hand. The
 * vertical test then shrinks and hides a row, running a frame after each change before it measures
 * again.
 */
#include <gtest/gtest.h>

#include "platform/ui/linear_layout_group.h"
#include "platform/ui/ui_gradient.h"
#include "support/ui_fixture.h"

namespace {

using Platform::Color;
using Platform::Ref;
using Platform::SceneObject;
namespace Ui = Platform::Ui;

TEST(ColorGradient, EvaluatesBetweenAndBeyondItsKeys) {
    // The later key is listed first, so the results must not depend on listing order. At 0.25 the
    // colour is 0.75 of the red key plus 0.25 of the blue one; times outside the keys take the
    // nearest key's colour.
    const Ui::ColorGradient gradient{{{Color(0, 0, 1, 1), 1}, {Color(1, 0, 0, 1), 0}}};
    struct Case {
        float time;
        Color expected;
    };
    for (const Case& c : {Case{-1, {1, 0, 0, 1}}, Case{0, {1, 0, 0, 1}}, Case{0.25f, {0.75f, 0, 0.25f, 1}},
                          Case{1, {0, 0, 1, 1}}, Case{2, {0, 0, 1, 1}}}) {
        SCOPED_TRACE(c.time);
        const Color got = gradient.Evaluate(c.time);
        EXPECT_FLOAT_EQ(got.r, c.expected.r);
        EXPECT_FLOAT_EQ(got.b, c.expected.b);
    }
    EXPECT_FLOAT_EQ(Ui::ColorGradient{}.Evaluate(0.5f).g, 1) << "no keys is white";
}

class LinearLayoutGroupTest : public Testing::UiFixture {
protected:
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    Ref<SceneObject> column = MakeRect("Column", canvas->SceneObjectRef(), {540, 1600}, {600, 10});
    Ref<Ui::LinearLayoutGroup> group;

    LinearLayoutGroupTest() {
        // With the pivot on the top edge, FitContent can change the height while the top stays at
        // y 1600, which the tests measure down from.
        dynamic_cast<Platform::RectTransform&>(column->GetTransform()).SetPivot({0.5f, 1});
        group = column->AddComponent<Ui::LinearLayoutGroup>();
        group->Spacing = 10;
        group->Padding.Top = 20;
        group->FitContent = true;
    }
    Ref<Ui::LayoutElement> Row(const std::string& name, float height) {
        Ref<SceneObject> row = MakeRect(name, column, {0, 0}, {100, 50});
        Ref<Ui::LayoutElement> element = row->AddComponent<Ui::LayoutElement>();
        element->PreferredHeight = height;
        return element;
    }
    static Platform::Rect WorldRect(const Ref<Ui::LayoutElement>& element) {
        Platform::Vector3 corners[4];
        dynamic_cast<const Platform::RectTransform&>(element->GetTransform()).GetWorldCorners(corners);
        // Corners 0 and 2 are diagonal opposites, lowest and highest in x and y, so their
        // difference is the size.
        return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    }
};

// Rows stack down from the padding at their preferred heights; a row that shrinks or hides moves the
// rows below it up, and the column fits what it holds.
TEST_F(LinearLayoutGroupTest, RowsFollowThePreferredHeightsOfThoseAbove) {
    Ref<Ui::LayoutElement> first = Row("First", 300);
    Ref<Ui::LayoutElement> second = Row("Second", 200);
    RunFrames(1);
    const float top = 1600;
    EXPECT_FLOAT_EQ(WorldRect(first).YMax(), top - 20);
    EXPECT_FLOAT_EQ(WorldRect(first).height, 300);
    EXPECT_FLOAT_EQ(WorldRect(second).YMax(), top - 20 - 300 - 10);
    // 20 padding + 300 + 10 spacing + 200 = 530, replacing the starting height of 10.
    EXPECT_FLOAT_EQ(dynamic_cast<Platform::RectTransform&>(column->GetTransform()).GetRect().height, 530);

    first->PreferredHeight = 120;
    RunFrames(1);
    EXPECT_FLOAT_EQ(WorldRect(second).YMax(), top - 20 - 120 - 10);

    first->GetSceneObject().SetActive(false);
    RunFrames(1);
    EXPECT_FLOAT_EQ(WorldRect(second).YMax(), top - 20);
    // A hidden row takes its spacing with it: 20 + 200 = 220.
    EXPECT_FLOAT_EQ(dynamic_cast<Platform::RectTransform&>(column->GetTransform()).GetRect().height, 220);
    EXPECT_FLOAT_EQ(WorldRect(second).Center().x, 540) << "centred across";
}

// Across a horizontal group the preferred widths lay the cells side by side.
TEST_F(LinearLayoutGroupTest, HorizontalCellsTakeTheirPreferredWidths) {
    group->LayoutAxis = Ui::LinearLayoutGroup::Axis::Horizontal;
    group->FitContent = false;
    group->Padding = {};
    Ref<Ui::LayoutElement> a = Row("A", -1);
    Ref<Ui::LayoutElement> b = Row("B", -1);
    a->PreferredWidth = 150;
    b->PreferredWidth = 250;
    RunFrames(1);
    // The group is 600 wide and centred on x 540, so with its padding cleared the first cell
    // starts at 540 - 300 = 240.
    EXPECT_FLOAT_EQ(WorldRect(a).XMin(), 240);
    EXPECT_FLOAT_EQ(WorldRect(a).width, 150);
    EXPECT_FLOAT_EQ(WorldRect(b).XMin(), 240 + 150 + 10);
    EXPECT_FLOAT_EQ(WorldRect(b).width, 250);
}

}  // namespace
