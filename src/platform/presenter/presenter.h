#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/presenter/frame_pacer.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/color.h"
#include "platform/runtime/rect.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;

namespace Platform {
class Application;
class Input;
class Scene;
}  // namespace Platform

namespace Platform::Ui {
class Graphic;
class RichText;
class RawImage;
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
    // The sorting of the canvas the quad belongs to: drawn over that canvas's graphics and under
    // every canvas sorted after it. Without one, over everything.
    int Layer = std::numeric_limits<int>::max();
    int Order = std::numeric_limits<int>::max();
};

class CameraViews;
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
    // then the particle source's quads. Call after the frame's LateUpdate. Offscreen every call
    // draws; a window draws only a frame that would look different from the one it shows (an idle
    // screen costs next to nothing). Returns whether it drew.
    bool Draw(const Scene& scene);
    // Shows the drawn frame in the window (a screenshot is taken before this); a window shows
    // nothing anew while no frame was drawn.
    void Present();
    // In a window, waits until the next frame is due at the application's target frame rate (as
    // last seen by PumpEvents; the display's rate when it sets none). Offscreen it returns at once.
    void WaitForNextFrame();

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
    // Triangles of camera views (meshes and particles) the last Draw drew.
    int DrawnSceneTriangleCount() const { return sceneTriangles_; }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        // The texture's pixels as loaded, to tell a sprite of one colour (drawn as a fill); none
        // where the texture itself can be read back (`readable`).
        SDL_Surface* pixels = nullptr;
        bool readable = false;
        RefBase owner;
        int width = 0;
        int height = 0;
        // Per sprite rect (x, y, w, h): its one colour (ARGB), or 0 with `false` when it has more.
        std::map<std::array<int, 4>, std::pair<bool, std::uint32_t>> uniform;
    };
    struct DrawItem;
    // One drawing call of a frame, kept so that the next frame can tell whether it looks the same.
    struct Command {
        enum class Kind : std::uint8_t { Fill, Copy, Geometry };
        Kind kind = Kind::Fill;
        SDL_Texture* texture = nullptr;
        int source[4] = {0, 0, 0, 0};
        float target[4] = {0, 0, 0, 0};
        // Degrees clockwise on SDL's rows.
        double angle = 0;
        // The fill's colour, or the copy's colour and alpha modulation.
        std::uint8_t color[4] = {255, 255, 255, 255};
        bool opaque = false;
        bool clipped = false;
        int clip[4] = {0, 0, 0, 0};
        int firstVertex = 0;
        int vertexCount = 0;
        int firstIndex = 0;
        int indexCount = 0;
        bool operator==(const Command&) const;
    };
    struct CommandList;
    // What a baked image looks like: atlas file, sprite rect and border, image type, pixel size,
    // centre filled, pixels-per-unit multiplier, tint (RGB).
    using BakeKey = std::tuple<std::string, std::array<float, 8>, int, int, int, bool, float, std::uint32_t>;
    struct BakedImage {
        SDL_Texture* texture = nullptr;
        bool used = true;
    };

    // The atlas texture of a sprite, loaded on first use; null for a sprite without one.
    CachedTexture* TextureOf(const Sprite& sprite);
    // The sprite's atlas as luminance with its alpha kept, made once from the loaded atlas.
    CachedTexture* GreyTextureOf(const Sprite& sprite);
    // The colour every pixel of the sprite's rect has; nullopt when they differ.
    std::optional<Platform::Color> UniformColor(CachedTexture& texture, const Sprite& sprite);
    // Hands the texture's pixels (ARGB) to `read`; false when they cannot be read.
    bool ReadPixels(const CachedTexture& texture, const std::function<void(const SDL_Surface& pixels)>& read) const;
    // The texture of the pixels, which it takes over.
    void MakeTexture(CachedTexture& texture, SDL_Surface* pixels);
    void ReleaseUnusedTextures();
    // The image drawn into a texture of its own size by `draw`; null where the renderer cannot
    // draw into textures.
    BakedImage* Baked(const BakeKey& key, int width, int height, const std::function<void(const SDL_FRect&)>& draw);
    void ReleaseUnusedImages();
    // The window's frame is drawn at the screen's size into a texture, then shown scaled; reading
    // pixels back then sees screen pixels whatever the window's size.
    void MakeFrameTexture();
    void DrawItemAt(const DrawItem& item);
    void DrawImage(const DrawItem& item);
    // An image under a gradient effect: drawn in bands across its rect, each tinted by the
    // gradient's colour at the band's middle.
    void DrawImageInBands(const DrawItem& item);
    void DrawSprite(const Sprite* sprite, Rect screen, Platform::Color color);
    void DrawText(const DrawItem& item);
    // Draws the view of the camera rendering into the raw image's texture over it, inside it.
    void DrawCameraView(const Ui::RawImage& image, const DrawItem& item);
    void DrawQuad(const SpriteQuad& quad);
    void SetClip(const Rect* clip);
    void Fill(const SDL_FRect& target, Platform::Color color);
    void Copy(SDL_Texture* texture, const SDL_FRect& source, const SDL_FRect& target, Platform::Color color,
              double angle = 0);
    // Runs the commands; inside `area` alone when one is given (a frame redrawn where it changed).
    void Run(const CommandList& commands, const SDL_Rect* area = nullptr);
    // Where the recorded frame differs from the shown one, as a screen rectangle (empty when they
    // draw alike); nothing when the whole frame must be drawn anew.
    std::optional<SDL_Rect> ChangedArea() const;
    void NoteTextureMade(const SDL_Texture* texture);
    // A translucent fill blended straight into the offscreen surface: SDL's blended fill takes most
    // of a frame under a full-screen dimmer.
    void BlendFill(const SDL_FRect& target, const std::uint8_t* color, const std::optional<std::array<int, 4>>& clip);
    // Whether the first command paints every pixel of the screen, leaving nothing to clear.
    bool CoversScreen(const std::vector<Command>& commands) const;
    void Resize(int windowWidth, int windowHeight, Application* application, Scene* scene);
    Ref<Sprite> FindInlineSprite(const std::string& name) const;
    // Copies what was drawn since the last present from the frame texture into the window's
    // surface, scaled as the logical size fits it, and sends only that part to the display.
    void PresentOnWindowSurface();
    bool SaveSurfaceInPlace(const std::filesystem::path& file) const;
    SDL_Texture* NewRenderTarget(int width, int height);

    PresenterSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;
    std::map<std::string, CachedTexture> textures_;
    std::map<BakeKey, BakedImage> baked_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<CameraViews> cameraViews_;
    std::vector<Ref<SpriteAtlas>> inlineAtlases_;
    std::function<void(std::vector<SpriteQuad>&)> particleSource_;
    bool closed_ = false;
    // SDL's own software renderer draws (offscreen, and in a window without a GPU).
    bool softwareRenderer_ = false;
    // The scene of the Draw under way, for the cameras its raw images show.
    const Scene* drawing_ = nullptr;
    int sceneTriangles_ = 0;
    // Window pixels per screen pixel, chosen so the screen fits the desktop when the window opens.
    float windowScale_ = 1;
    int targetFrameRate_ = -1;
    FramePacer pacer_;
    // Graphics' screen rectangles as last worked out, and the scene change stamp then: a root in
    // whose subtree nothing moved since keeps its graphics' rectangles.
    std::unordered_map<const Ui::Graphic*, Rect> screenRects_;
    std::uint64_t screenRectsAt_ = 0;
    // The frame being recorded and the one last drawn.
    std::unique_ptr<CommandList> recording_;
    std::unique_ptr<CommandList> shown_;
    std::optional<std::array<int, 4>> clip_;
    // The gradient band's colour that the image being drawn is multiplied by.
    Platform::Color bandTint_ = Platform::Color::White();
    // Counts every texture made (atlas, kept image, text): a texture made since the last drawing may
    // sit where a freed one was, the commands alike but its pixels not.
    std::uint64_t texturesMade_ = 0;
    std::uint64_t texturesMadeShown_ = 0;
    // The textures made since the frame was last drawn: a command alike its shown twin still draws
    // other pixels when its texture is one of these.
    std::vector<const SDL_Texture*> madeSinceShown_;
    std::uint64_t textBuiltShown_ = 0;
    bool mustDraw_ = true;
    bool drawnSincePresent_ = false;
    // The window's pixels were lost (uncovered) and want the frame again.
    bool exposed_ = false;
    // A software renderer on the window's own surface: a present then costs what changed, not the
    // whole frame (a GPU renderer's present copies and swaps the whole window every time).
    bool onWindowSurface_ = false;
    // What was drawn since the last present (x, y, w, h in screen pixels), when not the whole frame.
    std::optional<std::array<int, 4>> unpresented_;
    bool unpresentedWhole_ = true;
    // The window surface's size the frame was last shown at: another one wants the whole frame.
    std::array<int, 2> presentedWindow_{0, 0};
    // Where the fitted screen's top-left corner lies in the window surface.
    std::array<int, 2> presentOrigin_{0, 0};
    // For each window column and row inside the fitted screen, the screen column or row it shows.
    std::vector<int> presentColumns_;
    std::vector<int> presentRows_;
    std::vector<std::uint32_t> presentPixels_;
};

}  // namespace Platform::Presentation
