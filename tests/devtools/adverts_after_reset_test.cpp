#include <gtest/gtest.h>

#include <functional>

#include "app/game_instance.h"
#include "game_bench.h"
#include "monetization/i_ad_service.h"
#include "platform/sdk/ads/advert_screen.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "platform/sdk/backend/backend_sdk.h"

namespace {

using Korvel::Services::GameInstance;
using Platform::Sdk::Ads::MediationSdk;

// A running game replaced by a new game instance in the same process: the SDKs stay as they were,
// and the new instance's adverts must work as the first one's did.
class AdvertsAfterResetTest : public Testing::GameBench {
protected:
    // Runs frames until a game instance other than `old` has initialised.
    std::shared_ptr<GameInstance> NewInstanceAfter(const std::shared_ptr<GameInstance>& old) {
        for (int frame = 0; frame < 3000; ++frame) {
            Frame();
            const auto current = Instance();
            if (current && current != old && current->InitializationTaskSource.GetTask().IsCompleted()) {
                Frames(10);
                return current;
            }
        }
        return nullptr;
    }
    void OpenDebugWindow() {
        driver.KeyDown(Platform::KeyCode::D);
        driver.KeyUp(Platform::KeyCode::D);
        Frames(10);
    }
    // The player asks the debug window for a rewarded advert: the advert screen comes up.
    bool RewardedAdvertComesUp() {
        Frames(120);  // the first adverts load
        OpenDebugWindow();
        if (!host.Controller() || !host.Controller()->IsShown()) {
            ADD_FAILURE() << "no debug window";
            return false;
        }
        driver.TapOn("ShowRewardedAdButton");
        Frames(10);
        return MediationSdk::Current().ScreenOnShow() != nullptr;
    }
    // Watches the advert to its end and closes it, as the player does.
    void CloseAdvert() {
        Frames(400);
        driver.TapOn(Platform::Sdk::Ads::AdvertScreen::CloseButtonName);
        Frames(30);
        EXPECT_EQ(MediationSdk::Current().ScreenOnShow(), nullptr);
    }
    static void RestartFromTheDebugWindow(AdvertsAfterResetTest& t) {
        t.OpenDebugWindow();
        t.driver.TapOn("GameResetButton");
    }
    // The player comes back to the game after the backend ended the session.
    static void RefocusWithAnExpiredSession(AdvertsAfterResetTest& t) {
        t.game.Backend()->ExpireSessions(Platform::Sdk::Backend::StaticPlayer().PlayFabId);
        t.application.SetFocus(false, &t.game.GetScene());
        t.Frames(2);
        t.application.SetFocus(true, &t.game.GetScene());
    }
    bool AdvertsDisabled(const std::shared_ptr<GameInstance>& instance) {
        return instance->ActiveEnvironment->Resolve<Korvel::Services::IAdService>()->IsDisabled();
    }
};

TEST_F(AdvertsAfterResetTest, TheNewInstancesAdvertsLoadAndShowAfterEveryKindOfReset) {
    struct Case {
        const char* what;
        void (*reset)(AdvertsAfterResetTest&);
    };
    const Case cases[] = {
        {"the debug window's restart", &AdvertsAfterResetTest::RestartFromTheDebugWindow},
        {"a session found expired on refocus", &AdvertsAfterResetTest::RefocusWithAnExpiredSession},
    };
    ASSERT_TRUE(Boot());
    ASSERT_FALSE(AdvertsDisabled(Instance()));
    ASSERT_TRUE(RewardedAdvertComesUp()) << "the first instance shows adverts";
    CloseAdvert();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames(30);
        const auto old = Instance();
        c.reset(*this);
        const auto replaced = NewInstanceAfter(old);
        ASSERT_NE(replaced, nullptr) << "a new instance started";
        EXPECT_FALSE(AdvertsDisabled(replaced));
        EXPECT_TRUE(RewardedAdvertComesUp());
        CloseAdvert();
    }
}

}  // namespace
