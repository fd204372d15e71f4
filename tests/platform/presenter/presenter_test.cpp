/*
 * Builds small UI scenes, draws them with an offscreen presenter and checks the result pixel by
 * pixel. A test sets up canvases and graphics, calls Draw to run one frame and present the scene,
 * then reads colours back through At or LitColumns; a later change to the scene shows only after
 * another Draw. Positions are screen pixels with y growing upwards, while PNG rows and SDL mouse
 * rows run downwards. Sprites come from PNG files painted into the test's temp folder, and the
 * presenter's cache counters show when textures, drawings and texts are reused or let go.
 */
#include "platform/presenter/presenter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include <fstream>

#include "platform/engine/addressables.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"

namespace {

using Platform::Color;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector2;
namespace Ui = Platform::Ui;
namespace Presentation = Platform::Presentation;

// The presenter, the canvases and the pixel scans share this size. Many expected positions in the
// tests are plain numbers worked out for 200, so changing it means changing them too.
constexpr int ScreenSize = 200;

// Whole channel values without alpha, so that pixels can be compared exactly. The stream operator
// lets a failed expectation print the colours.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
        return out << "(" << c.r << "," << c.g << "," << c.b << ")";
    }
};

// A 200 x 200 offscreen presenter over a running scene; canvases cover its screen.
class PresenterTest : public Testing::UiFixture {
protected:
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, ScreenSize, ScreenSize}};
    Testing::TempFolder folder;

    static Ref<Ui::Canvas> Canvas(const std::string& name, int order = 0) {
        Ref<Ui::Canvas> canvas = MakeCanvas(name, order);
        canvas->FitToScreen(ScreenSize, ScreenSize);
        return canvas;
    }

    // The centre is in screen coordinates even under a nested parent: a box at (50, 100) in a
    // group centred on (100, 100) is read back at (50, 100).
    static Ref<Ui::Image> Box(const Ref<SceneObject>& parent, Vector2 center, Vector2 size, Color color) {
        Ref<Ui::Image> image = MakeGraphic(parent->GetName() + "Box", parent, center, size);
        image->Color = color;
        return image;
    }

    Rgb At(int x, int y) {
        const Color c = presenter.ReadPixel(x, y);
        // Rounding matters here: a channel of n / 255 can come out slightly below n after the
        // multiplication, and truncating would give n - 1.
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255))};
    }

    void Draw() {
        // The frame runs first so that the scene has processed the test's changes before the
        // presenter draws it.
        RunFrames(1);
        presenter.Draw(scene);
    }

    // A PNG of `width` x `height` whose pixel colours come from `paint(x, y)` (rows from the top).
    std::filesystem::path Png(const std::string& name, int width, int height,
                              std::function<Rgb(int, int)> paint) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgb c = paint(x, y);
                // Rows are stepped by the pitch, since a surface may pad them. On a little-endian
                // machine ABGR8888 lies in memory as red, green, blue, alpha, which is the order
                // written below.
                auto* pixel = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
                pixel[0] = static_cast<Uint8>(c.r);
                pixel[1] = static_cast<Uint8>(c.g);
                pixel[2] = static_cast<Uint8>(c.b);
                pixel[3] = 255;
            }
        }
        const std::filesystem::path path = folder.Path() / name;
        IMG_SavePNG(surface, path.string().c_str());
        SDL_FreeSurface(surface);
        return path;
    }

    std::shared_ptr<Platform::Sprite> SpriteOf(const std::filesystem::path& png, Platform::Rect rect,
                                               Platform::SpriteBorder border = {}) {
        // The rect and border are in pixels of the PNG, so several sprites can share one file as
        // an atlas.
        auto sprite = std::make_shared<Platform::Sprite>("S", rect, border);
        sprite->SetTexturePath(png);
        return sprite;
    }

    // Columns of the rect (y up) that hold a lit pixel.
    std::vector<int> LitColumns(int x0, int y0, int x1, int y1) {
        // The ranges are half open, and a column is added once, at its first lit pixel. The result
        // ascends, so front and back are the leftmost and rightmost lit columns. Anything but pure
        // black counts as lit, which needs a scene with no background.
        std::vector<int> columns;
        for (int x = x0; x < x1; ++x) {
            for (int y = y0; y < y1; ++y) {
                if (At(x, y) != Rgb{0, 0, 0}) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns;
    }
};

constexpr Rgb Black{0, 0, 0};
constexpr Rgb Red{255, 0, 0};
constexpr Rgb Green{0, 255, 0};
constexpr Rgb Blue{0, 0, 255};

TEST_F(PresenterTest, ImageWithoutSpriteDrawsItsColourAtItsRect) {
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Box(canvas->SceneObjectRef(), {50, 150}, {40, 20}, {1, 0, 0, 1});
    Draw();
    // The box spans x 30 to 70 and y 140 to 160, so the samples lie just inside and just outside
    // its edges.
    EXPECT_EQ(At(50, 150), Red);
    EXPECT_EQ(At(31, 141), Red);
    EXPECT_EQ(At(28, 150), Black);
    EXPECT_EQ(At(50, 138), Black) << "y grows upwards";
    // Were y flipped, the box would cover 40 to 60 and this pixel would be red.
    EXPECT_EQ(At(50, 50), Black);
}

TEST_F(PresenterTest, SpriteRegionOfTheAtlasIsDrawnTinted) {
    // Left half blue, right half white.
    const auto png = Png("atlas.png", 8, 4, [](int x, int) { return x < 4 ? Blue : Rgb{255, 255, 255}; });
    auto white = SpriteOf(png, {4, 0, 4, 4});
    auto blue = SpriteOf(png, {0, 0, 4, 4});
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    // The tint multiplies the sprite's colour: white times green is green. The blue half beside it
    // in the atlas must not bleed in.
    Ref<Ui::Image> tinted = Box(canvas->SceneObjectRef(), {50, 100}, {40, 40}, {0, 1, 0, 1});
    tinted->SpriteRef = white;
    Ref<Ui::Image> plain = Box(canvas->SceneObjectRef(), {150, 100}, {40, 40}, Color::White());
    plain->SpriteRef = blue;
    Draw();
    EXPECT_EQ(At(50, 100), Green);
    EXPECT_EQ(At(150, 100), Blue);
    EXPECT_EQ(presenter.CachedTextureCount(), 1) << "one texture per atlas file";

    // Freed sprites let their texture go.
    tinted->SpriteRef = nullptr;
    plain->SpriteRef = nullptr;
    // The sprites have shared owners, so the test's own pointers are dropped too before the
    // texture count can be expected to reach zero.
    white.reset();
    blue.reset();
    Draw();
    EXPECT_EQ(presenter.CachedTextureCount(), 0);
    EXPECT_EQ(At(150, 100), (Rgb{255, 255, 255})) << "a missing sprite draws the colour";
}

// A sprite of one colour (a dimmer) looks the same whatever the image makes of it: its colour times
// the tint, blended by the tint's alpha, over its whole rect.
TEST_F(PresenterTest, OneColourSpriteDrawsItsTintedColourInEveryImageType) {
    const auto png = Png("cyan.png", 6, 6, [](int, int) { return Rgb{0, 255, 255}; });
    auto sprite = SpriteOf(png, {0, 0, 6, 6}, {2, 2, 2, 2});
    struct Case {
        Ui::ImageType type;
        Ui::FillMethod method;
    };
    const Case cases[] = {
        {Ui::ImageType::Simple, Ui::FillMethod::Horizontal},
        {Ui::ImageType::Sliced, Ui::FillMethod::Horizontal},
        {Ui::ImageType::Tiled, Ui::FillMethod::Horizontal},
        {Ui::ImageType::Filled, Ui::FillMethod::Radial360},
    };
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Box(canvas->SceneObjectRef(), {100, 100}, {200, 200}, Color::White());
    // Cyan (0, 1, 1) times the tint (1, 0, 1) is blue. At half alpha over the white box this gives
    // red and green 127.5, about 128, and leaves blue at 255.
    Ref<Ui::Image> image = Box(canvas->SceneObjectRef(), {100, 100}, {120, 80}, {1, 0, 1, 0.5f});
    image->SpriteRef = sprite;
    for (const Case& c : cases) {
        // The fill amount stays at its default, and the filled case too is expected to cover the
        // whole rect. The rect spans x 40 to 160 and y 60 to 140, so two of the samples sit near
        // opposite corners.
        image->Type = c.type;
        image->FillMethod = c.method;
        Draw();
        SCOPED_TRACE(static_cast<int>(c.type));
        for (const auto& [x, y] : {std::pair{100, 100}, {42, 62}, {158, 138}}) {
            const Rgb pixel = At(x, y);
            EXPECT_NEAR(pixel.r, 128, 2) << x << "," << y << ": blue at half alpha over white";
            EXPECT_NEAR(pixel.g, 128, 2) << x << "," << y;
            EXPECT_NEAR(pixel.b, 255, 2) << x << "," << y;
        }
        EXPECT_EQ(At(30, 100), (Rgb{255, 255, 255})) << "nothing outside the rect";
    }
    image->Type = Ui::ImageType::Sliced;
    image->FillCenter = false;
    Draw();
    EXPECT_EQ(At(100, 100), (Rgb{255, 255, 255})) << "a sliced frame without its centre stays open";
    EXPECT_EQ(At(41, 100).b, 255) << "its border is drawn";
}

TEST_F(PresenterTest, AtlasFromTheContentIsDrawnAndItsTextureFreedOnUnload) {
    Png("ui.png", 8, 4, [](int x, int) { return x < 4 ? Blue : Green; });
    std::ofstream(folder.Path() / "catalog.json")
        << R"({"Entries": {"UiAtlas": {"Path": "ui.json", "Type": "SpriteAtlas"}}})";
    std::ofstream(folder.Path() / "ui.json") << R"({"Name": "UiAtlas", "Texture": "ui.png", "Sprites": [
        {"Name": "Blue", "Rect": [0, 0, 4, 4], "Border": [1, 1, 1, 1]}, {"Name": "Green", "Rect": [4, 0, 4, 4]}]})";
    // The folder is the content root: the catalog there leads from the key to ui.json, which names
    // the texture ui.png.
    Platform::Addressables content(folder.Path(), scheduler);
    Platform::AsyncOperationHandle handle = content.LoadAssetAsync<Platform::SpriteAtlas>("UiAtlas");
    // Loading is asynchronous and advances with the frames, so the handle is checked only after
    // they have run.
    RunFrames(2);
    ASSERT_EQ(handle.Status(), Platform::AsyncOperationStatus::Succeeded) << handle.Error();
    auto atlas = std::dynamic_pointer_cast<Platform::SpriteAtlas>(handle.Result());
    EXPECT_EQ(atlas->GetSprite("Blue")->Border(), (Platform::SpriteBorder{1, 1, 1, 1}));
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Ref<Ui::Image> image = Box(canvas->SceneObjectRef(), {100, 100}, {40, 40}, Color::White());
    image->SpriteRef = atlas->GetSprite("Green");
    // Dropped so that the test's own pointer cannot keep the atlas alive past the release below.
    atlas.reset();
    Draw();
    EXPECT_EQ(At(100, 100), Green);
    EXPECT_EQ(presenter.CachedTextureCount(), 1);
    content.Release(handle);
    // Release gives up the handle's hold and this call then unloads the atlas. The presenter's
    // texture count is checked after the next Draw.
    content.UnloadUnusedAssets();
    Draw();
    EXPECT_EQ(presenter.CachedTextureCount(), 0);
    // The image's sprite reference was not cleared, yet with the sprite gone it draws its plain
    // white colour.
    EXPECT_EQ(At(100, 100), (Rgb{255, 255, 255}));
}

TEST_F(PresenterTest, SlicedImageKeepsItsCornersUnscaled) {
    // 12 x 12: a 4-pixel red frame round a green centre.
    const auto png = Png("frame.png", 12, 12,
                         [](int x, int y) { return x < 4 || y < 4 || x >= 8 || y >= 8 ? Red : Green; });
    auto sprite = SpriteOf(png, {0, 0, 12, 12}, {4, 4, 4, 4});
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Ref<Ui::Image> image = Box(canvas->SceneObjectRef(), {100, 100}, {120, 60}, Color::White());
    image->SpriteRef = sprite;
    image->Type = Ui::ImageType::Sliced;
    Draw();
    // The rect spans x 40..160, y 70..130.
    EXPECT_EQ(At(41, 71), Red);
    EXPECT_EQ(At(158, 128), Red);
    // Five pixels in from both edges is already centre. Scaling the whole 12 x 12 sprite to 120 x
    // 60 would make the border 40 wide and 20 high, and this pixel red.
    EXPECT_EQ(At(45, 75), Green) << "the border stays 4 pixels wide";
    EXPECT_EQ(At(100, 128), Red);
    EXPECT_EQ(At(100, 100), Green);
    image->FillCenter = false;
    Draw();
    EXPECT_EQ(At(100, 100), Black);
}

// Stretched and sliced images are kept drawn at their size, once per tint; each use still takes its
// own alpha, and the kept drawing follows the image's size and goes once the image is gone.
TEST_F(PresenterTest, KeptImageDrawingsTakeEachTintAndFollowTheImage) {
    const auto png = Png("frame.png", 12, 12, [](int x, int y) {
        return x < 4 || y < 4 || x >= 8 || y >= 8 ? Red : Rgb{255, 255, 255};
    });
    auto sprite = SpriteOf(png, {0, 0, 12, 12}, {4, 4, 4, 4});
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Box(canvas->SceneObjectRef(), {100, 100}, {200, 200}, Color::White());
    Ref<Ui::Image> blue = Box(canvas->SceneObjectRef(), {50, 150}, {60, 40}, {0, 0, 1, 1});
    Ref<Ui::Image> faded = Box(canvas->SceneObjectRef(), {150, 150}, {60, 40}, {0, 0, 0, 0.5f});
    Ref<Ui::Image> paleBlue = Box(canvas->SceneObjectRef(), {50, 50}, {60, 40}, {0, 0, 1, 0.5f});
    for (const Ref<Ui::Image>& image : {blue, faded, paleBlue}) {
        image->SpriteRef = sprite;
        image->Type = Ui::ImageType::Sliced;
    }
    Draw();
    // Blue and pale blue differ only in alpha, which is applied at each use, so they share one
    // drawing; the black tint needs the second. The white background has no sprite and does not
    // count.
    EXPECT_EQ(presenter.CachedImageCount(), 2) << "one drawing for the same sprite, size and tint";
    EXPECT_EQ(At(50, 150), Blue) << "white centre tinted";
    const Rgb paleCentre = At(50, 50);
    EXPECT_NEAR(paleCentre.r, 128, 2) << "blue at half alpha over white";
    EXPECT_EQ(paleCentre.b, 255);
    // The image spans x 20 to 80 and y 130 to 170, so this pixel lies in the 4-pixel frame, where
    // red (1, 0, 0) times blue (0, 0, 1) leaves nothing.
    EXPECT_EQ(At(22, 132), Black) << "red border times blue tint";
    const Rgb half = At(150, 150);
    EXPECT_NEAR(half.r, 128, 2) << "black at half alpha over white";
    EXPECT_EQ(half.r, half.g);

    // The blue image now spans x 0 to 100 and needs a drawing of its own. Pale blue still uses the
    // 60 x 40 one, which makes three with the black.
    static_cast<Platform::RectTransform&>(blue->GetSceneObject().GetTransform()).SetSizeDelta({100, 40});
    Draw();
    EXPECT_EQ(presenter.CachedImageCount(), 3);
    EXPECT_EQ(At(2, 150), Black) << "the wider image's left border";
    EXPECT_EQ(At(10, 150), Blue);
    Draw();
    EXPECT_EQ(presenter.CachedImageCount(), 3) << "unchanged images keep their drawings";

    faded->GetSceneObject().SetActive(false);
    Draw();
    // Hiding the only user of the black drawing is enough to let it go, although the image still
    // exists.
    EXPECT_EQ(presenter.CachedImageCount(), 2);
    blue->Color = Color::White();
    Draw();
    EXPECT_EQ(At(50, 150), (Rgb{255, 255, 255})) << "the new tint's own drawing";
    EXPECT_EQ(At(2, 150), Red);
    // What remains is the 100 x 40 drawing in white and the 60 x 40 one that pale blue uses.
    EXPECT_EQ(presenter.CachedImageCount(), 2) << "the old tint's drawing goes";
}

TEST_F(PresenterTest, FilledImagesShowTheirFraction) {
    struct Case {
        Ui::FillMethod method;
        int origin;
        Vector2 filled;
        Vector2 empty;
    };
    // The image spans 0..200 on both axes.
    const Case cases[] = {
        {Ui::FillMethod::Horizontal, 0, {40, 100}, {60, 100}},
        {Ui::FillMethod::Horizontal, 1, {160, 100}, {140, 100}},
        {Ui::FillMethod::Vertical, 0, {100, 40}, {100, 60}},
        {Ui::FillMethod::Vertical, 1, {100, 160}, {100, 140}},
        // Clockwise from the bottom: the quarter turn covers the lower left.
        {Ui::FillMethod::Radial360, 0, {60, 40}, {140, 40}},
        // Clockwise round the lower left corner: from the left edge towards the bottom.
        {Ui::FillMethod::Radial90, 0, {40, 180}, {180, 40}},
    };
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Ref<Ui::Image> image = Box(canvas->SceneObjectRef(), {100, 100}, {200, 200}, {1, 0, 0, 1});
    image->Type = Ui::ImageType::Filled;
    // A quarter of 200 is 50 pixels, so the straight fills are sampled 10 pixels either side of
    // their edge. For Radial90 a quarter is 22.5 degrees from the left edge: (40, 180) lies about
    // 12.5 degrees round and is filled, (180, 40) about 77.5 and is empty.
    image->SetFillAmount(0.25f);
    for (const Case& c : cases) {
        image->FillMethod = c.method;
        image->FillOrigin = c.origin;
        Draw();
        // Method and origin together name the failing case: a method of value 1 with origin 1 is
        // traced as 11.
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
        EXPECT_EQ(At(static_cast<int>(c.filled.x), static_cast<int>(c.filled.y)), Red);
        EXPECT_EQ(At(static_cast<int>(c.empty.x), static_cast<int>(c.empty.y)), Black);
    }
}

TEST_F(PresenterTest, CanvasGroupAlphaBlendsOverWhatIsBehind) {
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Box(canvas->SceneObjectRef(), {100, 100}, {200, 200}, Color::White());
    Ref<SceneObject> group = MakeRect("Group", canvas->SceneObjectRef(), {100, 100}, {200, 200});
    group->AddComponent<Ui::CanvasGroup>()->SetAlpha(0.5f);
    Ref<SceneObject> inner = MakeRect("Inner", group, {100, 100}, {200, 200});
    inner->AddComponent<Ui::CanvasGroup>()->SetAlpha(0.5f);
    Box(group, {50, 100}, {40, 40}, Color::Black());
    Box(inner, {150, 100}, {40, 40}, Color::Black());
    Draw();
    const Rgb half = At(50, 100);
    // Black at alpha 0.5 over white gives 127.5. The white box is a child of the canvas, outside
    // the group, and so stays opaque.
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.r, half.b);
    // The inner group works out at 0.5 x 0.5 = 0.25, and three quarters of 255 is about 191.
    EXPECT_NEAR(At(150, 100).r, 191, 2) << "alphas multiply down the hierarchy";
}

TEST_F(PresenterTest, HigherSortingOrderIsDrawnOnTopWhateverTheHierarchy) {
    // The front canvas is made first on purpose: drawn in creation order, the back one would cover
    // it.
    Ref<Ui::Canvas> front = Canvas("Front", 5);
    Ref<Ui::Canvas> back = Canvas("Back", 0);
    Box(front->SceneObjectRef(), {100, 100}, {40, 40}, {1, 0, 0, 1});
    Box(back->SceneObjectRef(), {100, 100}, {100, 100}, {0, 0, 1, 1});
    Draw();
    EXPECT_EQ(At(100, 100), Red);
    EXPECT_EQ(At(60, 100), Blue);
    front->SetSortingOrder(-1);
    Draw();
    EXPECT_EQ(At(100, 100), Blue);
}

TEST_F(PresenterTest, TextIsDrawnInsideItsRectOnly) {
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Ref<Ui::RichText> text =
        MakeGraphic<Ui::RichText>("Label", canvas->SceneObjectRef(), {100, 100}, {120, 40});
    text->FontSize = 18;
    // More text than the 120 x 40 rect can hold, so that there is something to cut off at its
    // edges.
    text->SetText("Hello <color=#FF0000><b>world</b></color> and a line that wraps past the edge");
    Draw();
    int inside = 0;
    int red = 0;
    int outside = 0;
    for (int y = 0; y < ScreenSize; ++y) {
        for (int x = 0; x < ScreenSize; ++x) {
            const Rgb c = At(x, y);
            if (c == Black) {
                continue;
            }
            // The rect as half-open ranges: 120 wide and 40 high round (100, 100).
            const bool in = x >= 40 && x < 160 && y >= 80 && y < 120;
            (in ? inside : outside) += 1;
            // Thresholds instead of pure red, because smoothed glyph edges are blended with the
            // background.
            red += c.r > 200 && c.g < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(red, 10) << "the colour tag";
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(presenter.CachedTextCount(), 1);
    Draw();
    // Drawing the same text again must reuse the cached one, not add another.
    EXPECT_EQ(presenter.CachedTextCount(), 1);
}

TEST_F(PresenterTest, InlineSpriteTagsFindSpritesByTheirNameInTheAtlas) {
    const auto png = Png("icons.png", 8, 4, [](int x, int) { return x < 4 ? Green : Blue; });
    auto atlas = std::make_shared<Platform::SpriteAtlas>("ResourceSpriteAtlas");
    // The sprite names carry the atlas name as a prefix. The tags below use the short form once
    // and the full form once, and both must find their sprite.
    for (const auto& [name, x] :
         {std::pair{"ResourceSpriteAtlas+QmGems", 0.0f}, {"ResourceSpriteAtlas+QmCash", 4.0f}}) {
        auto sprite = std::make_shared<Platform::Sprite>(name, Platform::Rect{x, 0, 4, 4});
        sprite->SetTexturePath(png);
        atlas->Add(sprite);
    }
    presenter.AddInlineSpriteAtlas(atlas);
    struct Case {
        const char* tag;
        Rgb shown;
    };
    for (const Case& c : {Case{R"(<sprite name="QmGems">)", Green},
                          Case{R"(<sprite name="ResourceSpriteAtlas+QmCash">)", Blue}}) {
        SCOPED_TRACE(c.tag);
        Ref<Ui::Canvas> canvas = Canvas("Canvas");
        Ref<Ui::RichText> text =
            MakeGraphic<Ui::RichText>("Label", canvas->SceneObjectRef(), {100, 100}, {200, 40});
        text->FontSize = 30;
        text->SetText(c.tag);
        Draw();
        int shown = 0;
        // The label spans the screen's width and y 80 to 120, so a lone sprite is looked for at
        // its left end. Only pixels of the exact colour count.
        for (int y = 80; y < 120; ++y) {
            for (int x = 0; x < 60; ++x) {
                shown += At(x, y) == c.shown ? 1 : 0;
            }
        }
        EXPECT_GT(shown, 100);
        // The canvas goes at once, so the next case's label is not drawn over this one.
        Platform::DestroyImmediate(canvas->SceneObjectRef());
    }
}

TEST_F(PresenterTest, TextAlignmentPlacesTheLine) {
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Ref<Ui::RichText> text =
        MakeGraphic<Ui::RichText>("Label", canvas->SceneObjectRef(), {100, 100}, {200, 200});
    text->FontSize = 20;
    text->SetText("ABC");
    text->Alignment = Ui::TextAlignment::BottomRight;
    Draw();
    // The bottom 40 rows must hold the line with its leftmost lit pixel beyond x 120, and nothing
    // may be lit from y 60 up. The second half mirrors this for the top left corner.
    std::vector<int> columns = LitColumns(0, 0, ScreenSize, 40);
    ASSERT_FALSE(columns.empty());
    EXPECT_GT(columns.front(), 120);
    EXPECT_TRUE(LitColumns(0, 60, ScreenSize, ScreenSize).empty());
    text->Alignment = Ui::TextAlignment::TopLeft;
    Draw();
    columns = LitColumns(0, 160, ScreenSize, ScreenSize);
    ASSERT_FALSE(columns.empty());
    EXPECT_LT(columns.back(), 80);
}

TEST_F(PresenterTest, RightToLeftTextStartsAtTheRight) {
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Ref<Ui::RichText> text =
        MakeGraphic<Ui::RichText>("Label", canvas->SceneObjectRef(), {100, 100}, {200, 60});
    text->FontSize = 20;
    // No alignment is set, so the direction alone must bring the text to the right: it has to end
    // within 10 pixels of the label's edge at 200 and leave the left 60 columns dark.
    text->IsRightToLeftText = true;
    text->SetText("שלום עולם");
    Draw();
    const std::vector<int> columns = LitColumns(0, 70, ScreenSize, 130);
    ASSERT_FALSE(columns.empty());
    EXPECT_GT(columns.front(), 60);
    EXPECT_GE(columns.back(), 190);
}

TEST_F(PresenterTest, ScrollViewportClipsItsContent) {
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Ref<SceneObject> view = MakeRect("View", canvas->SceneObjectRef(), {100, 100}, {100, 100});
    Ref<Ui::ScrollRect> scroll = view->AddComponent<Ui::ScrollRect>();
    Ref<SceneObject> content = MakeRect("Content", view, {100, 100}, {300, 300});
    Box(content, {100, 100}, {300, 300}, {1, 0, 0, 1});
    Draw();
    // The view spans 50 to 150 on both axes and the content -50 to 250, so the red seen at (52,
    // 148) and the black at (45, 100) and (100, 155) mark the clip edges.
    EXPECT_EQ(At(100, 100), Red);
    EXPECT_EQ(At(52, 148), Red);
    EXPECT_EQ(At(45, 100), Black);
    EXPECT_EQ(At(100, 155), Black);
    // A separate viewport clips what lies under it.
    Ref<SceneObject> port = MakeRect("Port", view, {120, 100}, {20, 20});
    // From here the port, x 110 to 130 and y 90 to 110, does the clipping in place of the view.
    // The blue box under it would reach (100, 100) if it were not cut, so red there shows both
    // that the box is clipped and that the content is not.
    scroll->Viewport =
        Ref<Platform::RectTransform>(Platform::RefCast<Platform::RectTransform>(port->TransformRef()));
    Box(port, {100, 100}, {300, 300}, {0, 0, 1, 1});
    Draw();
    EXPECT_EQ(At(120, 100), Blue);
    EXPECT_EQ(At(100, 100), Red) << "the content outside the viewport is not clipped by it";
}

TEST_F(PresenterTest, InjectedMouseClickRunsTheButtonsListener) {
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Ref<Ui::Image> image = Box(canvas->SceneObjectRef(), {150, 50}, {40, 40}, {0, 1, 0, 1});
    Ref<Ui::Button> button = image->GetSceneObject().AddComponent<Ui::Button>();
    int clicks = 0;
    button->OnClick.AddListener([&clicks] { ++clicks; });
    Draw();
    ASSERT_EQ(At(150, 50), Green);
    // SDL_PushEvent copies the event into its queue, so a local one is enough.
    auto push = [](Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    };
    // SDL rows grow downwards: screen y 50 is row 150.
    push(SDL_MOUSEBUTTONDOWN, 150, 150);
    // Press and release each get a frame of their own: pump the event into the input, run the
    // frame that handles it, then end the input's frame before the next event is pushed.
    presenter.PumpEvents(input);
    Draw();
    input.EndFrame();
    push(SDL_MOUSEBUTTONUP, 150, 150);
    presenter.PumpEvents(input);
    Draw();
    input.EndFrame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PresenterTest, ScreenshotIsAPngOfTheFrame) {
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Box(canvas->SceneObjectRef(), {50, 100}, {50, 50}, {1, 0, 0, 1});
    Box(canvas->SceneObjectRef(), {150, 100}, {50, 50}, {0, 0, 1, 1});
    Draw();
    const std::filesystem::path file = folder.Path() / "shot.png";
    ASSERT_TRUE(presenter.SaveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, ScreenSize);
    EXPECT_EQ(loaded->h, ScreenSize);
    // The loaded surface may have another pixel layout, so it is converted to the byte order read
    // below. The first surface is freed before the assertion, which would leave the test early.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    // PNG rows run downwards from the top; screen y runs up.
    const auto inFile = [rgba](int x, int y) {
        // Screen y 100 is row 200 - 1 - 100 = 99 of the file.
        const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + (ScreenSize - 1 - y) * rgba->pitch + x * 4;
        return Rgb{pixel[0], pixel[1], pixel[2]};
    };
    EXPECT_EQ(inFile(50, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(inFile(150, 100), (Rgb{0, 0, 255}));
    SDL_FreeSurface(rgba);
    // Saving leaves the frame as it was drawn.
    EXPECT_EQ(At(50, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(150, 100), (Rgb{0, 0, 255}));
    // The folder does not exist, and saving must report that with false instead of creating it.
    EXPECT_FALSE(presenter.SaveScreenshot(folder.Path() / "missing" / "shot.png"));
}

}  // namespace

// Kerned and unkerned first letters ("Te", "Ye", "We" kern, "He" does not), the kerned first on a
// fresh font: the space before the next word must not grow with the kerning inside the word.
TEST_F(PresenterTest, SpaceAfterAKernedWordKeepsItsWidth) {
    Ref<Ui::Canvas> canvas = Canvas("Canvas");
    Ref<Ui::RichText> text =
        MakeGraphic<Ui::RichText>("Label", canvas->SceneObjectRef(), {100, 100}, {190, 40});
    text->FontSize = 26;
    text->Alignment = Ui::TextAlignment::Left;
    std::map<std::string, int> gaps;
    // The words differ only in their first letter, so the glyphs on both sides of the space are
    // the same and its width can be compared exactly.
    for (const char* word : {"Tell", "Yell", "Well", "Hell"}) {
        text->SetText(std::string(word) + " us");
        Draw();
        const std::vector<int> columns = LitColumns(0, 80, ScreenSize, 120);
        for (size_t i = 1; i < columns.size(); ++i) {
            // Counts the dark columns between two lit neighbours: lit columns 40 and 47 leave 6.
            // The widest run is taken as the space, since the gaps between letters are narrower; a
            // new map entry starts at 0.
            gaps[word] = std::max(gaps[word], columns[i] - columns[i - 1] - 1);
        }
    }
    for (const char* word : {"Tell", "Yell", "Well"}) {
        // The unkerned word is the reference, so no font-dependent width has to be written into
        // the test.
        EXPECT_EQ(gaps[word], gaps["Hell"]) << word;
    }
}
