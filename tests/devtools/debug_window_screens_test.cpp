/*
 * Checks the debug window, the log console it opens and the figures' frame on what a developer
 * sees: texts, active objects and which button takes a tap. The window tests run the real game on
 * GameBench, pressing D and then tapping the elements themselves, over the board, the privacy
 * popup of a first start and the tutorial. The frame's test needs no game: it builds a prefab from
 * JSON in a SceneFixture and copies it. Waits are bounded by a number of frames, so a state that
 * never comes fails an assertion instead of hanging.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/debug_window.h"
#include "devtools/log_console_window.h"
#include "game_bench.h"
#include "merge/merge_board_frames.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/prefab_reader.h"
#include "platform/engine/profiler_recorder.h"
#include "platform/ui/ui_prefab_components.h"
#include "support/scene_fixture.h"
#include "views/ui_elements.h"
#include "views/view_prefab_components.h"

namespace {

using Korvel::Views::Engine::DebugWindowController;
using Korvel::Views::Engine::LogConsoleWindow;
using Platform::ProfilerRecorder;

// The debug window as a developer meets it on the running game's screen.
class DebugWindowScreensTest : public Testing::GameBench {
protected:
    // Dereferences the controller unchecked, so a test asserts WindowShown() before it calls this.
    DebugWindowController& Window() const { return *host.Controller(); }
    bool WindowShown() const {
        return host.Controller() && host.Controller()->IsShown() &&
               host.Controller()->GetView()->RealSceneObject()->ActiveInHierarchy();
    }
    void PressD() {
        driver.KeyDown(Platform::KeyCode::D);
        driver.KeyUp(Platform::KeyCode::D);
        Frames(10);
    }
    // Taps the centre of the element's own scene object, so a button of the same name on another
    // screen is not picked instead.
    void TapWindowButton(const Korvel::Views::ViewRef<Korvel::Views::Engine::IButtonElement>& button) {
        driver.Tap(Testing::InputDriver::CenterOf(*button->RealSceneObject().Get()));
        Frames(10);
    }
    // Splits at newlines only, so a line that wraps on the screen still counts as one. A final
    // newline adds no empty entry: "a\nb\n" gives two lines.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

// Memory figures are whole megabytes, the fraction dropped; a counter the platform lacks has no line.
TEST_F(DebugWindowScreensTest, TheProfilerShowsWholeMegabytesAndLeavesOutMissingCounters) {
    // A megabyte is 1,048,576 bytes here: 1,572,864 is one and a half and must show as 1, while
    // 1,048,575 is one byte short and must show as 0. Rounding to the nearest would give 2 and 1.
    ProfilerRecorder::RegisterCounter("Texture Memory", [] { return int64_t{1'572'864}; });
    ProfilerRecorder::RegisterCounter("Mesh Memory", [] { return int64_t{1'048'575}; });
    ProfilerRecorder::RegisterCounter("Draw Calls Count", [] { return int64_t{12}; });
    ProfilerRecorder::UnregisterCounter("Triangles Count");
    ProfilerRecorder::UnregisterCounter("Asset Count");
    // The result is kept and asserted only after the counters are unregistered. The registry is
    // static, and a failed ASSERT leaves the test at once, so asserting here could leave the fake
    // counters to later tests.
    const bool booted = Boot();
    ProfilerRecorder::UnregisterCounter("Texture Memory");
    ProfilerRecorder::UnregisterCounter("Mesh Memory");
    ProfilerRecorder::UnregisterCounter("Draw Calls Count");
    ASSERT_TRUE(booted);
    PressD();
    ASSERT_TRUE(WindowShown());
    const auto lines = Lines(Window().GetView()->MemoryUsageText()->Text().Value());
    // Five lines are left because the triangle and asset counters were unregistered before the
    // boot. The assertion is fatal since the lines are indexed below.
    ASSERT_EQ(lines.size(), 5u) << Window().GetView()->MemoryUsageText()->Text().Value();
    EXPECT_EQ(lines[0], "Draw Calls: 12");
    EXPECT_TRUE(lines[1].starts_with("Objects: ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("Total Used Memory: ") && lines[2].ends_with(" MB")) << lines[2];
    EXPECT_EQ(lines[3], "Texture Used Memory: 1 MB") << "1,572,864 bytes";
    EXPECT_EQ(lines[4], "Mesh Used Memory: 0 MB") << "below one megabyte";
}

// The developer opens the window over the privacy popup of a first start, closes it, and accepts.
TEST_F(DebugWindowScreensTest, TheWindowOpensWhileStartUpWaitsForThePrivacyTap) {
    // Starts the game and runs the frames one by one, so the test can stop at the popup while
    // start-up is still unfinished.
    ASSERT_TRUE(game.Start());
    for (int frame = 0; frame < 1000 && !Find("AcceptButton"); ++frame) {
        Frame();
    }
    ASSERT_TRUE(Find("AcceptButton")) << "the privacy popup is up";
    // Sixty more frames with the popup up: the game must still be uninitialized after them, which
    // shows that start-up waits for the tap and is not merely slow.
    Frames(60);
    ASSERT_FALSE(Instance()->IsInitialized());
    PressD();
    ASSERT_TRUE(WindowShown()) << "the D key opens the window during start-up";
    Shoot("debug_window_over_privacy_popup");
    TapWindowButton(Window().GetView()->CloseButton());
    EXPECT_FALSE(WindowShown());

    driver.TapOn("AcceptButton");
    for (int frame = 0; frame < 3000 && !Instance()->IsInitialized(); ++frame) {
        Frame();
    }
    EXPECT_TRUE(Instance()->IsInitialized()) << "start-up goes on once the policy is accepted";
}

// A new player's first start: the developer opens the window over the tutorial's intro and again
// over its first board step, where the board, the hand and the bubble are lifted above the rest.
// Each time it is drawn above all of them and takes the developer's taps.
TEST_F(DebugWindowScreensTest, TheWindowOpensAboveTheTutorial) {
    // Overrides the completed flag that GameBench's constructor sets, and has to come before Boot
    // so that the game starts with the tutorial.
    preferences.SetInt("ftuecompleted", 0);
    ASSERT_TRUE(Boot());
    // Waits for a moment of the tutorial, then opens, draws and closes the window there. A failed
    // ASSERT in the lambda leaves only the lambda; the test itself goes on. Closing by a real tap
    // is the proof that the window lies on top: were the tutorial to take the tap, the window
    // would stay open.
    const auto shownAt = [&](const char* moment, const std::function<bool()>& reached, const char* screenshot) {
        for (int frame = 0; frame < 3000 && !reached(); ++frame) {
            Frame();
        }
        ASSERT_TRUE(reached()) << moment;
        PressD();
        ASSERT_TRUE(WindowShown()) << moment;
        Shoot(screenshot);
        TapWindowButton(Window().GetView()->CloseButton());
        EXPECT_FALSE(WindowShown()) << moment << ": the close button took the tap";
    };
    shownAt("the intro", [] { return static_cast<bool>(Find("QmIntroFrame")); }, "debug_window_over_intro");
    // The intro's bubbles go on a tap each.
    for (int tap = 0; tap < 10 && Find("QmIntroFrame"); ++tap) {
        Frames(120);
        driver.Tap({540, 960});
    }
    Frames(120);
    ASSERT_FALSE(Find("QmIntroFrame")) << "the intro ended";
    // The pointer has to be active in the hierarchy; its object being present under the blocker is
    // not enough.
    const auto pointerUp = [] {
        const auto blocker = Find("InputBlockerFrame");
        if (!blocker) {
            return false;
        }
        const auto pointer = blocker->GetTransform().Find("Pointer");
        return pointer && pointer->GetSceneObject().ActiveInHierarchy();
    };
    shownAt("the first board step", pointerUp, "debug_window_over_tutorial_board");
}

// The console is a window of its own above the game: the latest log lines, and a close button.
TEST_F(DebugWindowScreensTest, TheLogConsoleOpensAsAWindowWithTheLatestLines) {
    ASSERT_TRUE(Boot());
    PressD();
    ASSERT_TRUE(WindowShown());
    TapWindowButton(Window().GetView()->ConsoleButton());
    const auto console = Find("Console(Clone)");
    ASSERT_TRUE(console);
    const auto window = console->GetComponent<LogConsoleWindow>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->Window->ActiveInHierarchy()) << "the console's window is open";
    Platform::EngineLog::Warning("A warning the developer looks for");
    // The cut line ends with its full length, so 5000 letters must leave the mark "... (5000
    // bytes)" in the text.
    Platform::EngineLog::Error(std::string(5000, 'e'));
    // The lines were logged while the console was already open, so its text has to pick them up
    // within these frames.
    Frames(3);
    const std::string text = window->LinesText->Text().Value();
    EXPECT_NE(text.find("A warning the developer looks for"), std::string::npos);
    EXPECT_NE(text.find("... (5000 bytes)"), std::string::npos) << "a long line is cut";
    EXPECT_LE(Lines(text).size(), LogConsoleWindow::KeptLines);
    Shoot("debug_window_log_console");
    // A console full of the longest lines still shows its oldest line whole under the title.
    for (std::size_t line = 0; line < LogConsoleWindow::KeptLines; ++line) {
        Platform::EngineLog::Warning("Line " + std::to_string(line) + " " + std::string(400, 'W'));
    }
    Frames(3);
    EXPECT_EQ(Lines(window->LinesText->Text().Value()).size(), LogConsoleWindow::KeptLines);
    Shoot("debug_window_log_console_full");

    // The console's button is wrapped in a ViewRef so that the same helper can tap it. Only the
    // console may close; the debug window below it must not take the tap.
    TapWindowButton(Korvel::Views::ViewRef<Korvel::Views::Engine::IButtonElement>(window->CloseButton));
    EXPECT_FALSE(window->Window->ActiveInHierarchy());
    EXPECT_TRUE(WindowShown()) << "the debug window stays under it";
}

// Nothing in the game shows the figures' frame: it is read from a template, and its copy's four
// texts are its own.
class DebugDataFrameTest : public Testing::SceneFixture {};

TEST_F(DebugDataFrameTest, ACopyOfTheTemplateShowsItsOwnFourTexts) {
    // The JSON names its components by text, so their types are registered before the prefab is
    // read.
    Platform::Ui::RegisterPrefabComponents();
    Korvel::Views::Engine::RegisterViewPrefabComponents();
    Korvel::Views::Engine::RegisterDebugWindowPrefabComponents();
    nlohmann::ordered_json root = {{"Name", "DebugData"},
                                   {"RectTransform", nlohmann::ordered_json::object()},
                                   {"Components", nlohmann::ordered_json::array()},
                                   {"Children", nlohmann::ordered_json::array()}};
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // Each child's text is its own name, so a field bound to the wrong child would show up as the
    // wrong text below.
    for (const char* name : {"FPSCounterText", "LoadedAssetText", "AssetSizeText", "LocalStorageText"}) {
        root["Children"].push_back(
            {{"Name", name},
             {"RectTransform", nlohmann::ordered_json::object()},
             {"Components",
              {{{"Type", "RichText"}, {"Fields", {{"Text", name}}}},
               {{"Type", "RichTextElement"},
                {"Fields", {{"RichText", {{"Path", name}, {"Component", "RichText"}}}, {"DisableStaticLocalization", true}}}}}}});
        // Paths start at the root, even those written inside a child's own component. Each frame
        // field points at the RichTextElement, which in turn points at the RichText on the same
        // child.
        fields[name] = {{"Path", name}, {"Component", "RichTextElement"}};
    }
    root["Components"].push_back({{"Type", "DebugDataFrame"}, {"Fields", fields}});
    const auto prefab = Platform::PrefabReader::Read(root);
    ASSERT_TRUE(prefab);
    auto frame = prefab->GetComponent<Korvel::Views::Engine::DebugDataFrame>();
    ASSERT_TRUE(frame);
    const auto copy = frame->CreateCopy();
    ASSERT_TRUE(copy);
    copy->FPSCounterText()->SetText("60 FPS");
    EXPECT_EQ(copy->FPSCounterText()->Text(), Platform::String("60 FPS"));
    // Read after the copy was changed: if the two shared a text, the template would now say "60
    // FPS" as well.
    EXPECT_EQ(frame->FPSCounterText()->Text(), Platform::String("FPSCounterText")) << "the template keeps its own";
    EXPECT_EQ(copy->LoadedAssetText()->Text(), Platform::String("LoadedAssetText"));
    EXPECT_EQ(copy->AssetSizeText()->Text(), Platform::String("AssetSizeText"));
    EXPECT_EQ(copy->LocalStorageText()->Text(), Platform::String("LocalStorageText"));
    // Equal texts alone would not prove a separate copy, so the scene objects behind them are
    // compared by identity.
    EXPECT_NE(copy->LocalStorageText()->RealSceneObject().Get(), frame->LocalStorageText()->RealSceneObject().Get());
}

}  // namespace
