/*
 * Shows a full-screen advert built from scene objects, counts its length down and reports once
 * whether it was watched to the end. Open builds the tree and puts the AdvertScreen component on
 * its root. Update then handles the Escape key and refreshes the texts, while the close button
 * calls PressClose. Both ways out lead to End, which destroys the tree before it calls the
 * caller's callback.
 */
#include "platform/sdk/ads/advert_screen.h"

#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/clock.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/selectable.h"

namespace Platform::Sdk::Ads {

namespace {

// An advert covers the whole application, whatever the application lays over its own screens (its
// developer tools draw above the game's topmost order, 32767).
constexpr int TopOrder = 50000;

// Both anchors are the same point, so size is the real size and position is the offset of the
// object's centre from that point. With anchor {1, 1}, position {-170, -110} and size {260, 110},
// the right edge lies 170 - 130 = 40 units inside the parent's.
Ref<SceneObject> Child(const std::string& name, const Ref<SceneObject>& parent, Vector2 anchor, Vector2 position,
                       Vector2 size) {
    Ref<SceneObject> object = SceneObject::CreateWithRect(name, parent->TransformRef());
    auto& rect = static_cast<RectTransform&>(object->GetTransform());
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

// Anchors at opposite corners with a zero size delta make the object cover its parent, whatever
// the parent's size.
Ref<SceneObject> Stretched(const std::string& name, const Ref<SceneObject>& parent) {
    Ref<SceneObject> object = SceneObject::CreateWithRect(name, parent->TransformRef());
    auto& rect = static_cast<RectTransform&>(object->GetTransform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    return object;
}

// Pass false for decoration, so that a touch goes through it to whatever lies beneath.
Ref<Ui::Image> Fill(const Ref<SceneObject>& object, Color color, bool blocksInput) {
    Ref<Ui::Image> image = object->AddComponent<Ui::Image>();
    image->Color = color;
    image->SetRaycastTarget(blocksInput);
    return image;
}

// A label takes no touches, otherwise the text on the close button would catch the press meant for
// the button.
Ref<Ui::RichText> Label(const Ref<SceneObject>& object, const std::string& text, float size,
                        Color color = Color::White()) {
    Ref<Ui::RichText> label = object->AddComponent<Ui::RichText>();
    label->SetText(text);
    label->FontSize = size;
    label->Alignment = Ui::TextAlignment::Center;
    label->Color = color;
    label->SetRaycastTarget(false);
    return label;
}

// Monotonic time, so changing the device's clock neither shortens nor prolongs the advert.
TimeSpan Now() { return Clock::Current().Monotonic(); }

}  // namespace

// Returns the root of the new tree. onEnd may be empty; a length of zero or less lets the advert
// be closed at once.
Ref<SceneObject> AdvertScreen::Open(const std::string& title, bool rewarded, TimeSpan length,
                                    std::function<void(bool watched)> onEnd) {
    // With no application running, a portrait size stands in so that the screen can still be
    // built.
    const bool hasApplication = Application::HasCurrent();
    const int width = hasApplication ? Application::Current().ScreenWidth() : 1080;
    const int height = hasApplication ? Application::Current().ScreenHeight() : 1920;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);

    Ref<SceneObject> root = SceneObject::CreateWithRect(ObjectName);
    Ref<Ui::Canvas> canvas = root->AddComponent<Ui::Canvas>();
    canvas->SetSortingLayerName(Ui::SortingLayer::HighestName);
    canvas->SetSortingOrder(TopOrder);
    canvas->FitToScreen(width, height);
    root->AddComponent<Ui::GraphicRaycaster>();

    // The backdrop catches every touch, so nothing of the game underneath reacts while it shows.
    Fill(Stretched("Backdrop", root), Color(0.05f, 0.06f, 0.10f, 1), true);

    // Sizes here are shares of the screen: at 1080 x 1920 the panel is 928.8 x 998.4, its centre
    // 38.4 above the middle.
    Ref<SceneObject> video = Child("Video", root, {0.5f, 0.5f}, {0, h * 0.02f}, {w * 0.86f, h * 0.52f});
    Fill(video, Color(0.16f, 0.38f, 0.74f, 1), false);
    // The band is a child of the video panel, so its offset counts from the panel's centre and not
    // from the screen's.
    Ref<SceneObject> band = Child("Band", video, {0.5f, 0.5f}, {0, -h * 0.13f}, {w * 0.86f, h * 0.12f});
    Fill(band, Color(0.96f, 0.72f, 0.20f, 1), false);
    Label(Child("Title", video, {0.5f, 0.5f}, {0, h * 0.10f}, {w * 0.8f, 140}), title, 76);
    Label(Child("Tagline", video, {0.5f, 0.5f}, {0, -h * 0.01f}, {w * 0.8f, 90}), "Merge more, wait less!", 52);
    Label(Child("Network", band, {0.5f, 0.5f}, {0, 0}, {w * 0.8f, 80}), "Korvel Test Network", 44,
          Color(0.10f, 0.10f, 0.14f, 1));

    Ref<SceneObject> badge = Child("AdBadge", root, {0, 1}, {110, -110}, {120, 70});
    Fill(badge, Color(0.96f, 0.72f, 0.20f, 1), false);
    Label(Child("AdBadgeText", badge, {0.5f, 0.5f}, {0, 0}, {120, 70}), "Ad", 40, Color(0.10f, 0.10f, 0.14f, 1));

    Ref<AdvertScreen> screen = root->AddComponent<AdvertScreen>();
    screen->rewarded_ = rewarded;
    screen->openedAt_ = Now();
    screen->length_ = length;
    screen->onEnd_ = std::move(onEnd);
    // The countdown overlaps the close button in the same corner; Refresh shows only one of them
    // at a time.
    screen->countdown_ =
        Label(Child("Countdown", root, {1, 1}, {-230, -110}, {400, 90}), "", 48, Color(0.85f, 0.87f, 0.92f, 1));

    Ref<SceneObject> close = Child(CloseButtonName, root, {1, 1}, {-170, -110}, {260, 110});
    Fill(close, Color(0.92f, 0.93f, 0.96f, 1), true);
    Label(Child("CloseText", close, {0.5f, 0.5f}, {0, 0}, {260, 110}), "Close  X", 46, Color(0.10f, 0.10f, 0.14f, 1));
    // A plain pointer is enough for the listener: the button sits under the root that carries the
    // screen, and End destroys them together.
    AdvertScreen* self = screen.Get();
    close->AddComponent<Ui::Button>()->OnClick.AddListener([self] { self->PressClose(); });
    screen->closeButton_ = close;

    screen->footer_ = Label(Child("Footer", root, {0.5f, 0}, {0, h * 0.12f}, {w * 0.9f, 90}), "", 46,
                            Color(0.85f, 0.87f, 0.92f, 1));
    // Must come after countdown_, closeButton_ and footer_ are set, since Refresh uses all three.
    screen->Refresh();
    return root;
}

// Rounds up, so 4.2 seconds left shows as 5 and 0 appears only once the whole length has passed.
// Rounding down would bring up the close button almost a second early.
int AdvertScreen::SecondsLeft() const {
    const TimeSpan left = length_ - (Now() - openedAt_);
    if (left.Ticks <= 0) {
        return 0;
    }
    return static_cast<int>(std::ceil(static_cast<double>(left.Ticks) / TimeSpan::TicksPerSecond));
}

void AdvertScreen::PressClose() {
    if (CanClose()) {
        End(true);
    }
}

// Unlike the close button, going back is never ignored: before the end it closes the advert and
// reports it as not watched.
void AdvertScreen::PressBack() {
    if (CanClose()) {
        End(true);
    } else {
        End(false);
    }
}

void AdvertScreen::Update() {
    // An update that still arrives after End must not touch the destroyed objects.
    if (ended_) {
        return;
    }
    if (Input::Current().GetKeyDown(KeyCode::Escape)) {
        PressBack();
        // Either branch of PressBack ends the screen, so there is nothing left to refresh.
        return;
    }
    Refresh();
}

// Does its work only when the whole second changes, which spares setting the same texts on every
// frame.
void AdvertScreen::Refresh() {
    const int seconds = SecondsLeft();
    if (seconds == shownSeconds_) {
        return;
    }
    shownSeconds_ = seconds;
    if (seconds > 0) {
        countdown_->SetText((rewarded_ ? "Reward in " : "Close in ") + std::to_string(seconds));
    }
    // The countdown hides in the same step that shows the close button, so its text needs no
    // version for zero.
    countdown_->GetSceneObject().SetActive(seconds > 0);
    closeButton_->SetActive(seconds == 0);
    if (rewarded_) {
        footer_->SetText(seconds > 0 ? "Watch to the end to earn your reward" : "Reward earned!");
    } else {
        footer_->SetText(seconds > 0 ? "The game goes on after the advert" : "Thanks for watching");
    }
}

void AdvertScreen::End(bool watched) {
    if (ended_) {
        return;
    }
    // Set before anything else, so a second call, even one made from the callback, does nothing
    // and onEnd runs at most once.
    ended_ = true;
    // Moved to a local because the member belongs to the component being destroyed. It is called
    // last, when this screen is already on its way out, so the callback must not count on it.
    auto onEnd = std::move(onEnd_);
    Destroy(SceneObjectRef());
    if (onEnd) {
        onEnd(watched);
    }
}

}  // namespace Platform::Sdk::Ads
