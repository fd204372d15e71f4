/*
 * Checks the components that pass application events on to registered handlers: frame updates,
 * pause, focus changes and requests to quit. Each test adds a listener component to a scene
 * object, raises an event through the fixture's application or by running frames, then compares
 * the recorded calls and the exact engine log lines. Time moves when the test runs frames, so
 * delays are checked without real waiting. The quit tests share one handler component that is
 * created before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene_object.h"
#include "view_fixture.h"
#include "views/application_listeners.h"

namespace {

using namespace Korvel::Views::Engine;
using Platform::CancellationToken;
using Platform::Ref;
using Platform::Task;
using Platform::TimeSpan;

class ApplicationListenersTest : public Testing::ViewFixture {
protected:
    // Puts the component on a new object of the given name; the focus tests rely on that name,
    // since it comes back as the message their handlers receive.
    template <typename T>
    Ref<T> Make(const std::string& name = "UIRoot") {
        return Platform::SceneObject::CreateWithRect(name)->AddComponent<T>();
    }
    std::vector<std::string> calls;
};

TEST_F(ApplicationListenersTest, UpdateHandlersRunOncePerFrameInRegistrationOrder) {
    Ref<UpdateListener> listener = Make<UpdateListener>();
    UpdateHandler a = [this](CancellationToken) { calls.push_back("a"); };
    UpdateHandler b = [this](CancellationToken) { calls.push_back("b"); };
    listener->AddListener(a);
    listener->AddListener(b);
    // Adding a handler that is already registered moves it to the end and does not double it: a,
    // b, a leaves b, a.
    listener->AddListener(a);
    RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    listener->RemoveListener(b);
    calls.clear();
    // With b removed, two frames give one call of a each.
    RunFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));
}

TEST_F(ApplicationListenersTest, UpdateHandlersGetTheLinkedViewToken) {
    Platform::CancellationTokenSource viewSource;
    // Published before the listener exists, so the view's token is already there when the handler
    // is first called.
    GameView::PublishViewCancellationToken(viewSource.Token());
    Ref<UpdateListener> listener = Make<UpdateListener>();
    CancellationToken seen;
    listener->AddListener([&seen](CancellationToken ct) { seen = ct; });
    RunFrames(1);
    EXPECT_FALSE(seen.IsCancellationRequested());
    // No frame runs after this; the token the handler kept turns cancelled by itself, which shows
    // it is linked to the view's source.
    viewSource.Cancel();
    EXPECT_TRUE(seen.IsCancellationRequested());
}

TEST_F(ApplicationListenersTest, PauseLogsOneLineOnlyWhenAHandlerListens) {
    Ref<PauseListener> listener = Make<PauseListener>();
    // Both this pause and the resume below reach a listener without handlers; the log is checked
    // in between, and the exact list at the end shows that the resume was silent too.
    application.SetPause(true, &scene);
    EXPECT_TRUE(engineLog.Lines().empty()) << "no handler, no line";
    application.SetPause(false, &scene);

    std::vector<bool> seen;
    listener->AddListener([&seen](bool paused, CancellationToken) { seen.push_back(paused); });
    application.SetPause(true, &scene);
    application.SetPause(false, &scene);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(EngineLines(Platform::LogChannel::Info),
              (std::vector<std::string>{"OnApplicationPause: \"True\"", "OnApplicationPause: \"False\""}));
}

TEST_F(ApplicationListenersTest, FocusListenersRunOnTheirOwnDirectionWithTheirId) {
    Ref<RefocusListener> refocus = Make<RefocusListener>("Refocus");
    Ref<UnfocusListener> unfocus = Make<UnfocusListener>("Unfocus");
    // One handler serves both listeners, so the recorded id alone tells which of them ran.
    auto record = [this](Platform::String message, CancellationToken) -> Task<bool> {
        calls.push_back(message.Value());
        co_return true;
    };
    refocus->AddListener(record);
    unfocus->AddListener(record);
    application.SetFocus(false, &scene);
    EXPECT_EQ(calls, (std::vector<std::string>{"Unfocus"}));
    application.SetFocus(true, &scene);
    EXPECT_EQ(calls, (std::vector<std::string>{"Unfocus", "Refocus"}));
}

// No frame runs between the focus changes, so the handler's one-second delay is still pending when
// focus returns the second time. That second run is dropped, not queued: one "run" and one
// warning.
TEST_F(ApplicationListenersTest, ARefocusWhileTheLastRunsIsRefused) {
    Ref<RefocusListener> refocus = Make<RefocusListener>("Refocus");
    refocus->AddListener([this](Platform::String, CancellationToken) -> Task<bool> {
        calls.push_back("run");
        co_await Platform::Delay(TimeSpan::FromSeconds(1));
        co_return true;
    });
    application.SetFocus(false, &scene);
    application.SetFocus(true, &scene);
    application.SetFocus(false, &scene);
    application.SetFocus(true, &scene);
    EXPECT_EQ(calls, (std::vector<std::string>{"run"}));
    EXPECT_EQ(EngineLines(Platform::LogChannel::Warning),
              (std::vector<std::string>{
                  "[InvokeListeners]: Attempting to click ButtonElement with ongoing tasks"}));
}

class QuitHandlerTest : public ApplicationListenersTest {
protected:
    // The handler has to be in the scene before a test calls Quit, or its part in the decision and
    // its log lines would be missing.
    void SetUp() override { handler = Make<ApplicationQuitHandler>(); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> lines = EngineLines(Platform::LogChannel::Info);
        return lines;
    }
    Ref<ApplicationQuitHandler> handler;
};

// Quit returns whether the application may quit now; with no condition set, the handler agrees.
TEST_F(QuitHandlerTest, WithoutAConditionTheApplicationQuitsAtOnce) {
    EXPECT_TRUE(application.Quit(&scene));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "[HandleWantsToQuit]: Application wants to quit, handling quit conditions",
                              "[HandleWantsToQuit]: Application will now quit",
                          }));
}

TEST_F(QuitHandlerTest, ARefusingConditionCancelsTheQuitAndSchedulesNothing) {
    handler->SetShouldQuit([] { return ShouldQuitInfo::DontQuit(); });
    EXPECT_FALSE(application.Quit(&scene));
    // Runs well past the call so that a quit wrongly scheduled by the refusal would show up.
    RunFor(TimeSpan::FromSeconds(3));
    EXPECT_FALSE(application.QuitRequested());
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "[HandleWantsToQuit]: Application wants to quit, handling quit conditions",
                              "[HandleWantsToQuit]: Game quitting was cancelled by a condition",
                          }));
}

// A delay turns the first request down and schedules a second one that skips the condition. The
// test stops at 1900 ms, just short of the 2000 ms delay, and again at 2100 ms, just past it.
TEST_F(QuitHandlerTest, ADelayingConditionRefusesThenQuitsTwoSecondsLaterWithoutAskingAgain) {
    int asked = 0;
    handler->SetShouldQuit([&asked] {
        ++asked;
        return ShouldQuitInfo::Quit(TimeSpan::FromSeconds(2));
    });
    EXPECT_FALSE(application.Quit(&scene));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "[HandleWantsToQuit]: Application wants to quit, handling quit conditions",
                              "[HandleWantsToQuit]: Game quitting was delayed by a condition",
                              "[ForceQuit]: Force quitting application in 2 seconds",
                          }));
    // Drops the lines of the refused request, so the later comparison covers the forced quit
    // alone.
    engineLog.Clear();
    RunFor(TimeSpan::FromMilliseconds(1900));
    EXPECT_FALSE(application.QuitRequested());
    RunFor(TimeSpan::FromMilliseconds(200));
    EXPECT_TRUE(application.QuitRequested());
    // Still one after the forced quit went through the handler, so the condition was not consulted
    // again. Asking it again would return another delay and the application would never quit.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(handler->IsForceQuitting());
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "[ForceQuit]: Force quitting application",
                              "[HandleWantsToQuit]: Application wants to quit, handling quit conditions",
                              "[HandleWantsToQuit]: Game is force quitting, not checking for quit conditions",
                              "[HandleWantsToQuit]: Application will now quit",
                          }));
}

TEST_F(QuitHandlerTest, AnImmediateQuitConditionQuits) {
    handler->SetShouldQuit([] { return ShouldQuitInfo::Quit(); });
    EXPECT_TRUE(application.Quit(&scene));
    EXPECT_EQ(Messages().back(), "[HandleWantsToQuit]: Application will now quit");
}

TEST_F(QuitHandlerTest, ADestroyedHandlerNeitherAnswersNorQuitsLater) {
    // The one-second delay leaves a quit pending at the moment the handler is destroyed.
    handler->SetShouldQuit([] { return ShouldQuitInfo::Quit(TimeSpan::FromSeconds(1)); });
    EXPECT_FALSE(application.Quit(&scene));
    Platform::Destroy(handler->SceneObjectRef());
    RunFor(TimeSpan::FromSeconds(2));
    EXPECT_FALSE(application.QuitRequested()) << "the delayed call ends with its component";
    engineLog.Clear();
    // With its handler gone the application quits freely, and the empty log shows that the
    // destroyed handler was not called at all.
    EXPECT_TRUE(application.Quit(&scene));
    EXPECT_TRUE(engineLog.Lines().empty());
}

}  // namespace
