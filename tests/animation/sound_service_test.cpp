/*
 * Checks that a sound request starts its listeners at once without waiting for them, and that
 * sound types turn into readable names. The listeners are coroutines that write to the shared list
 * of heard sounds, so its content and order show who ran and when. Frames are run only where a
 * listener suspends; everything else happens inside the PlaySound call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/frame_scheduler.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"
#include "views/sound_service.h"

namespace {

using Korvel::Services::SoundPlayData;
using Korvel::Services::SoundService;
using Korvel::Services::SoundType;
using Platform::CancellationToken;
using Platform::Task;

class SoundServiceTest : public Testing::FrameFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    SoundService service{logger};
    std::vector<std::string> heard;
};

TEST_F(SoundServiceTest, ARequestCompletesBeforeItsListenersFinish) {
    // The slow listener holds this flag by reference across a frame, so the frame that ends it has
    // to run before the test returns.
    bool slowFinished = false;
    auto slow =
        service.SubscribeToPlaySoundRequestEvent([&](SoundPlayData data, CancellationToken) -> Task<bool> {
            // Written before the first suspension, so the entry is in the list by the time
            // PlaySound returns.
            heard.push_back("slow " + Korvel::Services::SoundTypeName(data.SoundType).Value());
            // Suspends this listener until RunFrames below; the request must not wait for it.
            co_await Platform::NextFrame();
            slowFinished = true;
            co_return true;
        });
    auto quick =
        service.SubscribeToPlaySoundRequestEvent([&](SoundPlayData data, CancellationToken) -> Task<bool> {
            // std::to_string gives 1.500000 for 1.5, and the first three characters leave 1.5.
            heard.push_back("quick " + std::to_string(data.PitchModifier).substr(0, 3));
            // One listener answers false and the other true, and the request still completes
            // successfully.
            co_return false;
        });

    Task<> request = service.PlaySound(SoundType::PopupSpawn, 1.5F, {});

    // Checked before any frame is run: the slow listener is still suspended here.
    EXPECT_TRUE(request.IsCompletedSuccessfully());
    EXPECT_EQ(heard, (std::vector<std::string>{"slow PopupSpawn", "quick 1.5"}))
        << "started in subscription order";
    EXPECT_FALSE(slowFinished);
    RunFrames(1);
    EXPECT_TRUE(slowFinished);
}

TEST_F(SoundServiceTest, WithoutListenersARequestCompletesAndNothingIsLogged) {
    EXPECT_TRUE(service.PlaySound(SoundType::ButtonClick, 1.0F, {}).IsCompletedSuccessfully());
    EXPECT_TRUE(logger->Lines().empty());
}

TEST_F(SoundServiceTest, ADisposedSubscriptionHearsNoMoreRequests) {
    auto subscription =
        service.SubscribeToPlaySoundRequestEvent([&](SoundPlayData, CancellationToken) -> Task<bool> {
            heard.push_back("heard");
            co_return true;
        });
    (void)service.PlaySound(SoundType::Merge, 1.0F, {});
    // The same request is sent before and after this call. Only the first may reach the list,
    // which makes its size 1.
    subscription->Dispose();
    (void)service.PlaySound(SoundType::Merge, 1.0F, {});
    EXPECT_EQ(heard.size(), 1U);
}

// 16 and -1 are cast from plain numbers and belong to no named member, so the name falls back to
// the decimal number, sign included.
TEST(SoundTypeName, MembersByNameAndOtherValuesByNumber) {
    const std::vector<std::pair<SoundType, std::string>> cases = {
        {SoundType::Merge, "Merge"},
        {SoundType::HolderItemSpawn, "HolderItemSpawn"},
        {SoundType::RisingTone1, "RisingTone1"},
        {SoundType::RisingTone7, "RisingTone7"},
        {static_cast<SoundType>(16), "16"},
        {static_cast<SoundType>(-1), "-1"},
    };
    for (const auto& [type, name] : cases) {
        EXPECT_EQ(Korvel::Services::SoundTypeName(type).Value(), name);
    }
}

}  // namespace
