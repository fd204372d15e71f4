#pragma once

#include "platform/engine/scene.h"
#include "support/frame_fixture.h"

namespace Testing {

// A frame fixture with a running scene installed: RunFrames drives Update, LateUpdate and the
// end-of-frame destructions.
class SceneFixture : public FrameFixture {
protected:
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
};

}  // namespace Testing
