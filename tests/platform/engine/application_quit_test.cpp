/*
 * Exercises the quit negotiation: handlers are asked in turn, one refusal stops the round, and
 * agreement leaves the request flag set. The fixture builds a fresh application over a preference
 * store in a temporary folder. Counters inside the handlers show who was asked, and a captured log
 * shows what became of an exception.
 */
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

class ApplicationQuit : public Testing::FrameFixture {
protected:
    // Members are built in this order and destroyed in reverse: the store needs the folder's path,
    // and the application needs the store.
    Testing::TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    Platform::Application application{{}, preferences, scheduler};
};

struct Handler {
    bool answer = true;
    int asked = 0;
    bool Ask() {
        ++asked;
        return answer;
    }
};

TEST_F(ApplicationQuit, HandlersAreAskedInOrderUntilOneObjectsAndCanBeRemoved) {
    Handler first;
    Handler second;
    using D = Platform::Delegate<bool()>;
    application.AddWantsToQuit(D::Bind(&first, &Handler::Ask));
    application.AddWantsToQuit(D::Bind(&second, &Handler::Ask));
    first.answer = false;
    EXPECT_FALSE(application.Quit());
    EXPECT_EQ(second.asked, 0);
    EXPECT_FALSE(application.QuitRequested());

    // A newly bound delegate finds the registered one, so removal matches on object and method.
    // After it, `first.asked` stays at 1.
    application.RemoveWantsToQuit(D::Bind(&first, &Handler::Ask));
    EXPECT_TRUE(application.Quit());
    EXPECT_EQ(first.asked, 1);
    EXPECT_EQ(second.asked, 1);
    EXPECT_TRUE(application.QuitRequested());
}

TEST_F(ApplicationQuit, AThrowingHandlerIsLoggedAndDoesNotStopTheQuit) {
    Testing::CapturingEngineLog log;
    application.AddWantsToQuit(
        []() -> bool { throw Platform::InvalidOperationException("condition failed"); });
    EXPECT_TRUE(application.Quit());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Channel, Platform::LogChannel::Error);
    EXPECT_NE(log.Lines()[0].Line.find("condition failed"), std::string::npos);
}

}  // namespace
