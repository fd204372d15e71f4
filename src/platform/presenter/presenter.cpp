#include "platform/presenter/presenter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

constexpr Uint32 SubSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

std::optional<Rect> Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.XMin(), b.XMin());
    const float y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    if (x1 <= x0 || y1 <= y0) {
        return std::nullopt;
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect ScreenRectOf(const RectTransform& rect) {
    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    Vector2 min = corners[0].XY();
    Vector2 max = min;
    for (const Vector3& corner : corners) {
        min = {std::min(min.x, corner.x), std::min(min.y, corner.y)};
        max = {std::max(max.x, corner.x), std::max(max.y, corner.y)};
    }
    return Rect(min, max - min);
}

std::optional<KeyCode> KeyOf(SDL_Keycode key) {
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
    if (std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    constexpr unsigned int GlRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned int);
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

// What the drawing needs to know of a component's type, worked out once per type: casts cost more
// than the rest of a frame's walk.
struct DrawnTypeOfComponent {
    bool text = false;
    bool image = false;
    bool raw = false;
    bool gradient = false;
};

const DrawnTypeOfComponent& DrawnTypeOf(const Component& component) {
    static std::unordered_map<const std::type_info*, DrawnTypeOfComponent> types;
    const std::type_info* type = &typeid(component);
    auto found = types.find(type);
    if (found == types.end()) {
        DrawnTypeOfComponent drawn;
        drawn.text = dynamic_cast<const Ui::RichText*>(&component) != nullptr;
        drawn.image = dynamic_cast<const Ui::Image*>(&component) != nullptr;
        drawn.raw = dynamic_cast<const Ui::RawImage*>(&component) != nullptr;
        drawn.gradient = dynamic_cast<const Ui::UiGradient*>(&component) != nullptr;
        found = types.emplace(type, drawn).first;
    }
    return found->second;
}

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

struct Presenter::DrawItem {
    const Ui::Graphic* graphic = nullptr;
    int layer = 0;
    int order = 0;
    std::optional<Rect> clip;
    // The alpha of the canvas groups above the graphic: its own colour's alpha times this is what
    // it is drawn with.
    float groupAlpha = 1;
    // The graphic's screen rectangle: worked out once per frame, each corner through every ancestor.
    Rect screen;
    // The gradient on the graphic's object, drawn in bands.
    const Ui::UiGradient* gradient = nullptr;
    bool text = false;
    const Ui::Image* image = nullptr;
    const Ui::RawImage* raw = nullptr;

    float Alpha() const { return graphic->Color.a * groupAlpha; }
};

struct Presenter::CommandList {
    std::vector<Command> commands;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void Clear() {
        commands.clear();
        vertices.clear();
        indices.clear();
    }
    bool operator==(const CommandList& other) const {
        return commands == other.commands && indices == other.indices &&
               vertices.size() == other.vertices.size() &&
               (vertices.empty() ||
                std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0);
    }
};

bool Presenter::Command::operator==(const Command& other) const {
    return kind == other.kind && texture == other.texture && std::equal(source, source + 4, other.source) &&
           std::equal(target, target + 4, other.target) && angle == other.angle &&
           std::equal(color, color + 4, other.color) && opaque == other.opaque && clipped == other.clipped &&
           (!clipped || std::equal(clip, clip + 4, other.clip)) && firstVertex == other.firstVertex &&
           vertexCount == other.vertexCount && firstIndex == other.firstIndex && indexCount == other.indexCount;
}

Presenter::Presenter(PresenterSettings settings)
    : settings_(std::move(settings)),
      recording_(std::make_unique<CommandList>()),
      shown_(std::make_unique<CommandList>()) {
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
        if (SDL_GetDesktopDisplayMode(0, &display) == 0 && display.h > 0) {
            windowScale_ =
                std::min(1.0f, 0.9f * static_cast<float>(display.h) / static_cast<float>(settings_.Height));
        }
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
            renderer_ = SDL_CreateRenderer(window_, -1, settings_.VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
            if (renderer_ != nullptr && DrawsOnTheCpu(renderer_) &&
                (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) != 0) {
                // Drawing on the CPU anyway, SDL's software renderer on the window surface presents
                // only what changed. The window is opened anew: it was made for the GPU renderer.
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
                SDL_DestroyWindow(window_);
                window_ = open();
            }
            if (renderer_ == nullptr && window_ != nullptr) {
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            }
            if (renderer_ != nullptr) {
                SDL_RenderSetLogicalSize(renderer_, settings_.Width, settings_.Height);
                MakeFrameTexture();
                // Only a software renderer shares the window surface; a GPU renderer's window has none.
                SDL_RendererInfo info{};
                if (frame_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                    (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
                    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
                    onWindowSurface_ = surface != nullptr && surface->format->BytesPerPixel == 4;
                }
            }
        }
    } else {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, settings_.Width, settings_.Height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (surface_ != nullptr) {
            renderer_ = SDL_CreateSoftwareRenderer(surface_);
        }
    }
    if (renderer_ == nullptr) {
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
    text_ = std::make_unique<TextRenderer>(renderer_);
    cameraViews_ = std::make_unique<CameraViews>(renderer_);
}

Presenter::~Presenter() {
    text_.reset();
    cameraViews_.reset();
    if (frame_ != nullptr) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(frame_);
    }
    for (auto& [key, image] : baked_) {
        for (auto& [rgb, variant] : image.tinted) {
            SDL_DestroyTexture(variant.texture);
        }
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
    if (driver != nullptr && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        return false;
    }
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

int Presenter::CachedTextCount() const {
    return text_->CachedCount();
}

bool Presenter::PumpEvents(Input& input, Application* application, Scene* scene) {
    const float height = static_cast<float>(settings_.Height);
    auto point = [height](float x, float y) { return Vector2(x, height - y); };
    SDL_Event event;
    bool closeAsked = false;
    if (application != nullptr) {
        targetFrameRate_ = application->TargetFrameRate();
    }
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_MOUSEMOTION:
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
        closed_ = application == nullptr || application->QuitRequested() || application->Quit(scene);
    }
    return !closed_ && (application == nullptr || !application->QuitRequested());
}

void Presenter::Resize(int windowWidth, int windowHeight, Application* application, Scene* scene) {
    if (settings_.Mode != PresenterMode::Window || windowWidth <= 0 || windowHeight <= 0) {
        return;
    }
    // The screen keeps the density the window opened with: a wider window is a wider screen.
    const int width =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(windowWidth) / windowScale_)));
    const int height =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(windowHeight) / windowScale_)));
    settings_.Width = width;
    settings_.Height = height;
    SDL_RenderSetLogicalSize(renderer_, width, height);
    MakeFrameTexture();
    if (application != nullptr) {
        application->SetScreenSize(width, height);
    }
    if (scene != nullptr) {
        for (const auto& root : scene->Roots()) {
            if (auto* canvas = root->GetComponent<Ui::Canvas>().Get()) {
                canvas->FitToScreen(width, height);
            }
        }
    }
}

Presenter::CachedTexture* Presenter::GreyTextureOf(const Sprite& sprite) {
    CachedTexture* colour = TextureOf(sprite);
    if (colour == nullptr || colour->pixels == nullptr) {
        return colour;
    }
    const std::string key = sprite.TexturePath().string() + "#grey";
    auto found = textures_.find(key);
    if (found == textures_.end()) {
        CachedTexture made;
        made.pixels = SDL_ConvertSurfaceFormat(colour->pixels, SDL_PIXELFORMAT_ARGB8888, 0);
        if (made.pixels != nullptr) {
            for (int y = 0; y < made.pixels->h; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(made.pixels->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * made.pixels->pitch);
                for (int x = 0; x < made.pixels->w; ++x) {
                    const std::uint32_t p = row[x];
                    const std::uint32_t r = (p >> 16) & 0xFF;
                    const std::uint32_t g = (p >> 8) & 0xFF;
                    const std::uint32_t b = p & 0xFF;
                    const std::uint32_t l = (r * 299 + g * 587 + b * 114 + 500) / 1000;
                    row[x] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
                }
            }
            made.texture = SDL_CreateTextureFromSurface(renderer_, made.pixels);
        }
        NoteTextureMade(made.texture);
        if (made.texture != nullptr) {
            SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
            SDL_QueryTexture(made.texture, nullptr, nullptr, &made.width, &made.height);
        }
        found = textures_.emplace(key, made).first;
    }
    if (found->second.owner.IsNull()) {
        found->second.owner = RefTo(sprite);
    }
    return found->second.texture != nullptr ? &found->second : nullptr;
}

Presenter::CachedTexture* Presenter::TextureOf(const Sprite& sprite) {
    const std::string path = sprite.TexturePath().string();
    if (path.empty()) {
        return nullptr;
    }
    auto found = textures_.find(path);
    if (found == textures_.end()) {
        CachedTexture loaded;
        if (SDL_Surface* image = IMG_Load(path.c_str())) {
            loaded.pixels = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(image);
        }
        if (loaded.pixels != nullptr) {
            loaded.texture = SDL_CreateTextureFromSurface(renderer_, loaded.pixels);
        }
        NoteTextureMade(loaded.texture);
        if (loaded.texture != nullptr) {
            SDL_SetTextureBlendMode(loaded.texture, SDL_BLENDMODE_BLEND);
            SDL_QueryTexture(loaded.texture, nullptr, nullptr, &loaded.width, &loaded.height);
        }
        found = textures_.emplace(path, loaded).first;
    }
    // The texture lives as long as some sprite cut from it does.
    if (found->second.owner.IsNull()) {
        found->second.owner = RefTo(sprite);
    }
    return found->second.texture != nullptr ? &found->second : nullptr;
}

std::optional<Platform::Color> Presenter::UniformColor(CachedTexture& texture, const Sprite& sprite) {
    const Rect r = sprite.GetRect();
    const std::array<int, 4> rect{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                                  static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    auto found = texture.uniform.find(rect);
    if (found == texture.uniform.end()) {
        std::pair<bool, std::uint32_t> answer{false, 0};
        const SDL_Surface* pixels = texture.pixels;
        if (pixels != nullptr && rect[0] >= 0 && rect[1] >= 0 && rect[2] > 0 && rect[3] > 0 &&
            rect[0] + rect[2] <= pixels->w && rect[1] + rect[3] <= pixels->h) {
            auto row = [&](int y) {
                return reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(pixels->pixels) +
                                                              static_cast<std::ptrdiff_t>(y) * pixels->pitch) +
                       rect[0];
            };
            const std::uint32_t first = row(rect[1])[0];
            answer = {true, first};
            for (int y = rect[1]; y < rect[1] + rect[3] && answer.first; ++y) {
                const std::uint32_t* line = row(y);
                answer.first = std::all_of(line, line + rect[2], [first](std::uint32_t p) { return p == first; });
            }
        }
        found = texture.uniform.emplace(rect, answer).first;
    }
    if (!found->second.first) {
        return std::nullopt;
    }
    const std::uint32_t argb = found->second.second;
    return Platform::Color{static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                           static_cast<float>(argb >> 24) / 255.0f};
}

Presenter::BakedImage* Presenter::Baked(const BakeKey& key, int width, int height,
                                        const std::function<void(const SDL_FRect&)>& draw) {
    if (const auto found = baked_.find(key); found != baked_.end()) {
        found->second.used = true;
        return &found->second;
    }
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (target == nullptr) {
        return nullptr;
    }
    // The target keeps the drawing's own pixels: copied, not blended over the cleared texture.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    NoteTextureMade(target);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    CommandList drawing;
    std::swap(drawing, *recording_);
    const auto clip = clip_;
    clip_.reset();
    draw({0, 0, static_cast<float>(width), static_cast<float>(height)});
    std::swap(drawing, *recording_);
    clip_ = clip;
    for (Command& command : drawing.commands) {
        command.opaque = true;
    }
    Run(drawing);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    return &baked_.emplace(key, BakedImage{target, true, {}}).first->second;
}

SDL_Texture* Presenter::TintedBake(BakedImage& image, int width, int height, Platform::Color tint) {
    const std::uint32_t rgb = static_cast<std::uint32_t>(ToByte(tint.r)) << 16 |
                              static_cast<std::uint32_t>(ToByte(tint.g)) << 8 | ToByte(tint.b);
    if (rgb == 0xFFFFFF) {
        return image.texture;
    }
    if (const auto found = image.tinted.find(rgb); found != image.tinted.end()) {
        found->second.used = true;
        return found->second.texture;
    }
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (target == nullptr) {
        return nullptr;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    NoteTextureMade(target);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(image.texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(image.texture, 255);
    SDL_RenderCopy(renderer_, image.texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    image.tinted.emplace(rgb, Tinted{target, true});
    return target;
}

void Presenter::ReleaseUnusedImages() {
    for (auto it = baked_.begin(); it != baked_.end();) {
        auto& tinted = it->second.tinted;
        for (auto variant = tinted.begin(); variant != tinted.end();) {
            if (!it->second.used || !variant->second.used) {
                SDL_DestroyTexture(variant->second.texture);
                variant = tinted.erase(variant);
            } else {
                variant->second.used = false;
                ++variant;
            }
        }
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.texture);
            it = baked_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void Presenter::ReleaseUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.IsNull()) {
            SDL_DestroyTexture(it->second.texture);
            SDL_FreeSurface(it->second.pixels);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

Ref<Sprite> Presenter::FindInlineSprite(const std::string& name) const {
    // Tags name a sprite by its whole sprite id or, as texts write them, by the part after the atlas.
    for (const Ref<SpriteAtlas>& atlas : inlineAtlases_) {
        if (atlas) {
            if (Ref<Sprite> sprite = atlas->GetSprite(name)) {
                return sprite;
            }
            if (Ref<Sprite> sprite = atlas->GetSprite(atlas->Name() + "+" + name)) {
                return sprite;
            }
        }
    }
    return {};
}

bool Presenter::CoversScreen(const std::vector<Command>& commands) const {
    if (commands.empty()) {
        return false;
    }
    const Command& first = commands.front();
    return first.kind == Command::Kind::Fill && first.opaque && !first.clipped && first.target[0] <= 0 &&
           first.target[1] <= 0 && first.target[0] + first.target[2] >= static_cast<float>(settings_.Width) &&
           first.target[1] + first.target[3] >= static_cast<float>(settings_.Height);
}

bool Presenter::Draw(const Scene& scene) {
    drawing_ = &scene;
    sceneTriangles_ = 0;
    // Every graphic asks for its rectangle, which asks its parent's: drawing changes nothing, so each
    // is worked out once.
    const RectTransform::CacheScope cachedRects;
    // Graphics in hierarchy order, each with its canvas's sorting and the scroll views' clip.
    std::vector<DrawItem> items;
    items.reserve(screenRects_.size());
    std::set<const SceneObject*> viewports;
    // What the walk carries down from an object's ancestors, so that no graphic looks up its
    // canvas or its groups' alpha again: the nearest enabled canvas and the groups' alpha.
    struct Inherited {
        std::optional<Rect> clip;
        const Ui::Canvas* canvas = nullptr;
        float groupAlpha = 1;
        // Nothing under the root moved since the kept rectangles were worked out.
        bool rectsKept = false;
    };
    auto walk = [&](auto&& self, const SceneObject& object, Inherited inherited) -> void {
        if (!object.ActiveSelf()) {
            return;
        }
        const Ui::Canvas* canvasHere = nullptr;
        float groupsHere = 1;
        bool ignoresParentGroups = false;
        // The object's graphics join the items as they are met, completed once the object's canvas
        // and groups are known: each component's role is looked up once.
        const std::size_t firstItem = items.size();
        // The first component is the object's transform, which has none of the roles.
        const auto& components = object.Components();
        for (auto it = components.begin() + (components.empty() ? 0 : 1); it != components.end(); ++it) {
            const auto& component = *it;
            const std::uint8_t role = Ui::RoleOf(*component);
            if ((role & Ui::GraphicRole) != 0) {
                const auto* graphic = static_cast<const Ui::Graphic*>(component.get());
                if (graphic->Enabled()) {
                    DrawItem item;
                    item.graphic = graphic;
                    items.push_back(item);
                }
            }
            if ((role & Ui::ScrollRole) != 0) {
                const auto& scroll = static_cast<const Ui::ScrollRect&>(*component);
                if (scroll.Enabled()) {
                    viewports.insert(scroll.Viewport ? &scroll.Viewport->GetSceneObject() : &object);
                }
            } else if ((role & Ui::CanvasRole) != 0) {
                const auto& canvas = static_cast<const Ui::Canvas&>(*component);
                if (canvasHere == nullptr && canvas.Enabled() && !canvas.IsDestroyRequested()) {
                    canvasHere = &canvas;
                }
            } else if ((role & Ui::GroupRole) != 0) {
                const auto& group = static_cast<const Ui::CanvasGroup&>(*component);
                if (group.Enabled() && !group.IsDestroyRequested()) {
                    groupsHere *= group.Alpha();
                    ignoresParentGroups = ignoresParentGroups || group.IgnoreParentGroups();
                }
            }
        }
        if (canvasHere != nullptr) {
            inherited.canvas = canvasHere;
        }
        inherited.groupAlpha = ignoresParentGroups ? groupsHere : inherited.groupAlpha * groupsHere;
        if (viewports.contains(&object)) {
            if (const auto* rect = object.GetTransform().AsRect()) {
                const Rect view = ScreenRectOf(*rect);
                inherited.clip =
                    inherited.clip ? Intersect(*inherited.clip, view).value_or(Rect(0, 0, 0, 0)) : view;
            }
        }
        if (items.size() > firstItem) {
            const Ui::Canvas* canvas = inherited.canvas;
            if (canvas == nullptr || !canvas->Enabled()) {
                items.resize(firstItem);
            } else {
                const int layer = canvas->EffectiveSortingLayerValue();
                const int order = canvas->EffectiveSortingOrder();
                const Ui::UiGradient* gradient = nullptr;
                for (const auto& component : object.Components()) {
                    if (DrawnTypeOf(*component).gradient) {
                        gradient = static_cast<const Ui::UiGradient*>(component.get());
                        break;
                    }
                }
                // A graphic drawn wholly transparent draws nothing.
                std::size_t kept = firstItem;
                for (std::size_t i = firstItem; i < items.size(); ++i) {
                    DrawItem& item = items[kept];
                    item.graphic = items[i].graphic;
                    item.groupAlpha = inherited.groupAlpha;
                    if (item.Alpha() <= 0) {
                        continue;
                    }
                    item.layer = layer;
                    item.order = order;
                    item.clip = inherited.clip;
                    if (const auto cached = inherited.rectsKept ? screenRects_.find(item.graphic)
                                                                : screenRects_.end();
                        cached != screenRects_.end()) {
                        item.screen = cached->second;
                    } else {
                        item.screen = item.graphic->ScreenRect();
                        screenRects_.insert_or_assign(item.graphic, item.screen);
                    }
                    item.gradient = gradient;
                    const DrawnTypeOfComponent& type = DrawnTypeOf(*item.graphic);
                    item.text = type.text;
                    item.image = type.image ? static_cast<const Ui::Image*>(item.graphic) : nullptr;
                    item.raw = type.raw ? static_cast<const Ui::RawImage*>(item.graphic) : nullptr;
                    ++kept;
                }
                items.resize(kept);
            }
        }
        for (const auto& child : object.Children()) {
            self(self, *child, inherited);
        }
    };
    const bool noUnplacedChange = SceneChangeStamp::LastUnplacedChange() <= screenRectsAt_;
    for (const auto& root : scene.Roots()) {
        Inherited top;
        top.rectsKept = noUnplacedChange && root->SubtreeChangedAt() <= screenRectsAt_;
        walk(walk, *root, top);
    }
    screenRectsAt_ = SceneChangeStamp::Current();
    // Rectangles of graphics no longer drawn (freed ones among them) are let go now and then.
    if (screenRects_.size() > 2 * items.size() + 64) {
        screenRects_.clear();
        for (const DrawItem& item : items) {
            screenRects_.emplace(item.graphic, item.screen);
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });

    recording_->Clear();
    clip_.reset();
    for (const DrawItem& item : items) {
        DrawItemAt(item);
    }
    SetClip(nullptr);
    if (particleSource_) {
        std::vector<SpriteQuad> quads;
        particleSource_(quads);
        for (const SpriteQuad& quad : quads) {
            DrawQuad(quad);
        }
    }
    const std::uint64_t made = texturesMade_ + text_->BuiltCount();
    const bool same = !mustDraw_ && made == texturesMadeShown_ && *recording_ == *shown_;
    const bool draw = settings_.Mode == PresenterMode::Offscreen || !same;
    if (draw) {
        // The frame texture keeps the shown frame, so a window frame in which a little moved is
        // drawn again only there. Offscreen frames are drawn whole: they are what is measured.
        std::optional<SDL_Rect> area;
        if (frame_ != nullptr && settings_.Mode == PresenterMode::Window) {
            area = ChangedArea();
        }
        if (frame_ != nullptr) {
            SDL_SetRenderTarget(renderer_, frame_);
        }
        if (area && (area->w <= 0 || area->h <= 0)) {
            // Drawn alike: the frame texture already shows it.
        } else if (area) {
            SDL_RenderSetClipRect(renderer_, &*area);
            if (!CoversScreen(recording_->commands)) {
                // SDL's clear ignores the clip rectangle.
                const SDL_FRect whole{static_cast<float>(area->x), static_cast<float>(area->y),
                                      static_cast<float>(area->w), static_cast<float>(area->h)};
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                SDL_RenderFillRectF(renderer_, &whole);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            }
            Run(*recording_, &*area);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
            if (!CoversScreen(recording_->commands)) {
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                SDL_RenderClear(renderer_);
            }
            Run(*recording_);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (!area) {
            unpresentedWhole_ = true;
        } else if (area->w > 0 && area->h > 0) {
            if (unpresented_) {
                SDL_Rect before{(*unpresented_)[0], (*unpresented_)[1], (*unpresented_)[2], (*unpresented_)[3]};
                SDL_UnionRect(&before, &*area, &*area);
            }
            unpresented_ = std::array<int, 4>{area->x, area->y, area->w, area->h};
        }
        std::swap(recording_, shown_);
        texturesMadeShown_ = made;
        textBuiltShown_ = text_->BuiltCount();
        madeSinceShown_.clear();
        mustDraw_ = false;
        drawnSincePresent_ = true;
    }
    text_->EndFrame();
    ReleaseUnusedImages();
    ReleaseUnusedTextures();
    cameraViews_->EndFrame();
    return draw;
}

void Presenter::NoteTextureMade(const SDL_Texture* texture) {
    ++texturesMade_;
    if (texture != nullptr) {
        madeSinceShown_.push_back(texture);
    }
}

std::optional<SDL_Rect> Presenter::ChangedArea() const {
    const CommandList& now = *recording_;
    const CommandList& before = *shown_;
    // A new text texture is not told apart from the one it may replace, and a frame of another
    // shape has no command-by-command twin: those are drawn whole.
    if (mustDraw_ || text_->BuiltCount() != textBuiltShown_ || now.commands.size() != before.commands.size()) {
        return std::nullopt;
    }
    float left = std::numeric_limits<float>::max();
    float top = left;
    float right = std::numeric_limits<float>::lowest();
    float bottom = right;
    auto include = [&](const CommandList& list, const Command& command) {
        if (command.kind == Command::Kind::Geometry) {
            for (int i = 0; i < command.vertexCount; ++i) {
                const SDL_FPoint& p = list.vertices[static_cast<std::size_t>(command.firstVertex + i)].position;
                left = std::min(left, p.x);
                top = std::min(top, p.y);
                right = std::max(right, p.x);
                bottom = std::max(bottom, p.y);
            }
            return;
        }
        float x0 = command.target[0];
        float y0 = command.target[1];
        float x1 = x0 + command.target[2];
        float y1 = y0 + command.target[3];
        if (command.angle != 0) {
            // Turned about its centre: within the circle through its corners.
            const float cx = (x0 + x1) / 2;
            const float cy = (y0 + y1) / 2;
            const float r = std::hypot(x1 - x0, y1 - y0) / 2;
            x0 = cx - r;
            y0 = cy - r;
            x1 = cx + r;
            y1 = cy + r;
        }
        left = std::min(left, x0);
        top = std::min(top, y0);
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    };
    auto madeSinceShown = [&](const SDL_Texture* texture) {
        return texture != nullptr &&
               std::find(madeSinceShown_.begin(), madeSinceShown_.end(), texture) != madeSinceShown_.end();
    };
    for (std::size_t i = 0; i < now.commands.size(); ++i) {
        const Command& a = now.commands[i];
        const Command& b = before.commands[i];
        bool alike = a == b && !madeSinceShown(a.texture);
        if (alike && a.kind == Command::Kind::Geometry) {
            alike = std::equal(now.indices.begin() + a.firstIndex, now.indices.begin() + a.firstIndex + a.indexCount,
                               before.indices.begin() + b.firstIndex) &&
                    std::memcmp(now.vertices.data() + a.firstVertex, before.vertices.data() + b.firstVertex,
                                static_cast<std::size_t>(a.vertexCount) * sizeof(SDL_Vertex)) == 0;
        }
        if (!alike) {
            include(now, a);
            include(before, b);
        }
    }
    if (right < left || bottom < top) {
        return SDL_Rect{0, 0, 0, 0};
    }
    // Whole pixels around it, a pixel more for the filtering at the edges.
    SDL_Rect changed{static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1, 0, 0};
    changed.w = static_cast<int>(std::ceil(right)) + 1 - changed.x;
    changed.h = static_cast<int>(std::ceil(bottom)) + 1 - changed.y;
    const SDL_Rect screen{0, 0, settings_.Width, settings_.Height};
    if (!SDL_IntersectRect(&changed, &screen, &changed)) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return changed;
}

void Presenter::Run(const CommandList& list, const SDL_Rect* area) {
    std::optional<std::array<int, 4>> clip;
    // A clipped command wholly outside the area draws nothing there.
    bool outside = false;
    SDL_RenderSetClipRect(renderer_, area);
    for (const Command& command : list.commands) {
        const std::optional<std::array<int, 4>> wanted =
            command.clipped ? std::optional<std::array<int, 4>>({command.clip[0], command.clip[1], command.clip[2],
                                                                 command.clip[3]})
                            : std::nullopt;
        if (wanted != clip) {
            clip = wanted;
            if (clip) {
                SDL_Rect rect{(*clip)[0], (*clip)[1], (*clip)[2], (*clip)[3]};
                outside = area != nullptr && !SDL_IntersectRect(&rect, area, &rect);
                if (!outside) {
                    SDL_RenderSetClipRect(renderer_, &rect);
                }
            } else {
                outside = false;
                SDL_RenderSetClipRect(renderer_, area);
            }
        }
        if (outside) {
            continue;
        }
        const Uint8* c = command.color;
        const SDL_BlendMode blend = command.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        switch (command.kind) {
            case Command::Kind::Fill: {
                const SDL_FRect target{command.target[0], command.target[1], command.target[2], command.target[3]};
                if (!command.opaque && surface_ != nullptr && SDL_GetRenderTarget(renderer_) == nullptr) {
                    SDL_RenderFlush(renderer_);
                    BlendFill(target, c, clip);
                    break;
                }
                SDL_SetRenderDrawBlendMode(renderer_, blend);
                SDL_SetRenderDrawColor(renderer_, c[0], c[1], c[2], c[3]);
                SDL_RenderFillRectF(renderer_, &target);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                break;
            }
            case Command::Kind::Copy: {
                const SDL_Rect source{command.source[0], command.source[1], command.source[2], command.source[3]};
                const SDL_FRect target{command.target[0], command.target[1], command.target[2], command.target[3]};
                SDL_SetTextureBlendMode(command.texture, blend);
                SDL_SetTextureColorMod(command.texture, c[0], c[1], c[2]);
                SDL_SetTextureAlphaMod(command.texture, c[3]);
                if (command.angle == 0) {
                    SDL_RenderCopyF(renderer_, command.texture, &source, &target);
                } else {
                    SDL_RenderCopyExF(renderer_, command.texture, &source, &target, command.angle, nullptr,
                                      SDL_FLIP_NONE);
                }
                if (command.opaque) {
                    SDL_SetTextureBlendMode(command.texture, SDL_BLENDMODE_BLEND);
                }
                break;
            }
            case Command::Kind::Geometry:
                if (command.texture != nullptr) {
                    SDL_SetTextureBlendMode(command.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureColorMod(command.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(command.texture, 255);
                }
                SDL_RenderGeometry(renderer_, command.texture, list.vertices.data() + command.firstVertex,
                                   command.vertexCount, list.indices.data() + command.firstIndex,
                                   command.indexCount);
                break;
        }
    }
}

namespace {

// x / 255 rounded down, exact for every product of two bytes.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

}  // namespace

void Presenter::BlendFill(const SDL_FRect& target, const std::uint8_t* color,
                          const std::optional<std::array<int, 4>>& clip) {
    // The rect on whole pixels as SDL's software renderer takes it, inside the clip and the surface.
    int x0 = static_cast<int>(target.x);
    int y0 = static_cast<int>(target.y);
    int x1 = x0 + std::max(1, static_cast<int>(target.w));
    int y1 = y0 + std::max(1, static_cast<int>(target.h));
    if (clip) {
        x0 = std::max(x0, (*clip)[0]);
        y0 = std::max(y0, (*clip)[1]);
        x1 = std::min(x1, (*clip)[0] + (*clip)[2]);
        y1 = std::min(y1, (*clip)[1] + (*clip)[3]);
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, surface_->w);
    y1 = std::min(y1, surface_->h);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // SDL's blend of a colour over ARGB pixels, channel by channel: c * a / 255 + d * (255 - a) / 255,
    // two channels at a time in 16-bit lanes (a product of two bytes fits one).
    const std::uint32_t a = color[3];
    const std::uint32_t keep = 255 - a;
    const std::uint32_t redBlue = Div255(color[0] * a) << 16 | Div255(color[2] * a);
    const std::uint32_t alphaGreen = a << 16 | Div255(color[1] * a);
    constexpr std::uint32_t Lanes = 0x00FF00FF;
    auto scale = [keep](std::uint32_t lanes) {
        const std::uint32_t product = lanes * keep;
        return ((product + 0x00010001 + ((product >> 8) & Lanes)) >> 8) & Lanes;
    };
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface_->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * surface_->pitch);
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t d = row[x];
            row[x] = (scale((d >> 8) & Lanes) + alphaGreen) << 8 | (scale(d & Lanes) + redBlue);
        }
    }
}

void Presenter::Fill(const SDL_FRect& target, Platform::Color color) {
    Command command;
    command.kind = Command::Kind::Fill;
    command.target[0] = target.x;
    command.target[1] = target.y;
    command.target[2] = target.w;
    command.target[3] = target.h;
    command.color[0] = ToByte(color.r);
    command.color[1] = ToByte(color.g);
    command.color[2] = ToByte(color.b);
    command.color[3] = ToByte(color.a);
    command.opaque = command.color[3] == 255;
    if (clip_) {
        command.clipped = true;
        std::copy(clip_->begin(), clip_->end(), command.clip);
    }
    recording_->commands.push_back(command);
}

void Presenter::Copy(SDL_Texture* texture, const SDL_FRect& source, const SDL_FRect& target,
                     Platform::Color color, double angle) {
    if (source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) {
        return;
    }
    Command command;
    command.kind = Command::Kind::Copy;
    command.texture = texture;
    command.source[0] = static_cast<int>(std::floor(source.x));
    command.source[1] = static_cast<int>(std::floor(source.y));
    command.source[2] = std::max(1, static_cast<int>(std::lround(source.w)));
    command.source[3] = std::max(1, static_cast<int>(std::lround(source.h)));
    command.target[0] = target.x;
    command.target[1] = target.y;
    command.target[2] = target.w;
    command.target[3] = target.h;
    command.angle = angle;
    command.color[0] = ToByte(color.r);
    command.color[1] = ToByte(color.g);
    command.color[2] = ToByte(color.b);
    command.color[3] = ToByte(color.a);
    if (clip_) {
        command.clipped = true;
        std::copy(clip_->begin(), clip_->end(), command.clip);
    }
    recording_->commands.push_back(command);
}

std::function<void(std::vector<SpriteQuad>&)> Presenter::UiParticleSource() {
    return [](std::vector<SpriteQuad>& quads) {
        UiParticleImage::ForEachLive([&quads](const UiParticleImage& image) {
            for (const UiParticle& particle : image.Particles()) {
                quads.push_back({particle.Position.XY(), Vector2(particle.Size, particle.Size), 0, particle.Tint,
                                 image.ParticleSprite});
            }
        });
    };
}

void Presenter::Present() {
    if (onWindowSurface_) {
        PresentOnWindowSurface();
        return;
    }
    if (settings_.Mode == PresenterMode::Offscreen || drawnSincePresent_ || exposed_) {
        if (frame_ != nullptr) {
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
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
    const bool whole = unpresentedWhole_ || presentedWindow_ != std::array<int, 2>{window->w, window->h};
    if (whole) {
        // The screen fitted into the window as the renderer's logical size maps the pointer.
        const double scale = std::min(static_cast<double>(window->w) / width, static_cast<double>(window->h) / height);
        const int shownWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, std::max(1, window->w));
        const int shownHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, std::max(1, window->h));
        presentOrigin_ = {(window->w - shownWidth) / 2, (window->h - shownHeight) / 2};
        // Each window pixel shows the screen pixel under its centre, the same whichever part of the
        // frame is copied.
        auto nearest = [](std::vector<int>& table, int shown, int screen) {
            table.resize(static_cast<std::size_t>(shown));
            for (int i = 0; i < shown; ++i) {
                table[static_cast<std::size_t>(i)] =
                    std::min(screen - 1, static_cast<int>((i + 0.5) * screen / shown));
            }
        };
        nearest(presentColumns_, shownWidth, width);
        nearest(presentRows_, shownHeight, height);
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        unpresented_ = std::array<int, 4>{0, 0, width, height};
    }
    std::optional<SDL_Rect> sent;
    if (unpresented_) {
        const auto& area = *unpresented_;
        auto span = [](const std::vector<int>& table, int from, int to) {
            return std::pair(static_cast<int>(std::lower_bound(table.begin(), table.end(), from) - table.begin()),
                             static_cast<int>(std::lower_bound(table.begin(), table.end(), to) - table.begin()));
        };
        const auto [x0, x1] = span(presentColumns_, area[0], area[0] + area[2]);
        const auto [y0, y1] = span(presentRows_, area[1], area[1] + area[3]);
        if (x0 < x1 && y0 < y1) {
            const int left = presentColumns_[static_cast<std::size_t>(x0)];
            const int top = presentRows_[static_cast<std::size_t>(y0)];
            const SDL_Rect source{left, top, presentColumns_[static_cast<std::size_t>(x1 - 1)] - left + 1,
                                  presentRows_[static_cast<std::size_t>(y1 - 1)] - top + 1};
            presentPixels_.resize(static_cast<std::size_t>(source.w) * static_cast<std::size_t>(source.h));
            SDL_SetRenderTarget(renderer_, frame_);
            SDL_RenderSetClipRect(renderer_, nullptr);
            // The window's XRGB takes the frame's ARGB as it is: no conversion.
            const Uint32 format = window->format->format == SDL_PIXELFORMAT_RGB888
                                      ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888)
                                      : window->format->format;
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
                        to[x] = from[presentColumns_[static_cast<std::size_t>(x)] - left];
                    }
                }
                SDL_UnlockSurface(window);
                sent = SDL_Rect{presentOrigin_[0] + x0, presentOrigin_[1] + y0, x1 - x0, y1 - y0};
            }
        }
    }
    if (whole || exposed_) {
        SDL_UpdateWindowSurface(window_);
    } else if (sent) {
        SDL_UpdateWindowSurfaceRects(window_, &*sent, 1);
    }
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
    if (rate <= 0) {
        SDL_DisplayMode display{};
        rate = SDL_GetWindowDisplayMode(window_, &display) == 0 && display.refresh_rate > 0 ? display.refresh_rate
                                                                                            : 60;
    }
    const TimeSpan wait = pacer_.WaitBeforeNextFrame(Clock::Current().Monotonic(), rate);
    if (wait > TimeSpan::Zero()) {
        SDL_Delay(static_cast<Uint32>(std::ceil(wait.TotalMilliseconds())));
    }
    pacer_.FrameStarted(Clock::Current().Monotonic(), rate);
}

void Presenter::MakeFrameTexture() {
    if (frame_ != nullptr) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(frame_);
    }
    mustDraw_ = true;
    // Where a renderer cannot draw into textures, frames go straight to the window.
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, settings_.Width,
                               settings_.Height);
}

void Presenter::SetClip(const Rect* clip) {
    if (clip == nullptr) {
        clip_.reset();
        return;
    }
    const int x0 = static_cast<int>(std::lround(clip->XMin()));
    const int x1 = static_cast<int>(std::lround(clip->XMax()));
    const int top = settings_.Height - static_cast<int>(std::lround(clip->YMax()));
    const int bottom = settings_.Height - static_cast<int>(std::lround(clip->YMin()));
    clip_ = std::array<int, 4>{x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

void Presenter::DrawCameraView(const Ui::RawImage& image, const DrawItem& item) {
    if (drawing_ == nullptr || item.Alpha() <= 0) {
        return;
    }
    const Rect screen = item.screen;
    const Rect inside = item.clip ? Intersect(*item.clip, screen).value_or(Rect(0, 0, 0, 0)) : screen;
    if (inside.width <= 0 || inside.height <= 0) {
        return;
    }
    // Where an opaque fill (the image's own colour) lies under the whole view, the view shows it
    // where it draws nothing and is then copied without blending.
    std::uint32_t background = 0;
    const float left = std::round(inside.XMin());
    const float right = std::round(inside.XMax());
    const float top = static_cast<float>(settings_.Height) - std::round(inside.YMax());
    const float bottom = static_cast<float>(settings_.Height) - std::round(inside.YMin());
    auto covers = [&](float x, float y, float w, float h) {
        return x <= left && y <= top && x + w >= right && y + h >= bottom;
    };
    if (const Command* under = recording_->commands.empty() ? nullptr : &recording_->commands.back();
        under != nullptr && under->kind == Command::Kind::Fill && under->opaque &&
        covers(under->target[0], under->target[1], under->target[2], under->target[3]) &&
        (!under->clipped || covers(static_cast<float>(under->clip[0]), static_cast<float>(under->clip[1]),
                                   static_cast<float>(under->clip[2]), static_cast<float>(under->clip[3])))) {
        background = 0xFF000000u | std::uint32_t{under->color[0]} << 16 | std::uint32_t{under->color[1]} << 8 |
                     under->color[2];
    }
    const auto view =
        cameraViews_->Draw(*drawing_, image, screen, inside, settings_.Width, settings_.Height, background);
    if (!view) {
        return;
    }
    if (view->changed) {
        NoteTextureMade(view->texture);
    }
    const float alpha = std::clamp(image.EffectiveAlpha(), 0.0f, 1.0f);
    SetClip(&inside);
    const SDL_Rect& at = view->target;
    const SDL_FRect target{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
                           static_cast<float>(at.h)};
    const std::size_t recorded = recording_->commands.size();
    Copy(view->texture, {0, 0, target.w, target.h}, target, Platform::Color(1, 1, 1, alpha));
    if (recording_->commands.size() > recorded) {
        recording_->commands.back().opaque = view->covered && alpha >= 1;
    }
    sceneTriangles_ += view->triangles;
}

void Presenter::DrawItemAt(const DrawItem& item) {
    if (item.clip) {
        if (item.clip->width <= 0 || item.clip->height <= 0) {
            return;
        }
        SetClip(&*item.clip);
    } else {
        SetClip(nullptr);
    }
    // The windows of a meta menu's row lie off screen beside the shown one: what is wholly off the
    // screen costs nothing more. A text may overflow its box, so only one a box away is skipped.
    const bool text = item.text;
    const Rect& screen = item.screen;
    const float marginX = text ? screen.width : 0;
    const float marginY = text ? screen.height : 0;
    if (screen.x - marginX >= static_cast<float>(settings_.Width) ||
        screen.y - marginY >= static_cast<float>(settings_.Height) || screen.x + screen.width + marginX <= 0 ||
        screen.y + screen.height + marginY <= 0) {
        return;
    }
    if (text) {
        DrawText(item);
    } else if (item.gradient != nullptr) {
        DrawImageInBands(item);
    } else {
        DrawImage(item);
        if (const Ui::RawImage* raw = item.raw) {
            DrawCameraView(*raw, item);
        }
    }
}

void Presenter::DrawImageInBands(const DrawItem& item) {
    const Ui::UiGradient& gradient = *item.gradient;
    const bool vertical = gradient.GradientDirection == Ui::UiGradient::Direction::Vertical;
    const Rect screen = item.screen;
    constexpr int Bands = 12;
    for (int band = 0; band < Bands; ++band) {
        const float from = static_cast<float>(band) / Bands;
        const float to = static_cast<float>(band + 1) / Bands;
        // Whole-pixel band edges, so that neighbouring bands meet without a seam. The gradient runs
        // top to bottom, and screen y grows upwards.
        auto edge = [](float at) { return std::round(at); };
        Rect part = vertical ? Rect(screen.x, edge(screen.YMax() - screen.height * to), screen.width,
                                    edge(screen.YMax() - screen.height * from) - edge(screen.YMax() - screen.height * to))
                             : Rect(edge(screen.x + screen.width * from), screen.y,
                                    edge(screen.x + screen.width * to) - edge(screen.x + screen.width * from), screen.height);
        if (item.clip) {
            const float x0 = std::max(part.XMin(), item.clip->XMin());
            const float y0 = std::max(part.YMin(), item.clip->YMin());
            const float x1 = std::min(part.XMax(), item.clip->XMax());
            const float y1 = std::min(part.YMax(), item.clip->YMax());
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            part = Rect(x0, y0, x1 - x0, y1 - y0);
        }
        SetClip(&part);
        bandTint_ = gradient.LinearGradient().Evaluate((from + to) * 0.5f);
        DrawImage(item);
    }
    bandTint_ = Platform::Color::White();
}

namespace {

// Screen rect (y up) to SDL's rows (y down).
SDL_FRect ToSdl(const Rect& rect, int screenHeight) {
    return {rect.x, static_cast<float>(screenHeight) - rect.y - rect.height, rect.width, rect.height};
}

struct Source {
    SDL_Texture* texture = nullptr;
    // The sprite's rect in the texture, SDL rows.
    SDL_FRect rect{};
    int textureWidth = 1;
    int textureHeight = 1;
};

// A pie slice of the rect (y up) from `start` degrees over `sweep` degrees around `center`.
std::vector<Vector2> RadialPolygon(const Rect& rect, Vector2 center, float start, float sweep) {
    auto boundary = [&](float degrees) {
        const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
        const Vector2 d(std::cos(radians), std::sin(radians));
        float t = 1e9f;
        if (std::fabs(d.x) > 1e-6f) {
            t = std::min(t, ((d.x > 0 ? rect.XMax() : rect.XMin()) - center.x) / d.x);
        }
        if (std::fabs(d.y) > 1e-6f) {
            t = std::min(t, ((d.y > 0 ? rect.YMax() : rect.YMin()) - center.y) / d.y);
        }
        return Vector2(center.x + d.x * std::max(0.0f, t), center.y + d.y * std::max(0.0f, t));
    };
    std::vector<float> angles{0};
    const Vector2 corners[4] = {
        rect.Min(), {rect.XMax(), rect.YMin()}, rect.Max(), {rect.XMin(), rect.YMax()}};
    for (const Vector2& corner : corners) {
        const Vector2 d = corner - center;
        if (std::fabs(d.x) < 1e-4f && std::fabs(d.y) < 1e-4f) {
            continue;
        }
        float degrees = std::atan2(d.y, d.x) * 180.0f / static_cast<float>(M_PI) - start;
        if (sweep < 0) {
            degrees = -degrees;
        }
        degrees = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
        if (degrees > 0 && degrees < std::fabs(sweep)) {
            angles.push_back(degrees);
        }
    }
    angles.push_back(std::fabs(sweep));
    std::sort(angles.begin(), angles.end());
    std::vector<Vector2> points{center};
    for (const float progress : angles) {
        points.push_back(boundary(start + (sweep < 0 ? -progress : progress)));
    }
    return points;
}

}  // namespace

void Presenter::DrawSprite(const Sprite* sprite, Rect screen, Platform::Color color) {
    CachedTexture* texture = sprite != nullptr ? TextureOf(*sprite) : nullptr;
    const SDL_FRect dst = ToSdl(screen, settings_.Height);
    if (texture == nullptr) {
        Fill(dst, color);
        return;
    }
    const Rect r = sprite->GetRect();
    Copy(texture->texture, {r.x, r.y, r.width, r.height}, dst, color);
}

void Presenter::DrawImage(const DrawItem& item) {
    const Ui::Graphic& graphic = *item.graphic;
    const float alpha = item.Alpha();
    if (alpha <= 0) {
        return;
    }
    Platform::Color color = graphic.Color;
    color = {color.r * bandTint_.r, color.g * bandTint_.g, color.b * bandTint_.b, alpha * bandTint_.a};
    Rect screen = item.screen;
    // The windows of a meta menu's row lie off screen beside the shown one; skipping them keeps a
    // frame's cost to what is seen.
    if (screen.x >= static_cast<float>(settings_.Width) || screen.y >= static_cast<float>(settings_.Height) ||
        screen.x + screen.width <= 0 || screen.y + screen.height <= 0) {
        return;
    }
    const Ui::Image* image = item.image;
    if (image == nullptr) {
        DrawSprite(nullptr, screen, color);
        return;
    }
    const Sprite* sprite = image->SpriteRef.Get();
    const bool grey = Ui::IsDrawnGrey(graphic);
    CachedTexture* texture = sprite != nullptr ? (grey ? GreyTextureOf(*sprite) : TextureOf(*sprite)) : nullptr;
    Source source;
    if (texture != nullptr) {
        const Rect r = sprite->GetRect();
        source = {texture->texture, {r.x, r.y, r.width, r.height}, texture->width, texture->height};
    }
    const bool simpleOrFilled = image->Type == Ui::ImageType::Simple || image->Type == Ui::ImageType::Filled;
    if (image->PreserveAspect && simpleOrFilled && texture != nullptr && source.rect.w > 0 &&
        source.rect.h > 0) {
        const float aspect = source.rect.w / source.rect.h;
        if (screen.width / screen.height > aspect) {
            const float width = screen.height * aspect;
            screen = Rect(screen.x + (screen.width - width) / 2, screen.y, width, screen.height);
        } else {
            const float height = screen.width / aspect;
            screen = Rect(screen.x, screen.y + (screen.height - height) / 2, screen.width, height);
        }
    }
    // A sprite of one colour (a dimmer, a plain panel) is drawn as a fill of its tinted colour: far
    // cheaper than a copy, and without blending where it is opaque.
    if (texture != nullptr && !(image->Type == Ui::ImageType::Sliced && !image->FillCenter)) {
        if (const auto uniform = UniformColor(*texture, *sprite)) {
            color = {color.r * uniform->r, color.g * uniform->g, color.b * uniform->b, color.a * uniform->a};
            texture = nullptr;
        }
    }
    const SDL_FRect dst = ToSdl(screen, settings_.Height);
    auto fill = [&](const SDL_FRect& part) { Fill(part, color); };
    // Inside a drawing that is kept, the sprite's own pixels; else tinted.
    Platform::Color tint = color;

    // The nine pieces of a sliced image laid into `into`.
    auto drawSliced = [&](const SDL_FRect& into) {
        const SpriteBorder border = sprite->Border();
        const float unit = image->PixelsPerUnitMultiplier > 0 ? 1.0f / image->PixelsPerUnitMultiplier : 1.0f;
        float left = border.Left * unit;
        float right = border.Right * unit;
        float top = border.Top * unit;
        float bottom = border.Bottom * unit;
        // Borders wider than the rect shrink together.
        if (left + right > into.w && left + right > 0) {
            const float k = into.w / (left + right);
            left *= k;
            right *= k;
        }
        if (top + bottom > into.h && top + bottom > 0) {
            const float k = into.h / (top + bottom);
            top *= k;
            bottom *= k;
        }
        const SDL_FRect& s = source.rect;
        const float sx[4] = {s.x, s.x + border.Left, s.x + s.w - border.Right, s.x + s.w};
        const float sy[4] = {s.y, s.y + border.Top, s.y + s.h - border.Bottom, s.y + s.h};
        const float dx[4] = {into.x, into.x + left, into.x + into.w - right, into.x + into.w};
        const float dy[4] = {into.y, into.y + top, into.y + into.h - bottom, into.y + into.h};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (row == 1 && column == 1 && !image->FillCenter) {
                    continue;
                }
                Copy(source.texture, {sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]},
                     {dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]}, tint);
            }
        }
    };
    // Stretching with blending is the software renderer's slowest copy, and slicing takes nine: such
    // an image is drawn once at its size (and once more in each tint: a copy that modulates colour
    // is several times slower than one that only blends), then copied 1:1 while it stays the same.
    const bool sliced = image->Type == Ui::ImageType::Sliced;
    const bool stretched =
        image->Type == Ui::ImageType::Simple && (std::lround(dst.w) != std::lround(source.rect.w) ||
                                                 std::lround(dst.h) != std::lround(source.rect.h));
    if (texture != nullptr && (sliced || stretched)) {
        const int width = static_cast<int>(std::lround(dst.w));
        const int height = static_cast<int>(std::lround(dst.h));
        if (width <= 0 || height <= 0) {
            return;
        }
        const Rect r = sprite->GetRect();
        const SpriteBorder b = sprite->Border();
        const BakeKey key{sprite->TexturePath().string() + (grey ? "#grey" : ""),
                          {r.x, r.y, r.width, r.height, b.Left, b.Bottom, b.Right, b.Top},
                          static_cast<int>(image->Type),
                          width,
                          height,
                          image->FillCenter,
                          image->PixelsPerUnitMultiplier};
        tint = Platform::Color::White();
        BakedImage* kept = Baked(key, width, height, [&](const SDL_FRect& into) {
            sliced ? drawSliced(into) : Copy(source.texture, source.rect, into, tint);
        });
        tint = color;
        SDL_Texture* baked = kept != nullptr ? TintedBake(*kept, width, height, color) : nullptr;
        if (baked != nullptr) {
            const SDL_FRect at{dst.x, dst.y, static_cast<float>(width), static_cast<float>(height)};
            Copy(baked, {0, 0, at.w, at.h}, at, {1, 1, 1, color.a});
            return;
        }
    }

    switch (image->Type) {
        case Ui::ImageType::Simple:
            texture != nullptr ? Copy(source.texture, source.rect, dst, color) : fill(dst);
            return;
        case Ui::ImageType::Sliced:
            texture != nullptr ? drawSliced(dst) : fill(dst);
            return;
        case Ui::ImageType::Tiled: {
            if (texture == nullptr || source.rect.w < 1 || source.rect.h < 1) {
                fill(dst);
                return;
            }
            for (float y = 0; y < dst.h; y += source.rect.h) {
                for (float x = 0; x < dst.w; x += source.rect.w) {
                    const float w = std::min(source.rect.w, dst.w - x);
                    const float h = std::min(source.rect.h, dst.h - y);
                    Copy(source.texture, {source.rect.x, source.rect.y, w, h}, {dst.x + x, dst.y + y, w, h},
                         color);
                }
            }
            return;
        }
        case Ui::ImageType::Filled:
            break;
    }

    const float amount = image->FillAmount();
    if (amount <= 0) {
        return;
    }
    const SDL_FRect& s = source.rect;
    if (image->FillMethod == Ui::FillMethod::Horizontal || image->FillMethod == Ui::FillMethod::Vertical) {
        SDL_FRect part = dst;
        SDL_FRect from = s;
        if (image->FillMethod == Ui::FillMethod::Horizontal) {
            part.w = dst.w * amount;
            from.w = s.w * amount;
            if (image->FillOrigin == 1) {
                part.x = dst.x + dst.w - part.w;
                from.x = s.x + s.w - from.w;
            }
        } else {
            part.h = dst.h * amount;
            from.h = s.h * amount;
            if (image->FillOrigin != 1) {  // from the bottom
                part.y = dst.y + dst.h - part.h;
                from.y = s.y + s.h - from.h;
            }
        }
        texture != nullptr ? Copy(source.texture, from, part, color) : fill(part);
        return;
    }

    // Radial fills: a fan of triangles around the fill's centre.
    Vector2 center = screen.Center();
    float low = 0;
    float range = 360;
    const int origin = std::clamp(image->FillOrigin, 0, 3);
    if (image->FillMethod == Ui::FillMethod::Radial360) {
        static constexpr float starts[4] = {-90, 180, 90, 0};
        low = starts[origin];
        range = 360;
    } else if (image->FillMethod == Ui::FillMethod::Radial180) {
        const Vector2 centers[4] = {{screen.Center().x, screen.YMin()},
                                    {screen.XMin(), screen.Center().y},
                                    {screen.Center().x, screen.YMax()},
                                    {screen.XMax(), screen.Center().y}};
        static constexpr float lows[4] = {0, -90, 180, 90};
        center = centers[origin];
        low = lows[origin];
        range = 180;
    } else {
        const Vector2 centers[4] = {
            screen.Min(), {screen.XMin(), screen.YMax()}, screen.Max(), {screen.XMax(), screen.YMin()}};
        static constexpr float lows[4] = {0, -90, 180, 90};
        center = centers[origin];
        low = lows[origin];
        range = 90;
    }
    float start = low;
    float sweep = range * amount;
    if (image->FillMethod == Ui::FillMethod::Radial360) {
        sweep = image->FillClockwise ? -sweep : sweep;
    } else if (image->FillClockwise) {
        start = low + range;
        sweep = -sweep;
    }
    const std::vector<Vector2> polygon = RadialPolygon(screen, center, start, sweep);
    const SDL_Color vertexColor{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    CommandList& list = *recording_;
    Command command;
    command.kind = Command::Kind::Geometry;
    command.texture = texture != nullptr ? texture->texture : nullptr;
    command.firstVertex = static_cast<int>(list.vertices.size());
    command.firstIndex = static_cast<int>(list.indices.size());
    if (clip_) {
        command.clipped = true;
        std::copy(clip_->begin(), clip_->end(), command.clip);
    }
    for (const Vector2& p : polygon) {
        SDL_Vertex vertex{};
        vertex.position = {p.x, static_cast<float>(settings_.Height) - p.y};
        vertex.color = vertexColor;
        if (texture != nullptr) {
            const float u = screen.width > 0 ? (p.x - screen.x) / screen.width : 0;
            const float v = screen.height > 0 ? 1.0f - (p.y - screen.y) / screen.height : 0;
            vertex.tex_coord = {(s.x + u * s.w) / static_cast<float>(source.textureWidth),
                                (s.y + v * s.h) / static_cast<float>(source.textureHeight)};
        }
        list.vertices.push_back(vertex);
    }
    command.vertexCount = static_cast<int>(list.vertices.size()) - command.firstVertex;
    for (int i = 1; i + 1 < command.vertexCount; ++i) {
        list.indices.insert(list.indices.end(), {0, i, i + 1});
    }
    command.indexCount = static_cast<int>(list.indices.size()) - command.firstIndex;
    list.commands.push_back(command);
}

void Presenter::DrawText(const DrawItem& item) {
    const auto& text = static_cast<const Ui::RichText&>(*item.graphic);
    const float alpha = item.Alpha();
    if (alpha <= 0) {
        return;
    }
    const Rect screen = item.screen;
    const int width = static_cast<int>(std::lround(screen.width));
    const int height = static_cast<int>(std::lround(screen.height));
    const TextRenderer::Block* block = text_->Layout(text, width, height);
    if (block == nullptr) {
        return;
    }
    const SDL_FRect dst = ToSdl(screen, settings_.Height);
    // The box's top-left corner on whole pixels: glyphs copied 1:1 stay sharp.
    const SDL_FPoint box{std::round(dst.x), std::round(dst.y)};
    const SDL_FRect glyphs{box.x + static_cast<float>(block->X), box.y + static_cast<float>(block->Y),
                           static_cast<float>(block->Width), static_cast<float>(block->Height)};
    Copy(block->Texture, {0, 0, glyphs.w, glyphs.h}, glyphs, {1, 1, 1, alpha});
    for (const TextRenderer::InlineSprite& inline_ : block->Sprites) {
        const Ref<Sprite> sprite = FindInlineSprite(inline_.Name);
        if (!sprite) {
            continue;
        }
        const float size = static_cast<float>(inline_.Size);
        const Rect at(box.x + static_cast<float>(inline_.X),
                      static_cast<float>(settings_.Height) - box.y - static_cast<float>(inline_.Y) - size,
                      size, size);
        DrawSprite(sprite.Get(), at, {1, 1, 1, alpha});
    }
}

void Presenter::DrawQuad(const SpriteQuad& quad) {
    const Rect rect(quad.Center - quad.Size * 0.5f, quad.Size);
    const Sprite* sprite = quad.SpriteRef.Get();
    CachedTexture* texture = sprite != nullptr ? TextureOf(*sprite) : nullptr;
    const SDL_FRect dst = ToSdl(rect, settings_.Height);
    if (texture == nullptr || quad.RotationDegrees == 0) {
        DrawSprite(sprite, rect, quad.Color);
        return;
    }
    const Rect r = sprite->GetRect();
    // SDL turns clockwise on its downward rows; the canvas angle turns counter-clockwise.
    Copy(texture->texture, {std::floor(r.x), std::floor(r.y), std::floor(r.width), std::floor(r.height)}, dst,
         quad.Color, -quad.RotationDegrees);
}

bool Presenter::SaveScreenshot(const std::filesystem::path& file) const {
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, settings_.Width, settings_.Height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (shot == nullptr) {
        return false;
    }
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

Platform::Color Presenter::ReadPixel(int x, int y) const {
    const SDL_Rect at{x, settings_.Height - 1 - y, 1, 1};
    Uint8 rgba[4] = {0, 0, 0, 0};
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderReadPixels(renderer_, &at, SDL_PIXELFORMAT_ABGR8888, rgba, 4);
    SDL_SetRenderTarget(renderer_, target);
    return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

}  // namespace Platform::Presentation
