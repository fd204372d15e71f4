/*
 * Runs a Presenter in window mode under SDL's dummy driver and checks it from outside, through
 * pixels, event results and the state of the application. Tests push SDL events by hand, pump them
 * into the input, application and scene, run UI frames, then call Draw and Present and read back
 * the result. Two coordinate systems meet here: screen points count y up from the bottom, while
 * SDL events, surfaces and the saved picture count rows down from the top. Tests of partial
 * drawing compare a long-lived presenter with a fresh one that has no earlier frame to build on.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstring>

#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "platform/presenter/presenter.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"

namespace {

using Platform::Ref;
namespace Ui = Platform::Ui;
namespace Presentation = Platform::Presentation;

// SDL's dummy video driver gives the window mode a real (invisible) window without a display; the
// software renderer reads back what it drew.
Presentation::Presenter OpenWindow() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    // Both variables must be set before the presenter is built, because SDL reads them when it
    // starts video and creates a renderer. The value 1 makes setenv replace a setting already in
    // the environment.
    return Presentation::Presenter({Presentation::PresenterMode::Window, 100, 200, "Test", false});
}

// Gives each test its own folder, preferences, application and 100 x 200 window. The order of the
// fields matters: each is built from those above it, and destruction runs in reverse, so the
// folder outlives the preference store and the presenter goes first.
class PresenterWindowTest : public Testing::UiFixture {
protected:
    Testing::TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    Platform::Application application{{}, preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
    Presentation::Presenter presenter = OpenWindow();

    // The result is false once the application has accepted a request to quit, and true while the
    // window should stay open.
    bool Pump() { return presenter.PumpEvents(input, &application, &scene); }

    // Queues an event addressed to the fixture's own window. For SDL_QUIT the type alone matters:
    // the window fields are written into the same union but a quit event has no such members.
    // SDL_PushEvent copies the event, so the local may go out of scope.
    void Push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event event{};
        event.type = type;
        event.window.event = windowEvent;
        event.window.windowID = SDL_GetWindowID(SDL_RenderGetWindow(presenter.Renderer()));
        SDL_PushEvent(&event);
    }
};

TEST_F(PresenterWindowTest, ResizedWindowIsTheNewScreenForTheApplicationAndTheCanvases) {
    // The safe area starts smaller than the screen, 180 of 200 high and 10 up from the bottom, so
    // the later check can tell a reset safe area from one left as it was.
    application.SetScreenSize(100, 200, Platform::Rect(0, 10, 100, 180));
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    canvas->FitToScreen(100, 200);
    Ref<Ui::Image> corner = MakeGraphic("Corner", canvas->SceneObjectRef(), {0, 0}, {20, 20});
    corner->Color = {1, 0, 0, 1};
    auto& cornerRect = static_cast<Platform::RectTransform&>(corner->GetSceneObject().GetTransform());
    // Both anchors and the pivot at {1, 1} with no offset pin the square's top-right corner to the
    // canvas's. On 100 x 200 it covers x 80 to 100 and y 180 to 200; on 160 x 240 it covers x 140
    // to 160 and y 220 to 240.
    cornerRect.SetAnchorMin({1, 1});
    cornerRect.SetAnchorMax({1, 1});
    cornerRect.SetPivot({1, 1});
    cornerRect.SetAnchoredPosition({0, 0});

    // The size is changed through SDL, not through the presenter, so the presenter and the
    // application learn of it only from the event handled in the next pump.
    SDL_SetWindowSize(SDL_RenderGetWindow(presenter.Renderer()), 160, 240);
    EXPECT_TRUE(Pump());
    EXPECT_EQ(presenter.Width(), 160);
    EXPECT_EQ(presenter.Height(), 240);
    EXPECT_EQ(application.ScreenWidth(), 160);
    EXPECT_EQ(application.ScreenHeight(), 240);
    EXPECT_EQ(application.SafeArea(), Platform::Rect(0, 0, 160, 240)) << "the whole window is safe";

    // A frame has to run between the resize and the drawing so that the canvas lays out its
    // children for the new size.
    RunFrames(1);
    presenter.Draw(scene);
    const Platform::Color topRight = presenter.ReadPixel(155, 235);
    EXPECT_EQ(topRight.r, 1.0f) << "the canvas now reaches the new top-right corner";
    // This point was inside the square before the resize, so red here would mean that the canvas
    // had kept its old size.
    EXPECT_EQ(presenter.ReadPixel(95, 195).r, 0.0f);
}

// A screen taller than the desktop opens in a smaller window; what is read back stays in screen
// pixels.
TEST_F(PresenterWindowTest, ShrunkWindowReadsBackAndSavesScreenPixels) {
    Presentation::Presenter tall({Presentation::PresenterMode::Window, 400, 4000, "Tall", false});
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(SDL_RenderGetWindow(tall.Renderer()), &windowWidth, &windowHeight);
    // Without a smaller window the rest would pass without testing any scaling, so the test stops
    // here if the window opened at full height.
    ASSERT_LT(windowHeight, 4000) << "the window is scaled to the desktop";
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    canvas->FitToScreen(400, 4000);
    // The two graphics fill opposite quarters: red covers x 0 to 200 and y 0 to 2000, blue covers
    // x 200 to 400 and y 2000 to 4000. Mixing up rows or columns therefore changes what the
    // sampled points show.
    MakeGraphic("Low", canvas->SceneObjectRef(), {100, 1000}, {200, 2000})->Color = {1, 0, 0, 1};
    MakeGraphic("High", canvas->SceneObjectRef(), {300, 3000}, {200, 2000})->Color = {0, 0, 1, 1};
    RunFrames(1);
    tall.Draw(scene);
    EXPECT_EQ(tall.ReadPixel(100, 1000).r, 1.0f);
    EXPECT_EQ(tall.ReadPixel(300, 3000).b, 1.0f);
    EXPECT_EQ(tall.ReadPixel(300, 1000).b, 0.0f);

    const std::filesystem::path file = folder.Path() / "shot.png";
    ASSERT_TRUE(tall.SaveScreenshot(file));
    tall.Present();
    SDL_Surface* shot = IMG_Load(file.string().c_str());
    ASSERT_NE(shot, nullptr);
    // On a little-endian machine this format lies in memory as red, green, blue, alpha, which is
    // why index 0 is read as red and index 2 as blue below. The conversion makes a new surface, so
    // the loaded one can be freed at once.
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(shot);
    EXPECT_EQ(pixels->w, 400);
    EXPECT_EQ(pixels->h, 4000);
    // Rows are stepped by the pitch, which is in bytes and may be larger than the width times 4.
    auto at = [pixels](int x, int row) {
        return static_cast<const Uint8*>(pixels->pixels) + row * pixels->pitch + x * 4;
    };
    // Row 3000 from the top is y 999 from the bottom, inside red's 0 to 2000. Row 1000 is y 2999,
    // inside blue's half.
    EXPECT_EQ(at(100, 3000)[0], 255) << "the low red half, rows from the top";
    EXPECT_EQ(at(300, 1000)[2], 255) << "the high blue half";
    SDL_FreeSurface(pixels);
}

// The pointer in a window scaled to the desktop lands on the screen point shown under it.
TEST_F(PresenterWindowTest, APointerInAScaledWindowIsAtTheScreenPointUnderIt) {
    Presentation::Presenter tall({Presentation::PresenterMode::Window, 100, 1000, "Tall", false});
    SDL_Window* window = SDL_RenderGetWindow(tall.Renderer());
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    ASSERT_LT(windowHeight, 1000) << "the window is scaled to the desktop";
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = SDL_GetWindowID(window);
    event.button.button = SDL_BUTTON_LEFT;
    // Mouse events carry window pixels from the top left. A quarter of the window's width is x 25
    // on the 100 wide screen; a quarter down its height is 250 below the top, so y is 1000 - 250 =
    // 750.
    event.button.x = windowWidth / 4;
    event.button.y = windowHeight / 4;
    SDL_PushEvent(&event);
    // No application or scene is passed: pointer input must work with the input object alone.
    tall.PumpEvents(input);
    EXPECT_TRUE(input.GetMouseButton(0));
    // The margin of 2 allows for the integer division above and for one window pixel covering more
    // than one screen pixel.
    EXPECT_NEAR(input.MousePosition.x, 25, 2) << "a quarter across the screen";
    EXPECT_NEAR(input.MousePosition.y, 750, 2) << "a quarter down from the top";
}

// A refused close must leave the window open and usable for a later attempt, and an accepted one
// must be final. The count of questions shows that the handler is not asked twice for one attempt.
TEST_F(PresenterWindowTest, ClosingAsksTheApplicationOnceAndAQuitHandlerCanKeepTheWindowOpen) {
    struct Handler {
        bool answer = false;
        int asked = 0;
        bool Ask() {
            ++asked;
            return answer;
        }
    } handler;
    // The delegate is bound to the address of the local handler, so changing its answer later in
    // the test takes effect without registering it again.
    application.AddWantsToQuit(Platform::Delegate<bool()>::Bind(&handler, &Handler::Ask));

    // Closing the last window brings a close and a quit event together.
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    // Both events are in the queue before the one pump that follows, so together they must count
    // as a single question.
    Push(SDL_QUIT);
    EXPECT_TRUE(Pump()) << "the handler kept the window open";
    EXPECT_EQ(handler.asked, 1);
    EXPECT_FALSE(application.QuitRequested());

    handler.answer = true;
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(Pump());
    EXPECT_EQ(handler.asked, 2);
    EXPECT_TRUE(application.QuitRequested());
    // No event is pushed for this pump. It must still report the end, and the unchanged count
    // shows that the handler is not consulted again.
    EXPECT_FALSE(Pump()) << "closed stays closed";
    EXPECT_EQ(handler.asked, 2);
}

// The player switching away from the window may be the last the game hears of it: what the game
// changed is in the preference file as soon as the window's focus-lost event is pumped.
TEST_F(PresenterWindowTest, LosingTheWindowsFocusWritesThePreferencesAtOnce) {
    RunFrames(1);
    preferences.SetInt("ftuecompleted", 1);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(Pump());
    // A second store opened on the same folder sees what is in the file, not what the fixture's
    // store holds in memory. The default of -1 stands for a key that has not been written.
    EXPECT_EQ(Platform::PreferenceStore(folder.Path()).GetInt("ftuecompleted", -1), -1) << "gaining focus writes nothing";
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(Pump());
    EXPECT_FALSE(application.IsFocused());
    EXPECT_EQ(Platform::PreferenceStore(folder.Path()).GetInt("ftuecompleted", -1), 1);
}

// An idle window costs little: a frame that would look as the one shown is not drawn again, and
// whatever changes how it looks is drawn.
TEST_F(PresenterWindowTest, AFrameIsDrawnOnlyWhenItLooksDifferent) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    canvas->FitToScreen(100, 200);
    Ref<Ui::Image> box = MakeGraphic("Box", canvas->SceneObjectRef(), {50, 100}, {20, 20});
    box->Color = {1, 0, 0, 1};
    Ref<Ui::RichText> text = MakeGraphic<Ui::RichText>("Label", canvas->SceneObjectRef(), {50, 40}, {90, 30});
    text->FontSize = 16;
    text->SetText("Idle");
    // Returns what Draw reports: true if it drew, false if the shown frame was still good. Present
    // is called in both cases, as a game loop would do.
    auto frame = [&] {
        RunFrames(1);
        const bool drawn = presenter.Draw(scene);
        presenter.Present();
        return drawn;
    };
    EXPECT_TRUE(frame()) << "the first frame";
    EXPECT_FALSE(frame()) << "nothing changed";
    // Read after a frame that was skipped, so the pixels have to survive a Draw that did nothing
    // and the Present after it.
    EXPECT_EQ(presenter.ReadPixel(50, 100).r, 1.0f) << "the shown frame is still there";

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"colour", [&] { box->Color = {0, 0, 1, 1}; }},
        {"position",
         [&] {
             static_cast<Platform::RectTransform&>(box->GetSceneObject().GetTransform()).SetAnchoredPosition({-10, 0});
         }},
        {"text", [&] { text->SetText("Busy"); }},
        {"hidden", [&] { box->GetSceneObject().SetActive(false); }},
    };
    // Each change must cause exactly one drawn frame. The second call catches a change that is
    // never marked as done and would keep an idle window drawing.
    for (const Change& change : changes) {
        change.make();
        EXPECT_TRUE(frame()) << change.what;
        EXPECT_FALSE(frame()) << change.what << ", then idle again";
    }
    EXPECT_EQ(presenter.ReadPixel(50, 100).b, 0.0f) << "the hidden box is gone from the frame";
}

// A window frame in which a little changed is drawn again only there, over the shown frame; it
// must look exactly as the same frame drawn whole, whatever lay under or over what changed.
TEST_F(PresenterWindowTest, AFrameRedrawnWhereItChangedLooksAsTheSameFrameDrawnWhole) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    canvas->FitToScreen(100, 200);
    Ref<Ui::Image> under = MakeGraphic("Under", canvas->SceneObjectRef(), {40, 80}, {50, 60});
    under->Color = {1, 0, 0, 1};
    Ref<Ui::Image> glass = MakeGraphic("Glass", canvas->SceneObjectRef(), {55, 95}, {40, 40});
    glass->Color = {0, 0, 1, 0.5f};
    Ref<Ui::Image> mover = MakeGraphic("Mover", canvas->SceneObjectRef(), {20, 150}, {16, 16});
    mover->Color = {0, 1, 0, 1};
    auto rectOf = [](const Ref<Ui::Image>& image) -> Platform::RectTransform& {
        return static_cast<Platform::RectTransform&>(image->GetSceneObject().GetTransform());
    };
    auto frame = [&] {
        RunFrames(1);
        presenter.Draw(scene);
        presenter.Present();
    };
    // The first frame gives the presenter a complete picture, so that each change below is drawn
    // over something already shown.
    frame();

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes add up: each starts from the scene the previous one left, and the presenter is
    // kept throughout. An error left behind in the picture by one step would therefore also show
    // in later ones.
    const Change changes[] = {
        {"moved under the translucent one", [&] { rectOf(mover).SetAnchoredPosition({60, 100}); }},
        {"the one underneath shrunk", [&] { rectOf(under).SetSizeDelta({20, 20}); }},
        {"the translucent one recoloured", [&] { glass->Color = {1, 1, 0, 0.25f}; }},
        {"moved partly off the screen", [&] { rectOf(mover).SetAnchoredPosition({98, 5}); }},
        {"two apart changed at once",
         [&] {
             rectOf(mover).SetAnchoredPosition({10, 10});
             rectOf(under).SetSizeDelta({70, 30});
         }},
        {"everything moved with the canvas",
         [&] { canvas->GetSceneObject().GetTransform().SetLocalScale({0.75f, 0.5f, 1}); }},
    };
    for (const Change& change : changes) {
        change.make();
        frame();
        // A new presenter for each change has no shown frame to reuse, so its Draw gives the full
        // picture of the same scene.
        Presentation::Presenter whole({Presentation::PresenterMode::Window, 100, 200, "Whole", false});
        whole.Draw(scene);
        int differing = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 100; ++x) {
                const Platform::Color a = presenter.ReadPixel(x, y);
                const Platform::Color b = whole.ReadPixel(x, y);
                // Colours are compared exactly, with no tolerance, since even a small blending
                // difference would leave a visible seam. Counting the differing pixels gives one
                // failure per change instead of up to 20,000.
                differing += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << change.what;
    }
}

// What a window shows, read back from its surface (rows from the top), without the unused byte.
std::vector<std::uint32_t> WindowPixels(const Presentation::Presenter& presenter) {
    // The surface belongs to the window and must not be freed here. SDL makes it invalid when the
    // window is resized, so it is fetched anew on each call.
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(presenter.Renderer()));
    std::vector<std::uint32_t> pixels;
    // An empty result means that the pixels could not be read. Callers must check for it, since
    // two empty results would compare as equal.
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        return pixels;
    }
    for (int y = 0; y < surface->h; ++y) {
        // The pitch is in bytes, so the row offset is added to the byte pointer before the cast to
        // 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(surface->pixels) +
                                                                 y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            // Clears the top byte, so 0xFF102030 and 0x00102030 both become 0x102030 and compare
            // as equal.
            pixels.push_back(row[x] & 0x00FFFFFFu);
        }
    }
    return pixels;
}

// A window that shows a frame in which a little changed sends only that part to the display; what
// the window shows must be exactly the frame shown whole, also where the window is scaled.
TEST_F(PresenterWindowTest, AWindowShownWhereItChangedLooksAsTheSameFrameShownWhole) {
    struct Screen {
        const char* what;
        int width;
        int height;
    };
    const Screen screens[] = {{"a window at the screen's size", 100, 200},
                              {"a window scaled to fit the desktop", 100, 1000}};
    for (const Screen& screen : screens) {
        Presentation::Presenter shown({Presentation::PresenterMode::Window, screen.width, screen.height, "Shown", false});
        const float w = static_cast<float>(screen.width);
        const float h = static_cast<float>(screen.height);
        Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
        canvas->FitToScreen(screen.width, screen.height);
        MakeGraphic("Back", canvas->SceneObjectRef(), {w / 2, h / 2}, {w, h})->Color = {0.2f, 0.3f, 0.4f, 1};
        MakeGraphic("Under", canvas->SceneObjectRef(), {w * 0.4f, h * 0.4f}, {w / 2, h / 3})->Color = {1, 0, 0, 1};
        Ref<Ui::Image> glass = MakeGraphic("Glass", canvas->SceneObjectRef(), {w * 0.55f, h * 0.5f}, {w / 3, h / 4});
        glass->Color = {0, 0, 1, 0.5f};
        // The small, odd size makes edges fall between pixels: scaled by 1.3 the 7 x 9 graphic
        // becomes 9.1 x 11.7. Rounding the changed area too tightly would leave old pixels along
        // its border.
        Ref<Ui::Image> hint = MakeGraphic("Hint", canvas->SceneObjectRef(), {w * 0.2f, h * 0.75f}, {7, 9});
        hint->Color = {0, 1, 0, 1};
        auto& hintRect = static_cast<Platform::RectTransform&>(hint->GetSceneObject().GetTransform());
        auto frame = [&] {
            RunFrames(1);
            shown.Draw(scene);
            shown.Present();
        };
        frame();

        struct Change {
            const char* what;
            std::function<void()> make;
        };
        // The scene is not reset between steps, so the hint keeps its 1.3 scale while it moves.
        // The last step changes nothing in the scene and only reports the window as uncovered,
        // which must not disturb what it shows.
        const Change changes[] = {
            {"a small one pulsing", [&] { hintRect.SetLocalScale({1.3f, 1.3f, 1}); }},
            {"moved under the translucent one", [&] { hintRect.SetAnchoredPosition({w * 0.05f, 0}); }},
            {"the translucent one recoloured", [&] { glass->Color = {1, 1, 0, 0.25f}; }},
            {"moved partly off the screen", [&] { hintRect.SetAnchoredPosition({w * 0.49f, h * 0.49f}); }},
            {"hidden", [&] { hint->GetSceneObject().SetActive(false); }},
            {"nothing, then uncovered",
             [&] {
                 SDL_Event event{};
                 event.type = SDL_WINDOWEVENT;
                 event.window.event = SDL_WINDOWEVENT_EXPOSED;
                 event.window.windowID = SDL_GetWindowID(SDL_RenderGetWindow(shown.Renderer()));
                 SDL_PushEvent(&event);
             }},
        };
        for (const Change& change : changes) {
            change.make();
            // Pumping comes before the frame so that the uncovered event reaches the presenter
            // before it decides what to show.
            shown.PumpEvents(input, &application, &scene);
            frame();
            Presentation::Presenter whole(
                {Presentation::PresenterMode::Window, screen.width, screen.height, "Whole", false});
            whole.Draw(scene);
            whole.Present();
            // Reads the window surface rather than ReadPixel, because this test is about what
            // Present sent to the window, in window pixels.
            const std::vector<std::uint32_t> a = WindowPixels(shown);
            const std::vector<std::uint32_t> b = WindowPixels(whole);
            ASSERT_FALSE(a.empty()) << screen.what;
            ASSERT_EQ(a.size(), b.size()) << screen.what;
            int differing = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                differing += a[i] != b[i] ? 1 : 0;
            }
            EXPECT_EQ(differing, 0) << screen.what << ": " << change.what;
        }
        // The canvas stays in the scene, so it is switched off to keep it out of the pictures for
        // the next screen size.
        canvas->GetSceneObject().SetActive(false);
    }
}

// Quitting from game code must end the loop through the same result as closing the window, without
// any SDL event being pushed.
TEST_F(PresenterWindowTest, QuitRequestedByTheGameEndsThePumping) {
    EXPECT_TRUE(Pump());
    application.Quit(&scene);
    EXPECT_FALSE(Pump());
}

}  // namespace

// A row of buttons held to the bottom middle of the screen, as the menu's footer is. After each
// resize of the window, a tap on the window point where a button is drawn clicks that button.
TEST_F(PresenterWindowTest, AfterAResizeATapLandsOnTheButtonDrawnUnderIt) {
    struct Screen {
        int width;
        int height;
    };
    struct Case {
        const char* name;
        Screen start;
        // Window sizes, in window pixels, one after the other.
        std::vector<Screen> windows;
    };
    // The dummy display is 1024 x 768: a 540 x 960 screen opens scaled down, a 300 x 400 one unscaled.
    const Case cases[] = {
        {"scaled start", {540, 960}, {{518, 691}, {300, 691}, {389, 760}, {200, 300}, {389, 691}}},
        {"unscaled start", {300, 400}, {{400, 400}, {200, 400}, {300, 600}, {150, 200}, {300, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Presentation::Presenter shown({Presentation::PresenterMode::Window, c.start.width, c.start.height, "Taps", false});
        SDL_Window* window = SDL_RenderGetWindow(shown.Renderer());
        Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
        canvas->FitToScreen(c.start.width, c.start.height);
        const char* names[] = {"Store", "Garage", "Board"};
        const Platform::Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        std::vector<Ref<Ui::Button>> buttons;
        std::vector<std::string> clicked;
        // The centres are 70 apart and each button is 60 wide, which leaves gaps of 10. On a 300
        // wide screen they lie at x 80, 150 and 220, and y runs from 10 to 50.
        for (int i = 0; i < 3; ++i) {
            Ref<Ui::Image> image = MakeGraphic(names[i], canvas->SceneObjectRef(), {0, 0}, {60, 40});
            image->Color = colors[i];
            auto& rect = static_cast<Platform::RectTransform&>(image->GetSceneObject().GetTransform());
            rect.SetAnchorMin({0.5f, 0});
            rect.SetAnchorMax({0.5f, 0});
            rect.SetPivot({0.5f, 0});
            rect.SetAnchoredPosition({static_cast<float>(i - 1) * 70, 10});
            Ref<Ui::Button> button = image->GetSceneObject().AddComponent<Ui::Button>();
            // The name is copied into the listener, but clicked is held by reference, so it must
            // exist for as long as a button can be clicked.
            button->OnClick.AddListener([&clicked, name = std::string(names[i])] { clicked.push_back(name); });
            buttons.push_back(button);
        }
        // The order is that of a game loop: events first, so that the scene sees this frame's
        // input, then drawing and showing. EndFrame closes the input's frame only after the scene
        // has used it.
        auto frame = [&] {
            shown.PumpEvents(input, &application, &scene);
            RunFrames(1);
            shown.Draw(scene);
            shown.Present();
            input.EndFrame();
        };
        auto push = [&](Uint32 type, int x, int y) {
            SDL_Event event{};
            event.type = type;
            // The fixture's own window is open too, so the event has to name the window it is
            // meant for.
            event.button.windowID = SDL_GetWindowID(window);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
        };
        // Taps each button at the window pixel that shows its centre.
        auto tapEach = [&](const std::string& when) {
            // The size is asked for again on each call because it changes between calls. A failed
            // ASSERT below leaves only this lambda; the loop that called it goes on with the next
            // size.
            int windowWidth = 0;
            int windowHeight = 0;
            SDL_GetWindowSize(window, &windowWidth, &windowHeight);
            for (int i = 0; i < 3; ++i) {
                const auto& rect = static_cast<const Platform::RectTransform&>(buttons[i]->GetSceneObject().GetTransform());
                const Platform::Rect bounds = rect.WorldBounds();
                const float x = bounds.x + bounds.width / 2;
                const float y = bounds.y + bounds.height / 2;
                // In a narrow window the outer buttons may hang over the edge, but their centres
                // must stay on the screen to be tapped. On a screen 150 wide the centres are at x
                // 5, 75 and 145.
                ASSERT_GT(x, 0) << when;
                ASSERT_LT(x, shown.Width()) << when;
                // Maps screen points to window pixels and turns y over. With screen and window
                // both 300 x 400, the middle button's centre (150, 30) becomes column 150 and row
                // 400 - 30 = 370.
                const int windowX = static_cast<int>(x * windowWidth / shown.Width());
                const int windowY = static_cast<int>((shown.Height() - y) * windowHeight / shown.Height());
                // What the window shows there is that button.
                SDL_Surface* shownPixels = SDL_GetWindowSurface(window);
                ASSERT_NE(shownPixels, nullptr);
                Uint8 red = 0;
                Uint8 green = 0;
                Uint8 blue = 0;
                const auto* row = static_cast<const Uint8*>(shownPixels->pixels) + windowY * shownPixels->pitch;
                Uint32 pixel = 0;
                // Copying only the format's bytes into a zeroed value avoids assuming 4 bytes per
                // pixel or an aligned address; SDL_GetRGB then decodes it by the format.
                std::memcpy(&pixel, row + windowX * shownPixels->format->BytesPerPixel, shownPixels->format->BytesPerPixel);
                SDL_GetRGB(pixel, shownPixels->format, &red, &green, &blue);
                // The extra parentheses keep the preprocessor from splitting the macro's arguments
                // at the commas inside the braces.
                EXPECT_EQ((std::array<int, 3>{red, green, blue}),
                          (std::array<int, 3>{static_cast<int>(colors[i].r * 255), static_cast<int>(colors[i].g * 255),
                                              static_cast<int>(colors[i].b * 255)}))
                    << when << ": the window shows " << names[i] << " there";
                // Starting from an empty list, the comparison below requires exactly one click on
                // the right button: a missed tap, a double click and a neighbour's click all fail.
                clicked.clear();
                // Press and release go into separate frames, so the scene sees the button held
                // down before it is let go.
                push(SDL_MOUSEBUTTONDOWN, windowX, windowY);
                frame();
                push(SDL_MOUSEBUTTONUP, windowX, windowY);
                frame();
                EXPECT_EQ(clicked, std::vector<std::string>{names[i]}) << when << ": the tap on " << names[i];
            }
        };
        frame();
        tapEach("at the start");
        for (const Screen& size : c.windows) {
            SDL_SetWindowSize(window, size.width, size.height);
            // This frame handles the resize and draws the new layout. Without it the positions and
            // pixels used for the taps would still be those of the old size.
            frame();
            tapEach("in a window of " + std::to_string(size.width) + " x " + std::to_string(size.height));
        }
        // Removes this case's canvas and runs a frame while clicked still exists, so that the next
        // case starts without old buttons whose listeners refer to it.
        Platform::Destroy(canvas->SceneObjectRef());
        RunFrames(1);
    }
}
