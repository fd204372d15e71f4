#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "garage_fixture.h"

namespace {

// What the garage's camera shows a new player: the first car, dented on its stands before its
// first quest, from each of the camera positions a quest glides to, and turned by a drag.
class GarageViewsTest : public Testing::GarageScreen {
protected:
    // The 3D view at a few points across the middle of the screen, clear of the window's buttons.
    std::vector<std::array<float, 3>> Samples() {
        Platform::Presentation::Presenter presenter{
            {Platform::Presentation::PresenterMode::Offscreen, Width, Height}};
        presenter.Draw(scene);
        std::vector<std::array<float, 3>> samples;
        for (int x = 300; x <= 900; x += 100) {
            for (int y = 700; y <= 1300; y += 100) {
                const Platform::Color c = presenter.ReadPixel(x, y);
                samples.push_back({c.r, c.g, c.b});
            }
        }
        return samples;
    }
};

TEST_F(GarageViewsTest, NewPlayerSeesTheFirstCarFromEveryCameraPositionAndTurnsItByDragging) {
    Start();
    const std::pair<const char*, const char*> positions[] = {{"Default Front", "garage_default_front"},
                                                             {"High Front", "garage_high_front"},
                                                             {"High Rear", "garage_high_rear"},
                                                             {"Low Rear", "garage_low_rear"}};
    std::vector<std::vector<std::array<float, 3>>> seen;
    for (const auto& [position, file] : positions) {
        World()->SetQuestCamera(true, position);
        RunFor(Platform::TimeSpan::FromMilliseconds(1500));
        Shoot(file);
        seen.push_back(Samples());
        for (size_t i = 0; i + 1 < seen.size(); ++i) {
            EXPECT_NE(seen[i], seen.back()) << position << " shows what " << positions[i].first << " shows";
        }
    }

    // Back in the orbit, a drag across the garage turns the camera and the car with it.
    World()->SetQuestCamera(false, "");
    RunFor(Platform::TimeSpan::FromMilliseconds(3000));
    const auto before = Samples();
    const float angle = World()->ManualOrbitAngleOffset;
    driver.Drag({800, 1000}, {300, 1000});
    RunFrames(10);
    EXPECT_GT(World()->ManualOrbitAngleOffset, angle + 10);
    EXPECT_NE(Samples(), before);
    logger->ExpectNoWarningsOrErrors();
}

}  // namespace
