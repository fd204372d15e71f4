#include "platform/presenter/presenter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>

#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui_particle_image.h"
#include "platform/presenter/audio_output.h"
#include "platform/presenter/text_renderer.h"
#include "platform/runtime/exception.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"

namespace Platform::Presentation {

namespace {

constexpr Uint32 SubSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

Uint8 ToByte(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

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
};

Presenter::Presenter(PresenterSettings settings) : settings_(std::move(settings)) {
    if (settings_.Mode == PresenterMode::Offscreen && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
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
        window_ = SDL_CreateWindow(settings_.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(static_cast<float>(settings_.Width) * windowScale_),
                                   static_cast<int>(static_cast<float>(settings_.Height) * windowScale_),
                                   SDL_WINDOW_RESIZABLE);
        if (window_ != nullptr) {
            // Typed text reaches the game's text fields.
            SDL_StartTextInput();
            renderer_ = SDL_CreateRenderer(window_, -1, settings_.VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
            if (renderer_ == nullptr) {
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            }
            if (renderer_ != nullptr) {
                SDL_RenderSetLogicalSize(renderer_, settings_.Width, settings_.Height);
                MakeFrameTexture();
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
}

Presenter::~Presenter() {
    text_.reset();
    if (frame_ != nullptr) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(frame_);
    }
    for (auto& [key, image] : baked_) {
        SDL_DestroyTexture(image.texture);
    }
    for (auto& [path, texture] : textures_) {
        SDL_DestroyTexture(texture.texture);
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

Presenter::CachedTexture* Presenter::TextureOf(const Sprite& sprite) {
    const std::string path = sprite.TexturePath().string();
    if (path.empty()) {
        return nullptr;
    }
    auto found = textures_.find(path);
    if (found == textures_.end()) {
        CachedTexture loaded;
        loaded.texture = IMG_LoadTexture(renderer_, path.c_str());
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

SDL_Texture* Presenter::Baked(const BakeKey& key, int width, int height, SDL_Texture* source,
                              const std::function<void(const SDL_FRect&)>& draw) {
    if (const auto found = baked_.find(key); found != baked_.end()) {
        found->second.used = true;
        return found->second.texture;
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
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    draw({0, 0, static_cast<float>(width), static_cast<float>(height)});
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    baked_.emplace(key, BakedImage{target, true});
    return target;
}

void Presenter::ReleaseUnusedImages() {
    for (auto it = baked_.begin(); it != baked_.end();) {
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

void Presenter::Draw(const Scene& scene) {
    // Graphics in hierarchy order, each with its canvas's sorting and the scroll views' clip.
    std::vector<DrawItem> items;
    std::set<const SceneObject*> viewports;
    auto walk = [&](auto&& self, const SceneObject& object, std::optional<Rect> clip) -> void {
        if (!object.ActiveSelf()) {
            return;
        }
        for (const auto& component : object.Components()) {
            if (const auto* scroll = dynamic_cast<const Ui::ScrollRect*>(component.get());
                scroll != nullptr && scroll->Enabled()) {
                viewports.insert(scroll->Viewport ? &scroll->Viewport->GetSceneObject() : &object);
            }
        }
        if (viewports.contains(&object)) {
            if (const auto* rect = dynamic_cast<const RectTransform*>(&object.GetTransform())) {
                const Rect view = ScreenRectOf(*rect);
                clip = clip ? Intersect(*clip, view).value_or(Rect(0, 0, 0, 0)) : view;
            }
        }
        for (const auto& component : object.Components()) {
            const auto* graphic = dynamic_cast<const Ui::Graphic*>(component.get());
            if (graphic == nullptr || !graphic->Enabled()) {
                continue;
            }
            const Ui::Canvas* canvas = graphic->GetCanvas();
            if (canvas == nullptr || !canvas->Enabled()) {
                continue;
            }
            items.push_back(
                {graphic, canvas->EffectiveSortingLayerValue(), canvas->EffectiveSortingOrder(), clip});
        }
        for (const auto& child : object.Children()) {
            self(self, *child, clip);
        }
    };
    for (const auto& root : scene.Roots()) {
        walk(walk, *root, std::nullopt);
    }
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });

    if (frame_ != nullptr) {
        SDL_SetRenderTarget(renderer_, frame_);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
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
    text_->EndFrame();
    ReleaseUnusedImages();
    ReleaseUnusedTextures();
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
    if (frame_ != nullptr) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
    if (settings_.Mode == PresenterMode::Window && targetFrameRate_ > 0) {
        // The application's frame rate caps the window's (vsync alone follows the display).
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        const Uint64 frame = frequency / static_cast<Uint64>(targetFrameRate_);
        const Uint64 now = SDL_GetPerformanceCounter();
        if (lastPresent_ != 0 && now - lastPresent_ < frame) {
            SDL_Delay(static_cast<Uint32>((frame - (now - lastPresent_)) * 1000 / frequency));
        }
        lastPresent_ = SDL_GetPerformanceCounter();
    }
}

void Presenter::MakeFrameTexture() {
    if (frame_ != nullptr) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(frame_);
    }
    // Where a renderer cannot draw into textures, frames go straight to the window.
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, settings_.Width,
                               settings_.Height);
}

void Presenter::SetClip(const Rect* clip) {
    if (clip == nullptr) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::lround(clip->XMin()));
    const int x1 = static_cast<int>(std::lround(clip->XMax()));
    const int top = settings_.Height - static_cast<int>(std::lround(clip->YMax()));
    const int bottom = settings_.Height - static_cast<int>(std::lround(clip->YMin()));
    const SDL_Rect rect{x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
    SDL_RenderSetClipRect(renderer_, &rect);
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
    if (dynamic_cast<const Ui::RichText*>(item.graphic) != nullptr) {
        DrawText(item);
    } else {
        DrawImage(item);
    }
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

void Copy(SDL_Renderer* renderer, const Source& source, const SDL_FRect& src, const SDL_FRect& dst) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) {
        return;
    }
    const SDL_Rect pixels{static_cast<int>(std::floor(src.x)), static_cast<int>(std::floor(src.y)),
                          std::max(1, static_cast<int>(std::lround(src.w))),
                          std::max(1, static_cast<int>(std::lround(src.h)))};
    SDL_RenderCopyF(renderer, source.texture, &pixels, &dst);
}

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
        SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    const Rect r = sprite->GetRect();
    SDL_SetTextureColorMod(texture->texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(texture->texture, ToByte(color.a));
    Copy(renderer_, {texture->texture, {}, 1, 1}, {r.x, r.y, r.width, r.height}, dst);
}

void Presenter::DrawImage(const DrawItem& item) {
    const Ui::Graphic& graphic = *item.graphic;
    const float alpha = graphic.EffectiveAlpha();
    if (alpha <= 0) {
        return;
    }
    Platform::Color color = graphic.Color;
    color.a = alpha;
    Rect screen = graphic.ScreenRect();
    const auto* image = dynamic_cast<const Ui::Image*>(&graphic);
    if (image == nullptr) {
        DrawSprite(nullptr, screen, color);
        return;
    }
    const Sprite* sprite = image->SpriteRef.Get();
    CachedTexture* texture = sprite != nullptr ? TextureOf(*sprite) : nullptr;
    Source source;
    if (texture != nullptr) {
        const Rect r = sprite->GetRect();
        source = {texture->texture, {r.x, r.y, r.width, r.height}, texture->width, texture->height};
        SDL_SetTextureColorMod(texture->texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
        SDL_SetTextureAlphaMod(texture->texture, ToByte(color.a));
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
    const SDL_FRect dst = ToSdl(screen, settings_.Height);
    auto fill = [&](const SDL_FRect& part) {
        SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
        SDL_RenderFillRectF(renderer_, &part);
    };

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
                Copy(renderer_, source,
                     {sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]},
                     {dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]});
            }
        }
    };
    // Stretching with blending is the software renderer's slowest copy, and slicing takes nine: such
    // an image is drawn once at its size and then copied 1:1 with its tint while it stays the same.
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
        const BakeKey key{sprite->TexturePath().string(),
                          {r.x, r.y, r.width, r.height, b.Left, b.Bottom, b.Right, b.Top},
                          static_cast<int>(image->Type),
                          width,
                          height,
                          image->FillCenter,
                          image->PixelsPerUnitMultiplier};
        SDL_Texture* baked = Baked(key, width, height, texture->texture, [&](const SDL_FRect& into) {
            sliced ? drawSliced(into) : Copy(renderer_, source, source.rect, into);
        });
        if (baked != nullptr) {
            SDL_SetTextureColorMod(baked, ToByte(color.r), ToByte(color.g), ToByte(color.b));
            SDL_SetTextureAlphaMod(baked, ToByte(color.a));
            const SDL_FRect at{dst.x, dst.y, static_cast<float>(width), static_cast<float>(height)};
            SDL_RenderCopyF(renderer_, baked, nullptr, &at);
            return;
        }
        SDL_SetTextureColorMod(texture->texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
        SDL_SetTextureAlphaMod(texture->texture, ToByte(color.a));
    }

    switch (image->Type) {
        case Ui::ImageType::Simple:
            texture != nullptr ? Copy(renderer_, source, source.rect, dst) : fill(dst);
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
                    Copy(renderer_, source, {source.rect.x, source.rect.y, w, h},
                         {dst.x + x, dst.y + y, w, h});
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
        texture != nullptr ? Copy(renderer_, source, from, part) : fill(part);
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
    std::vector<SDL_Vertex> vertices;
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
        vertices.push_back(vertex);
    }
    std::vector<int> indices;
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.insert(indices.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    }
    if (texture != nullptr) {
        SDL_SetTextureColorMod(texture->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture->texture, 255);
    }
    SDL_RenderGeometry(renderer_, texture != nullptr ? texture->texture : nullptr, vertices.data(),
                       static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
}

void Presenter::DrawText(const DrawItem& item) {
    const auto& text = static_cast<const Ui::RichText&>(*item.graphic);
    const float alpha = text.EffectiveAlpha();
    if (alpha <= 0) {
        return;
    }
    const Rect screen = text.ScreenRect();
    const int width = static_cast<int>(std::lround(screen.width));
    const int height = static_cast<int>(std::lround(screen.height));
    const TextRenderer::Block* block = text_->Layout(text, width, height);
    if (block == nullptr) {
        return;
    }
    const SDL_FRect dst = ToSdl(screen, settings_.Height);
    const SDL_FRect target{std::round(dst.x), std::round(dst.y), static_cast<float>(block->Width),
                           static_cast<float>(block->Height)};
    SDL_SetTextureAlphaMod(block->Texture, ToByte(alpha));
    SDL_RenderCopyF(renderer_, block->Texture, nullptr, &target);
    for (const TextRenderer::InlineSprite& inline_ : block->Sprites) {
        const Ref<Sprite> sprite = FindInlineSprite(inline_.Name);
        if (!sprite) {
            continue;
        }
        const float size = static_cast<float>(inline_.Size);
        const Rect at(target.x + static_cast<float>(inline_.X),
                      static_cast<float>(settings_.Height) - target.y - static_cast<float>(inline_.Y) - size,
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
    const SDL_Rect src{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                       static_cast<int>(r.height)};
    SDL_SetTextureColorMod(texture->texture, ToByte(quad.Color.r), ToByte(quad.Color.g),
                           ToByte(quad.Color.b));
    SDL_SetTextureAlphaMod(texture->texture, ToByte(quad.Color.a));
    // SDL turns clockwise on its downward rows; the canvas angle turns counter-clockwise.
    SDL_RenderCopyExF(renderer_, texture->texture, &src, &dst, -quad.RotationDegrees, nullptr, SDL_FLIP_NONE);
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
