#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/runtime/time_span.h"
#include "platform/ui/graphic.h"

namespace Platform::Sdk::Ads {

// The full-screen advert the test network shows in a running scene: it covers and blocks the
// game, counts down the advert's length, then offers a close button. Closing after the countdown
// means watched to the end; the back key closes it before that, unwatched.
class AdvertScreen : public ComponentOf<AdvertScreen> {
public:
    static constexpr const char* ObjectName = "AdvertScreen";
    static constexpr const char* CloseButtonName = "AdvertCloseButton";

    // Builds the screen as a root canvas above everything in the current scene. `onEnd` runs once,
    // with whether the advert was watched to its end, before the screen is destroyed.
    static Ref<SceneObject> Open(const std::string& title, bool rewarded, TimeSpan length,
                                 std::function<void(bool watched)> onEnd);

    // Seconds left until the advert can be closed, rounded up; 0 once it can.
    int SecondsLeft() const;
    bool CanClose() const { return SecondsLeft() == 0; }
    // What a tap on the close button does; nothing while the countdown runs.
    void PressClose();
    // The back key's action: closes the advert unwatched while the countdown runs.
    void PressBack();

    void Update() override;

private:
    void End(bool watched);
    void Refresh();

    bool rewarded_ = false;
    TimeSpan openedAt_{};
    TimeSpan length_{};
    bool ended_ = false;
    int shownSeconds_ = -1;
    std::function<void(bool)> onEnd_;
    Ref<Ui::RichText> countdown_;
    Ref<SceneObject> closeButton_;
    Ref<Ui::RichText> footer_;
};

}  // namespace Platform::Sdk::Ads
