/*
 * Checks the slider's value rules, the scroll rect's link between content offset and normalised
 * position, and how a root canvas is placed on the screen. The slider stands alone; the other
 * tests build scene objects with rect transforms and read back the positions that result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "support/scene_fixture.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;

TEST(Slider, ClampsRoundsAndNotifiesOnChangeOnly) {
    Platform::Ui::Slider slider;
    int notified = 0;
    slider.AddValueChangedListener([&](float) { ++notified; });
    // 2 is clamped to 1 and notifies, setting 1 again changes nothing, and NaN becomes 0 and
    // notifies, which makes two.
    slider.SetValue(2);
    EXPECT_FLOAT_EQ(slider.Value(), 1);
    slider.SetValue(1);
    slider.SetValue(NAN);
    EXPECT_FLOAT_EQ(slider.Value(), 0);
    EXPECT_EQ(notified, 2);
    slider.SetRange(0, 10);
    slider.WholeNumbers = true;
    slider.SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider.Value(), 4);
}

class ScrollRect : public Testing::SceneFixture {
protected:
    Ref<SceneObject> view = SceneObject::CreateWithRect("View");
    Ref<SceneObject> content = SceneObject::CreateWithRect("Content", view->TransformRef());
    Ref<Platform::Ui::ScrollRect> scroll = view->AddComponent<Platform::Ui::ScrollRect>();

    void SetUp() override {
        auto& viewRect = static_cast<Platform::RectTransform&>(view->GetTransform());
        viewRect.SetSizeDelta({100, 100});
        viewRect.SetPosition({50, 50, 0});
        auto& contentRect = static_cast<Platform::RectTransform&>(content->GetTransform());
        contentRect.SetSizeDelta({300, 100});
        // With its pivot on the left edge, the content at x -50 starts at the left edge of the 100
        // wide view. It is 300 wide and so can travel 200: position 0 is x -50 and position 1 is x
        // -250.
        contentRect.SetPivot({0, 0.5f});
        contentRect.SetAnchoredPosition({-50, 0});
        scroll->Content =
            Ref<Platform::RectTransform>(Platform::RefCast<Platform::RectTransform>(content->TransformRef()));
    }
};

TEST_F(ScrollRect, NormalisedPositionAndDrag) {
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(scroll->Content->AnchoredPosition().x, -250);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.5f);

    Platform::Ui::PointerEventData drag;
    drag.Position = {60, 50};
    scroll->OnBeginDrag(drag);
    drag.Position = {40, 50};
    scroll->OnDrag(drag);
    // Half way is x -150, and the pointer went from 60 to 40, so the content follows by -20.
    EXPECT_FLOAT_EQ(scroll->Content->AnchoredPosition().x, -170);
    scroll->OnEndDrag(drag);
    EXPECT_FALSE(scroll->IsDragging());
}

}  // namespace

namespace {

class Canvas : public Testing::SceneFixture {};

TEST_F(Canvas, RootCanvasCoversTheScreenInPixels) {
    Ref<SceneObject> root = SceneObject::CreateWithRect("Canvas");
    Ref<Platform::Ui::Canvas> canvas = root->AddComponent<Platform::Ui::Canvas>();
    canvas->FitToScreen(1080, 1920);
    Ref<SceneObject> corner = SceneObject::CreateWithRect("Corner", root->TransformRef());
    auto& rect = static_cast<Platform::RectTransform&>(corner->GetTransform());
    // Both anchors on the parent's upper right corner and no offset put the object exactly on that
    // corner, so its position reads as the screen size.
    rect.SetAnchorMin({1, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetAnchoredPosition({0, 0});
    EXPECT_EQ(rect.Position(), Platform::Vector3(1080, 1920, 0));
    EXPECT_TRUE(canvas->IsRootCanvas());
    Ref<Platform::Ui::Canvas> nested = corner->AddComponent<Platform::Ui::Canvas>();
    EXPECT_FALSE(nested->IsRootCanvas());
}

}  // namespace
