#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/runtime/color.h"
#include "platform/runtime/rect.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;

namespace Platform {
class Application;
class Input;
class Scene;
}  // namespace Platform

namespace Platform::Ui {
class RichText;
}

namespace Platform::Presentation {

enum class PresenterMode { Window, Offscreen };

struct PresenterSettings {
    PresenterMode Mode = PresenterMode::Offscreen;
    int Width = 1080;
    int Height = 1920;
    std::string Title = "Quellmark";
    bool VSync = true;
};

// A textured (or plain) quad in screen pixels, y up as the canvases have it. UI particle systems
// hand these to the presenter through a particle source.
struct SpriteQuad {
    Vector2 Center;
    Vector2 Size;
    float RotationDegrees = 0;
    Platform::Color Color = Platform::Color::White();
    Ref<Sprite> SpriteRef;
};

class TextRenderer;

// Draws the active canvases of a scene with SDL2, into a window or into an offscreen surface, and
// turns SDL's pointer and key events into the frame's input state. Screen y grows upwards, as the
// canvases' world coordinates do; SDL's rows are flipped where they meet.
class Presenter {
public:
    // Throws InvalidOperationException when SDL cannot give the mode (no display for a window).
    explicit Presenter(PresenterSettings settings);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Whether a window can be opened here (a display is reachable).
    static bool DisplayAvailable();

    PresenterMode Mode() const { return settings_.Mode; }
    int Width() const { return settings_.Width; }
    int Height() const { return settings_.Height; }

    // SDL events into `input` (before the frame runs). Closing the window asks the application to
    // quit (a quit handler may keep it open); a resized window sets the application's screen size
    // and safe area and refits the root canvases. Returns false once the window was closed or the
    // application's quit went ahead.
    bool PumpEvents(Input& input, Application* application = nullptr, Scene* scene = nullptr);

    // Draws every active canvas of the scene in sorting order (layer, order, hierarchy order),
    // then the particle source's quads. Call after the frame's LateUpdate.
    void Draw(const Scene& scene);
    // Shows the drawn frame in the window (a screenshot is taken before this), no sooner than the
    // application's target frame rate allows (as last seen by PumpEvents; none when not above 0).
    void Present();

    // Writes the last drawn frame as PNG; false when it could not be written.
    bool SaveScreenshot(const std::filesystem::path& file) const;
    // The colour of the last frame at a screen point (x right, y up; pixel centres at +0.5).
    Platform::Color ReadPixel(int x, int y) const;

    // Sprites that <sprite name=...> tags in texts draw, looked up in these atlases by the whole
    // sprite id or by the name after the atlas id ("QmGems" in "ResourceSpriteAtlas").
    void AddInlineSpriteAtlas(Ref<SpriteAtlas> atlas) { inlineAtlases_.push_back(std::move(atlas)); }
    // Called each frame after the canvases: the quads it appends are drawn on top (UI particles).
    void SetParticleSource(std::function<void(std::vector<SpriteQuad>&)> source) {
        particleSource_ = std::move(source);
    }
    // The source of the live UI particle-image effects' particles, each a quad of its sprite.
    static std::function<void(std::vector<SpriteQuad>&)> UiParticleSource();

    // What the caches hold: atlas textures (freed once their sprites are freed) and text textures.
    int CachedTextureCount() const { return static_cast<int>(textures_.size()); }
    int CachedTextCount() const;
    // Stretched and sliced images drawn once at their size and kept while they are drawn unchanged.
    int CachedImageCount() const { return static_cast<int>(baked_.size()); }

    SDL_Renderer* Renderer() const { return renderer_; }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        RefBase owner;
        int width = 0;
        int height = 0;
    };
    struct DrawItem;
    // What a baked image looks like: atlas file, sprite rect and border, image type, pixel size,
    // centre filled, pixels-per-unit multiplier.
    using BakeKey = std::tuple<std::string, std::array<float, 8>, int, int, int, bool, float>;
    struct BakedImage {
        SDL_Texture* texture = nullptr;
        bool used = true;
    };

    // The atlas texture of a sprite, loaded on first use; null for a sprite without one.
    CachedTexture* TextureOf(const Sprite& sprite);
    void ReleaseUnusedTextures();
    // The image drawn untinted into a texture of its own size by `draw`; null where the renderer
    // cannot draw into textures.
    SDL_Texture* Baked(const BakeKey& key, int width, int height, SDL_Texture* source,
                       const std::function<void(const SDL_FRect&)>& draw);
    void ReleaseUnusedImages();
    // The window's frame is drawn at the screen's size into a texture, then shown scaled; reading
    // pixels back then sees screen pixels whatever the window's size.
    void MakeFrameTexture();
    void DrawItemAt(const DrawItem& item);
    void DrawImage(const DrawItem& item);
    void DrawSprite(const Sprite* sprite, Rect screen, Platform::Color color);
    void DrawText(const DrawItem& item);
    void DrawQuad(const SpriteQuad& quad);
    void SetClip(const Rect* clip);
    void Resize(int windowWidth, int windowHeight, Application* application, Scene* scene);
    Ref<Sprite> FindInlineSprite(const std::string& name) const;

    PresenterSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;
    std::map<std::string, CachedTexture> textures_;
    std::map<BakeKey, BakedImage> baked_;
    std::unique_ptr<TextRenderer> text_;
    std::vector<Ref<SpriteAtlas>> inlineAtlases_;
    std::function<void(std::vector<SpriteQuad>&)> particleSource_;
    bool closed_ = false;
    // Window pixels per screen pixel, chosen so the screen fits the desktop when the window opens.
    float windowScale_ = 1;
    int targetFrameRate_ = -1;
    std::uint64_t lastPresent_ = 0;
};

}  // namespace Platform::Presentation
