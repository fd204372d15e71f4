// The presenter's window and its showing: SDL set-up, events into the frame's input, presenting
// (on the window's own surface where the renderer draws on the CPU), pacing and screenshots.
#include "platform/presenter/presenter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <typeinfo>
#include <unordered_map>

#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_change_stamp.h"
#include "platform/engine/ui_particle_image.h"
#include "platform/presenter/audio_output.h"
#include "platform/presenter/presenter_drawing.h"
#include "platform/presenter/presenter_scene.h"
#include "platform/presenter/text_renderer.h"
#include "platform/runtime/exception.h"
#include "platform/ui/canvas.h"
#include "platform/ui/component_role.h"
#include "platform/ui/graphic.h"
#include "platform/ui/material_effects.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_gradient.h"

namespace Platform::Presentation {

namespace {

// Start and shutdown name the same flags, as SDL counts the users of each subsystem.
constexpr Uint32 SubSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

std::optional<KeyCode> KeyOf(SDL_Keycode key) {
    // Letters and digits are mapped by their distance from the first of their run, so KeyCode must
    // keep A to Z and Alpha0 to Alpha9 consecutive. SDLK_c lands two after KeyCode::A. A key
    // without a match gives nullopt and PumpEvents passes it over.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    switch (key) {
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return std::nullopt;
    }
}

// Whether the renderer draws on the CPU: SDL's own software renderer, or a GPU renderer on a
// software rasteriser (as under a virtual display), which redraws and sends the whole window at
// every present.
bool DrawsOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) {
        return false;
    }
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return true;
    }
    // Comparing six letters takes in the OpenGL ES renderers as well, whose names begin the same
    // way. For other renderers the question below cannot be put, and they count as not drawing on
    // the CPU.
    if (std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    constexpr unsigned int GlRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time, so the program needs no link to a GL library. It
    // answers for the current context, which the renderer made just before has set up.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString != nullptr ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const std::string rasteriser(name);
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"}) {
        if (rasteriser.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether a GPU can be reached at all. Without one every GL renderer rasterises on the CPU, and
// merely trying one maps the software rasteriser (tens of megabytes, kept after it is dropped).
// A renderer the user asked for by name is left to SDL.
bool GpuWithinReach() {
    // An empty variable counts as unset. With a name in it the device check is skipped, so the
    // constructor goes on to let SDL create the renderer asked for.
    if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver != nullptr && *driver != '\0') {
        return true;
    }
    // With an error code the existence check does not throw; a path that cannot be examined counts
    // as absent.
    std::error_code error;
    for (const char* device : {"/dev/dri", "/dev/nvidiactl"}) {
        if (std::filesystem::exists(device, error)) {
            return true;
        }
    }
    return false;
}

// SDL numbers the middle button before the right one, while the input expects left 0, right 1,
// middle 2. Further buttons give -1, which PumpEvents ignores.
int MouseButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

Presenter::Presenter(PresenterSettings settings)
    : settings_(std::move(settings)),
      recording_(std::make_unique<CommandList>()),
      shown_(std::make_unique<CommandList>()) {
    // Hints come before the subsystem starts, because SDL picks its video driver there. A driver
    // set in the environment takes precedence over offscreen.
    if (settings_.Mode == PresenterMode::Offscreen && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (settings_.Mode == PresenterMode::Window) {
        // A software renderer's window surface stays the system's own (X's shared memory), not one
        // more texture drawn whole through a GPU renderer at every update.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_InitSubSystem(SubSystems) != 0) {
        throw InvalidOperationException(std::string("SDL could not start: ") + SDL_GetError());
    }
    TTF_Init();
    IMG_Init(IMG_INIT_PNG);
    if (settings_.Mode == PresenterMode::Window) {
        // A tall phone screen is shown scaled to fit the desktop; the renderer keeps its pixels.
        SDL_DisplayMode display{};
        // On a desktop 1000 pixels high, a screen 1800 high gets 0.9 * 1000 / 1800 = 0.5 and opens
        // 900 high. The cap of 1 keeps a small screen at its own size, and without a display mode
        // the scale is left as it was.
        if (SDL_GetDesktopDisplayMode(0, &display) == 0 && display.h > 0) {
            windowScale_ =
                std::min(1.0f, 0.9f * static_cast<float>(display.h) / static_cast<float>(settings_.Height));
        }
        // Kept as a lambda because the window may have to be opened a second time with the same
        // settings.
        auto open = [this] {
            return SDL_CreateWindow(settings_.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    static_cast<int>(static_cast<float>(settings_.Width) * windowScale_),
                                    static_cast<int>(static_cast<float>(settings_.Height) * windowScale_),
                                    SDL_WINDOW_RESIZABLE);
        };
        window_ = open();
        if (window_ != nullptr) {
            // Typed text reaches the game's text fields.
            SDL_StartTextInput();
            // Without a GPU renderer_ stays null, and the software renderer below is taken
            // directly.
            if (GpuWithinReach()) {
                renderer_ = SDL_CreateRenderer(window_, -1, settings_.VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
            }
            if (renderer_ != nullptr && DrawsOnTheCpu(renderer_) &&
                (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) != 0) {
                // Drawing on the CPU anyway, SDL's software renderer on the window surface presents
                // only what changed. The window is opened anew: it was made for the GPU renderer.
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
                SDL_DestroyWindow(window_);
                window_ = open();
            }
            // Reached on three paths: no GPU in reach, a GPU renderer that could not be created,
            // or one just dropped for drawing on the CPU. The window is tested again since
            // reopening it may have failed.
            if (renderer_ == nullptr && window_ != nullptr) {
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            }
            if (renderer_ != nullptr) {
                // SDL scales this size into the window and reports mouse positions in it, which is
                // why PumpEvents uses them without converting.
                SDL_RenderSetLogicalSize(renderer_, settings_.Width, settings_.Height);
                MakeFrameTexture();
                // Only a software renderer shares the window surface; a GPU renderer's window has none.
                SDL_RendererInfo info{};
                if (frame_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                    (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
                    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
                    // Direct copying moves whole 32-bit pixels, so any other pixel size falls back
                    // to presenting through the renderer. It also reads from the frame texture,
                    // hence the test for one above.
                    onWindowSurface_ = surface != nullptr && surface->format->BytesPerPixel == 4;
                }
            }
        }
    } else {
        // Offscreen the software renderer draws straight into this surface. No frame texture is
        // made here, which is what lets SaveScreenshot write the surface without a copy.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, settings_.Width, settings_.Height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (surface_ != nullptr) {
            renderer_ = SDL_CreateSoftwareRenderer(surface_);
        }
    }
    if (renderer_ == nullptr) {
        // The error is copied before the cleanup calls can replace it. Everything opened so far is
        // undone by hand, because the destructor does not run when a constructor throws.
        const std::string error = SDL_GetError();
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_FreeSurface(surface_);
        IMG_Quit();
        TTF_Quit();
        SDL_QuitSubSystem(SubSystems);
        throw InvalidOperationException("The presenter could not make a renderer: " + error);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    softwareRenderer_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Both helpers take the renderer, so they are made once it is final, after any switch to
    // software.
    text_ = std::make_unique<TextRenderer>(renderer_);
    cameraViews_ = std::make_unique<CameraViews>(renderer_);
}

Presenter::~Presenter() {
    // Textures have to go before the renderer, which takes its remaining ones with it: destroying
    // one afterwards would touch freed memory. So the helpers, the frame and the caches come
    // first, then the renderer, and last the window and surface it drew on.
    text_.reset();
    cameraViews_.reset();
    if (frame_ != nullptr) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(frame_);
    }
    for (auto& [key, image] : baked_) {
        SDL_DestroyTexture(image.texture);
    }
    for (auto& [path, texture] : textures_) {
        SDL_DestroyTexture(texture.texture);
        SDL_FreeSurface(texture.pixels);
    }
    SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_FreeSurface(surface_);
    IMG_Quit();
    TTF_Quit();
    SDL_QuitSubSystem(SubSystems);
}

bool Presenter::DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // These two drivers run without showing anything, so they count as no display even where a
    // desktop session is present.
    if (driver != nullptr && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        return false;
    }
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

bool Presenter::PumpEvents(Input& input, Application* application, Scene* scene) {
    const float height = static_cast<float>(settings_.Height);
    // SDL counts y down from the top, the input up from the bottom: on a screen 1920 high, y = 100
    // becomes 1820.
    auto point = [height](float x, float y) { return Vector2(x, height - y); };
    SDL_Event event;
    bool closeAsked = false;
    if (application != nullptr) {
        // Remembered for WaitForNextFrame, which is not handed the application.
        targetFrameRate_ = application->TargetFrameRate();
    }
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_MOUSEMOTION:
                // SDL also sends touches as mouse events from a made-up mouse. They are dropped
                // here and for the buttons, or a tap would arrive both as a finger and as a click.
                if (event.motion.which != SDL_TOUCH_MOUSEID) {
                    input.MoveMouse(
                        point(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int button = MouseButtonOf(event.button.button);
                if (event.button.which == SDL_TOUCH_MOUSEID || button < 0) {
                    break;
                }
                const Vector2 at =
                    point(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    input.PressMouse(button, at);
                } else {
                    // The position is moved first so that the release counts where the button came
                    // up, even if no motion event preceded it.
                    input.MoveMouse(at);
                    input.ReleaseMouse(button);
                }
                break;
            }
            case SDL_MOUSEWHEEL:
                input.Scroll({static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const int finger = static_cast<int>(event.tfinger.fingerId);
                // Finger positions come as fractions of the window, unlike the mouse's pixels, so
                // they are scaled here: 0.25 across a screen 1080 wide is 270.
                const Vector2 at =
                    point(event.tfinger.x * static_cast<float>(settings_.Width), event.tfinger.y * height);
                if (event.type == SDL_FINGERDOWN) {
                    input.PressTouch(finger, at);
                } else if (event.type == SDL_FINGERMOTION) {
                    input.MoveTouch(finger, at);
                } else {
                    input.MoveTouch(finger, at);
                    input.ReleaseTouch(finger);
                }
                break;
            }
            case SDL_TEXTINPUT:
                input.TypeText(event.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held backspace keeps deleting, as on any text field.
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE) {
                    input.TypeBackspace();
                }
                // Repeats sent while a key is held are left out, so one press reaches the input
                // once. The backspace above is handled before this filter for that reason.
                if (const auto key = KeyOf(event.key.keysym.sym); key && event.key.repeat == 0) {
                    if (event.type == SDL_KEYDOWN) {
                        input.PressKey(*key);
                    } else {
                        input.ReleaseKey(*key);
                    }
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    closeAsked = true;
                } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    // Without a kept frame to show again, the next one is drawn in full.
                    (frame_ != nullptr ? exposed_ : mustDraw_) = true;
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    Resize(event.window.data1, event.window.data2, application, scene);
                } else if (application != nullptr && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    application->SetFocus(true, scene);
                } else if (application != nullptr && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    application->SetFocus(false, scene);
                }
                break;
            case SDL_QUIT:
                closeAsked = true;
                break;
            default:
                break;
        }
    }
    // Closing the last window brings both a close and a quit event: one request to the application.
    if (closeAsked && !closed_) {
        // Without an application a close request ends at once. Otherwise Quit decides: if it
        // answers false the window stays open, and a later close request asks again.
        closed_ = application == nullptr || application->QuitRequested() || application->Quit(scene);
    }
    // The answer is whether to go on. It also turns false when the application asked to quit by
    // itself, with no event from the window.
    return !closed_ && (application == nullptr || !application->QuitRequested());
}

void Presenter::Resize(int windowWidth, int windowHeight, Application* application, Scene* scene) {
    if (settings_.Mode != PresenterMode::Window || windowWidth <= 0 || windowHeight <= 0) {
        return;
    }
    // The screen keeps the density the window opened with: a wider window is a wider screen.
    const int width =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(windowWidth) / windowScale_)));
    // A window 700 high at a scale of 0.5 gives a screen 1400 high. The lower bound of 1 keeps the
    // texture and the divisions by the screen size valid.
    const int height =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(windowHeight) / windowScale_)));
    settings_.Width = width;
    settings_.Height = height;
    // The logical size maps the pointer through the window's own viewport, which SDL keeps aside
    // while a texture is the target: set with the frame as target, taps would keep the old mapping.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetLogicalSize(renderer_, width, height);
    // Uses the size stored above, so it has to come after it. It also marks the next frame to be
    // drawn in full, as the new texture holds no picture yet.
    MakeFrameTexture();
    if (application != nullptr) {
        application->SetScreenSize(width, height);
    }
    if (scene != nullptr) {
        // Looks at the scene's root objects; a canvas further down is not resized by this loop.
        for (const auto& root : scene->Roots()) {
            if (auto* canvas = root->GetComponent<Ui::Canvas>().Get()) {
                canvas->FitToScreen(width, height);
            }
        }
    }
}

void Presenter::Present() {
    if (onWindowSurface_) {
        PresentOnWindowSurface();
        return;
    }
    // A window that neither changed nor was uncovered is left alone, which saves a present.
    // Offscreen has no such shortcut and presents at each call.
    if (settings_.Mode == PresenterMode::Offscreen || drawnSincePresent_ || exposed_) {
        if (frame_ != nullptr) {
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
            // Clearing to black colours the bars beside a picture whose shape differs from the
            // window's. Clip and target are reset first, as drawing may have left others in place.
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
            SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer_);
        drawnSincePresent_ = false;
        exposed_ = false;
    }
}

void Presenter::PresentOnWindowSurface() {
    if (!drawnSincePresent_ && !exposed_) {
        return;
    }
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (window == nullptr) {
        return;
    }
    const int width = settings_.Width;
    const int height = settings_.Height;
    // A window size other than the last one shown makes the column and row tables stale, so the
    // whole picture is laid out again even if just a part had changed.
    const bool whole = unpresentedWhole_ || presentedWindow_ != std::array<int, 2>{window->w, window->h};
    if (whole) {
        // The screen fitted into the window as the renderer's logical size maps the pointer.
        const double scale = std::min(static_cast<double>(window->w) / width, static_cast<double>(window->h) / height);
        // A screen of 1080 by 1920 in a window of 540 by 1000 takes the smaller scale, 0.5 rather
        // than 0.52. It shows as 540 by 960 and starts 20 rows down, with black bars above and
        // below.
        const int shownWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, std::max(1, window->w));
        const int shownHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, std::max(1, window->h));
        presentOrigin_ = {(window->w - shownWidth) / 2, (window->h - shownHeight) / 2};
        // Each window pixel shows the screen pixel under its centre, the same whichever part of the
        // frame is copied.
        auto nearest = [](std::vector<int>& table, int shown, int screen) {
            // Four screen pixels shown on two window pixels give the entries 1 and 3: 0.5 * 4 / 2
            // and 1.5 * 4 / 2. The values never decrease, which the binary search further down
            // relies on.
            table.resize(static_cast<std::size_t>(shown));
            for (int i = 0; i < shown; ++i) {
                table[static_cast<std::size_t>(i)] =
                    std::min(screen - 1, static_cast<int>((i + 0.5) * screen / shown));
            }
        };
        nearest(presentColumns_, shownWidth, width);
        nearest(presentRows_, shownHeight, height);
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        // A full relayout replaces any smaller changed area, since the fill has just wiped the old
        // picture.
        unpresented_ = std::array<int, 4>{0, 0, width, height};
    }
    std::optional<SDL_Rect> sent;
    if (unpresented_) {
        const auto& area = *unpresented_;
        // Turns a range of screen pixels into the window pixels that show them, the end excluded.
        // With entries 1 and 3, a change to pixels 2 and 3 touches window pixel 1; a change to
        // pixel 2 alone is not shown at all and gives an empty range.
        auto span = [](const std::vector<int>& table, int from, int to) {
            return std::pair(static_cast<int>(std::lower_bound(table.begin(), table.end(), from) - table.begin()),
                             static_cast<int>(std::lower_bound(table.begin(), table.end(), to) - table.begin()));
        };
        const auto [x0, x1] = span(presentColumns_, area[0], area[0] + area[2]);
        const auto [y0, y1] = span(presentRows_, area[1], area[1] + area[3]);
        if (x0 < x1 && y0 < y1) {
            const int left = presentColumns_[static_cast<std::size_t>(x0)];
            const int top = presentRows_[static_cast<std::size_t>(y0)];
            // Reads back just the block from the first to the last screen pixel shown. The tables
            // hold screen positions, so left and top are taken off them again in the copy below.
            const SDL_Rect source{left, top, presentColumns_[static_cast<std::size_t>(x1 - 1)] - left + 1,
                                  presentRows_[static_cast<std::size_t>(y1 - 1)] - top + 1};
            presentPixels_.resize(static_cast<std::size_t>(source.w) * static_cast<std::size_t>(source.h));
            SDL_SetRenderTarget(renderer_, frame_);
            SDL_RenderSetClipRect(renderer_, nullptr);
            // The window's XRGB takes the frame's ARGB as it is: no conversion.
            const Uint32 format = window->format->format == SDL_PIXELFORMAT_RGB888
                                      ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888)
                                      : window->format->format;
            // The surface is locked once the read has succeeded. If either step fails, sent stays
            // empty and no partial update is issued.
            if (SDL_RenderReadPixels(renderer_, &source, format, presentPixels_.data(),
                                     source.w * 4) == 0 &&
                SDL_LockSurface(window) == 0) {
                for (int y = y0; y < y1; ++y) {
                    const std::uint32_t* from =
                        presentPixels_.data() +
                        static_cast<std::ptrdiff_t>(presentRows_[static_cast<std::size_t>(y)] - top) * source.w;
                    auto* to = reinterpret_cast<std::uint32_t*>(
                                   static_cast<Uint8*>(window->pixels) +
                                   static_cast<std::ptrdiff_t>(presentOrigin_[1] + y) * window->pitch) +
                               presentOrigin_[0];
                    for (int x = x0; x < x1; ++x) {
                        // Scaling is this table lookup: a screen pixel may be skipped or repeated,
                        // never blended with its neighbour.
                        to[x] = from[presentColumns_[static_cast<std::size_t>(x)] - left];
                    }
                }
                SDL_UnlockSurface(window);
                sent = SDL_Rect{presentOrigin_[0] + x0, presentOrigin_[1] + y0, x1 - x0, y1 - y0};
            }
        }
    }
    // After a relayout the bars have changed too, and an uncovered window may have lost any part
    // of its contents, so both send everything. Otherwise the changed rectangle is enough.
    if (whole || exposed_) {
        SDL_UpdateWindowSurface(window_);
    } else if (sent) {
        SDL_UpdateWindowSurfaceRects(window_, &*sent, 1);
    }
    // Kept so that the next call can tell a resized window. The flags are cleared together, and a
    // call with nothing new returns at the top.
    presentedWindow_ = {window->w, window->h};
    unpresented_.reset();
    unpresentedWhole_ = false;
    drawnSincePresent_ = false;
    exposed_ = false;
}

void Presenter::WaitForNextFrame() {
    if (settings_.Mode != PresenterMode::Window) {
        return;
    }
    // The application's frame rate paces the window (vsync alone follows the display, and not
    // every display blocks on it).
    int rate = targetFrameRate_;
    // Without a target rate the display's refresh rate is used, and 60 where the display reports
    // none.
    if (rate <= 0) {
        SDL_DisplayMode display{};
        rate = SDL_GetWindowDisplayMode(window_, &display) == 0 && display.refresh_rate > 0 ? display.refresh_rate
                                                                                            : 60;
    }
    const TimeSpan wait = pacer_.WaitBeforeNextFrame(Clock::Current().Monotonic(), rate);
    if (wait > TimeSpan::Zero()) {
        // SDL_Delay takes whole milliseconds, so 3.2 is rounded up to 4; cutting it to 3 would
        // start the frame before it is due.
        SDL_Delay(static_cast<Uint32>(std::ceil(wait.TotalMilliseconds())));
    }
    // The clock is read again after the delay, so the pacer learns when the frame really starts
    // and can absorb an overlong sleep.
    pacer_.FrameStarted(Clock::Current().Monotonic(), rate);
}

void Presenter::MakeFrameTexture() {
    if (frame_ != nullptr) {
        // The texture may still be the render target, so it is released from that role before it
        // is destroyed.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(frame_);
    }
    mustDraw_ = true;
    // Where a renderer cannot draw into textures, frames go straight to the window.
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, settings_.Width,
                               settings_.Height);
}

bool Presenter::SaveScreenshot(const std::filesystem::path& file) const {
    if (settings_.Mode == PresenterMode::Offscreen && frame_ == nullptr && surface_ != nullptr &&
        surface_->format->format == SDL_PIXELFORMAT_ARGB8888) {
        return SaveSurfaceInPlace(file);
    }
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, settings_.Width, settings_.Height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (shot == nullptr) {
        return false;
    }
    // The caller's target is remembered and set back after the read, so a screenshot between two
    // drawing steps does not redirect the later ones. Without a frame texture the null target
    // reads the renderer's own output.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const bool read =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0;
    SDL_SetRenderTarget(renderer_, target);
    const bool saved = read && IMG_SavePNG(shot, file.string().c_str()) == 0;
    SDL_FreeSurface(shot);
    return saved;
}

// Offscreen the frame is the software renderer's own surface: it is saved where it lies, its red and
// blue swapped into the byte order PNG keeps and back, instead of copied into a second whole screen.
bool Presenter::SaveSurfaceInPlace(const std::filesystem::path& file) const {
    // SDL gathers drawing commands and carries them out later. Without the flush the surface could
    // lack the latest ones.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
        return false;
    }
    const auto swapRedAndBlue = [this] {
        auto* rows = static_cast<Uint8*>(surface_->pixels);
        for (int y = 0; y < surface_->h; ++y) {
            auto* pixel = reinterpret_cast<Uint32*>(rows + static_cast<std::ptrdiff_t>(y) * surface_->pitch);
            for (int x = 0; x < surface_->w; ++x) {
                const Uint32 argb = pixel[x];
                // Alpha and green stay, red and blue change places: 0xFF102030 becomes 0xFF302010.
                // Applying it twice restores the pixel, so the same lambda serves before and after
                // saving.
                pixel[x] = (argb & 0xFF00FF00U) | ((argb >> 16) & 0xFFU) | ((argb & 0xFFU) << 16);
            }
        }
    };
    swapRedAndBlue();
    // The view borrows the surface's pixels instead of copying them, and freeing it leaves them in
    // place.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(surface_->pixels, surface_->w, surface_->h, 32,
                                                           surface_->pitch, SDL_PIXELFORMAT_ABGR8888);
    const bool saved = view != nullptr && IMG_SavePNG(view, file.string().c_str()) == 0;
    SDL_FreeSurface(view);
    // Runs after a failed save as well, which is why the result is held in a variable: returning
    // early would leave the frame with red and blue exchanged.
    swapRedAndBlue();
    if (SDL_MUSTLOCK(surface_)) {
        SDL_UnlockSurface(surface_);
    }
    return saved;
}

Platform::Color Presenter::ReadPixel(int x, int y) const {
    // y counts from the bottom, as in the input: on a screen 1920 high, y = 0 reads row 1919.
    const SDL_Rect at{x, settings_.Height - 1 - y, 1, 1};
    Uint8 rgba[4] = {0, 0, 0, 0};
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // If the read fails the zeros set above remain and the answer is transparent black.
    SDL_RenderReadPixels(renderer_, &at, SDL_PIXELFORMAT_ABGR8888, rgba, 4);
    SDL_SetRenderTarget(renderer_, target);
    return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

}  // namespace Platform::Presentation
