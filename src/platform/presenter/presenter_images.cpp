// Images: atlas textures, kept drawings of stretched and sliced images, and drawing an image
// of every type, fill and effect.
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

// What DrawImage cuts its pieces from. Without a usable texture it keeps its defaults, and the
// drawing below falls back to fills of plain colour.
struct Source {
    SDL_Texture* texture = nullptr;
    // The sprite's rect in the texture, SDL rows.
    SDL_FRect rect{};
    // Size of the whole texture, not of the sprite: the radial fan divides by it to get texture
    // coordinates from 0 to 1. The default of 1 keeps that divisor off zero.
    int textureWidth = 1;
    int textureHeight = 1;
};

// A pie slice of the rect (y up) from `start` degrees over `sweep` degrees around `center`.
std::vector<Vector2> RadialPolygon(const Rect& rect, Vector2 center, float start, float sweep) {
    // Follows a ray from the centre to the rect's outline: t is the shorter of the distances to
    // the vertical and the horizontal edge that the ray heads for.
    auto boundary = [&](float degrees) {
        const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
        const Vector2 d(std::cos(radians), std::sin(radians));
        float t = 1e9f;
        // A direction nearly parallel to an axis must skip the edges it never meets. At 180
        // degrees the float sine is about -0.00000009 instead of 0; with the centre on the bottom
        // edge, that edge would give t = 0 and collapse the point onto the centre.
        if (std::fabs(d.x) > 1e-6f) {
            t = std::min(t, ((d.x > 0 ? rect.XMax() : rect.XMin()) - center.x) / d.x);
        }
        if (std::fabs(d.y) > 1e-6f) {
            t = std::min(t, ((d.y > 0 ? rect.YMax() : rect.YMin()) - center.y) / d.y);
        }
        return Vector2(center.x + d.x * std::max(0.0f, t), center.y + d.y * std::max(0.0f, t));
    };
    // Angles are kept as progress along the sweep, from 0 up to its size, whichever way it turns,
    // so one ascending sort puts the points in drawing order.
    std::vector<float> angles{0};
    const Vector2 corners[4] = {
        rect.Min(), {rect.XMax(), rect.YMin()}, rect.Max(), {rect.XMin(), rect.YMax()}};
    // Corners inside the sweep become points of their own; without them the outline would cut
    // straight across the corners. A 200x100 rect swept -180 degrees from -90 around its middle
    // gets 0, 63.4, 116.6 and 180.
    for (const Vector2& corner : corners) {
        const Vector2 d = corner - center;
        // A corner that is itself the centre, as in a quarter fill, has no direction.
        if (std::fabs(d.x) < 1e-4f && std::fabs(d.y) < 1e-4f) {
            continue;
        }
        float degrees = std::atan2(d.y, d.x) * 180.0f / static_cast<float>(M_PI) - start;
        if (sweep < 0) {
            degrees = -degrees;
        }
        // Brings the angle into 0 to below 360 even from a negative value. With start 180 and a
        // negative sweep, a corner at 45 degrees gives 45 - 180 = -135, negated 135, and the last
        // line turns it back into 180 - 135 = 45.
        degrees = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
        if (degrees > 0 && degrees < std::fabs(sweep)) {
            angles.push_back(degrees);
        }
    }
    angles.push_back(std::fabs(sweep));
    std::sort(angles.begin(), angles.end());
    // The centre comes first because the caller builds its fan of triangles around point 0.
    std::vector<Vector2> points{center};
    for (const float progress : angles) {
        points.push_back(boundary(start + (sweep < 0 ? -progress : progress)));
    }
    return points;
}

}  // namespace

// Hands the texture's pixels to `read`, from the kept surface or from the locked texture. The
// surface is valid only during the call, since the view is freed and the texture unlocked right
// after, so a reader that needs the pixels longer has to copy them. Returns false, without calling
// `read`, when neither source can be had.
bool Presenter::ReadPixels(const CachedTexture& texture,
                           const std::function<void(const SDL_Surface& pixels)>& read) const {
    if (texture.pixels != nullptr) {
        read(*texture.pixels);
        return true;
    }
    // A software renderer's streaming texture is the one copy of its pixels, readable in place.
    void* pixels = nullptr;
    int pitch = 0;
    // The flag is tested first so that a texture not marked readable is never locked: SDL does not
    // promise that locked memory holds the earlier contents.
    if (!texture.readable || SDL_LockTexture(texture.texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    // The view wraps the locked memory without copying it, so freeing it releases just the surface
    // header.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, texture.width, texture.height, 32, pitch,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (view != nullptr) {
        read(*view);
        SDL_FreeSurface(view);
    }
    // Reached also when the view could not be made, because a successful lock has to be paired
    // with an unlock.
    SDL_UnlockTexture(texture.texture);
    return view != nullptr;
}

// Takes over `pixels`: the surface is either freed here, once a streaming texture holds the same
// data, or stored in texture.pixels until ReleaseUnusedTextures frees it. Callers must not touch
// it afterwards. It has to be ARGB8888 already, because SDL_UpdateTexture copies bytes without
// converting them.
void Presenter::MakeTexture(CachedTexture& texture, SDL_Surface* pixels) {
    if (softwareRenderer_) {
        // The software renderer copies a surface into a texture of its own: kept streaming, that
        // copy is the only one, read back in place when a sprite's colours are asked for.
        texture.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
        if (texture.texture != nullptr &&
            SDL_UpdateTexture(texture.texture, nullptr, pixels->pixels, pixels->pitch) == 0) {
            texture.readable = true;
            SDL_FreeSurface(pixels);
        } else {
            // Covers both a failed creation and a failed upload. Setting the pointer to null sends
            // the surface down the ordinary route below, which keeps it.
            SDL_DestroyTexture(texture.texture);
            texture.texture = nullptr;
        }
    }
    if (texture.texture == nullptr) {
        texture.pixels = pixels;
        texture.texture = SDL_CreateTextureFromSurface(renderer_, pixels);
    }
    NoteTextureMade(texture.texture);
    if (texture.texture != nullptr) {
        // Set explicitly so that textures from both routes blend alike.
        SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
        SDL_QueryTexture(texture.texture, nullptr, nullptr, &texture.width, &texture.height);
    }
}

// Returns a greyed copy of the sprite's texture, made on first request from the pixels of the
// coloured one. When those pixels cannot be read, the coloured texture is returned, so the image
// still appears.
Presenter::CachedTexture* Presenter::GreyTextureOf(const Sprite& sprite) {
    CachedTexture* colour = TextureOf(sprite);
    if (colour == nullptr || (colour->pixels == nullptr && !colour->readable)) {
        return colour;
    }
    // Grey copies share the map with the coloured textures; the suffix keeps the two entries of
    // one path apart.
    const std::string key = sprite.TexturePath().string() + "#grey";
    auto found = textures_.find(key);
    if (found == textures_.end()) {
        CachedTexture made;
        SDL_Surface* grey = nullptr;
        ReadPixels(*colour, [&grey](const SDL_Surface& pixels) {
            // The conversion also serves as the copy that outlives ReadPixels; greying in place
            // would change the coloured texture's own pixels.
            grey = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&pixels), SDL_PIXELFORMAT_ARGB8888, 0);
        });
        if (grey != nullptr) {
            for (int y = 0; y < grey->h; ++y) {
                // Rows are stepped by the pitch in bytes, since a row may be longer than its
                // pixels.
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(grey->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * grey->pitch);
                for (int x = 0; x < grey->w; ++x) {
                    const std::uint32_t p = row[x];
                    const std::uint32_t r = (p >> 16) & 0xFF;
                    const std::uint32_t g = (p >> 8) & 0xFF;
                    const std::uint32_t b = p & 0xFF;
                    // The weights add up to 1000 and the 500 rounds to nearest, so white stays 255
                    // and pure red becomes (255 * 299 + 500) / 1000 = 76. Alpha is carried over
                    // unchanged below.
                    const std::uint32_t l = (r * 299 + g * 587 + b * 114 + 500) / 1000;
                    row[x] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
                }
            }
            MakeTexture(made, grey);
        } else {
            NoteTextureMade(nullptr);
        }
        // A failed attempt is stored too, with a null texture, so that it is not repeated on each
        // draw; the return below turns it into null.
        found = textures_.emplace(key, made).first;
    }
    // The grey entry needs an owner of its own, as ReleaseUnusedTextures judges it separately from
    // the coloured one.
    if (found->second.owner.IsNull()) {
        found->second.owner = RefTo(sprite);
    }
    return found->second.texture != nullptr ? &found->second : nullptr;
}

// Looks up the sprite's texture by file path, loading it on first use, so sprites cut from one
// atlas share it. Null means no path or a failed load, and the drawing methods then fill with
// colour.
Presenter::CachedTexture* Presenter::TextureOf(const Sprite& sprite) {
    const std::string path = sprite.TexturePath().string();
    if (path.empty()) {
        return nullptr;
    }
    auto found = textures_.find(path);
    if (found == textures_.end()) {
        CachedTexture loaded;
        SDL_Surface* pixels = nullptr;
        if (SDL_Surface* image = IMG_Load(path.c_str())) {
            // One pixel format for every loaded image lets the grey conversion and UniformColor
            // read pixels as 32-bit ARGB values.
            pixels = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(image);
        }
        if (pixels != nullptr) {
            MakeTexture(loaded, pixels);
        } else {
            NoteTextureMade(nullptr);
        }
        // The entry is stored even when loading failed, so a missing file is not opened again
        // while the entry lives.
        found = textures_.emplace(path, loaded).first;
    }
    // The texture lives as long as some sprite cut from it does.
    if (found->second.owner.IsNull()) {
        // The owner changes only once the former one is gone, at the next lookup by another
        // sprite. An entry that no sprite has claimed by the time of ReleaseUnusedTextures is
        // dropped.
        found->second.owner = RefTo(sprite);
    }
    return found->second.texture != nullptr ? &found->second : nullptr;
}

// Tells whether all pixels of the sprite's rect are equal, alpha included, and returns that
// colour. The scan runs once per rect and its answer is kept with the texture.
std::optional<Platform::Color> Presenter::UniformColor(CachedTexture& texture, const Sprite& sprite) {
    const Rect r = sprite.GetRect();
    const std::array<int, 4> rect{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                                  static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    auto found = texture.uniform.find(rect);
    if (found == texture.uniform.end()) {
        // Stays false when the pixels cannot be read or the rect does not fit, and that answer is
        // remembered as well.
        std::pair<bool, std::uint32_t> answer{false, 0};
        ReadPixels(texture, [&](const SDL_Surface& pixels) {
            // An empty rect has no first pixel, and one reaching past the surface would be read
            // out of bounds.
            if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 || rect[0] + rect[2] > pixels.w ||
                rect[1] + rect[3] > pixels.h) {
                return;
            }
            auto row = [&](int y) {
                return reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(pixels.pixels) +
                                                              static_cast<std::ptrdiff_t>(y) * pixels.pitch) +
                       rect[0];
            };
            const std::uint32_t first = row(rect[1])[0];
            answer = {true, first};
            // Stops after the first row that differs, so a picture of many colours usually costs
            // little.
            for (int y = rect[1]; y < rect[1] + rect[3] && answer.first; ++y) {
                const std::uint32_t* line = row(y);
                answer.first = std::all_of(line, line + rect[2], [first](std::uint32_t p) { return p == first; });
            }
        });
        found = texture.uniform.emplace(rect, answer).first;
    }
    if (!found->second.first) {
        return std::nullopt;
    }
    // Unpacks ARGB bytes to the range 0 to 1: 0x80FF0000 gives red 1, green and blue 0, alpha 128
    // / 255, about 0.5.
    const std::uint32_t argb = found->second.second;
    return Platform::Color{static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                           static_cast<float>(argb >> 24) / 255.0f};
}

// A texture of its own to draw into, made the renderer's target; null when either fails.
SDL_Texture* Presenter::NewRenderTarget(int width, int height) {
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (target == nullptr) {
        return nullptr;
    }
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    NoteTextureMade(target);
    return target;
}

// Returns the kept drawing for `key`, or makes it: `draw` records its commands, which are run at
// once into a new texture of the given size. `draw` is not called when the key is known, so
// whatever affects its result must be part of the key. Null means no render target could be had,
// and the caller has to draw directly.
Presenter::BakedImage* Presenter::Baked(const BakeKey& key, int width, int height,
                                        const std::function<void(const SDL_FRect&)>& draw) {
    if (const auto found = baked_.find(key); found != baked_.end()) {
        found->second.used = true;
        return &found->second;
    }
    // Must be read before NewRenderTarget, which leaves the new texture bound as the target.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_Texture* target = NewRenderTarget(width, height);
    if (target == nullptr) {
        return nullptr;
    }
    // The target keeps the drawing's own pixels: copied, not blended over the cleared texture.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    CommandList drawing;
    // Sets the frame's recorded commands aside so that `draw` records into an empty list; the
    // second swap puts them back and leaves the new commands in `drawing`.
    std::swap(drawing, *recording_);
    const auto clip = clip_;
    // The clip is in screen coordinates, while this drawing starts at 0, 0 of its own texture.
    clip_.reset();
    draw({0, 0, static_cast<float>(width), static_cast<float>(height)});
    std::swap(drawing, *recording_);
    clip_ = clip;
    for (Command& command : drawing.commands) {
        // Blending here as well as in the final copy would apply the sprite's alpha twice: a pixel
        // of alpha 0.5 would contribute a quarter of its colour instead of half.
        command.opaque = true;
    }
    Run(drawing);
    SDL_SetRenderTarget(renderer_, previous);
    // The finished picture, unlike the commands that made it, does blend when it is copied to the
    // screen.
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    return &baked_.emplace(key, BakedImage{target, true}).first->second;
}

// Drops the drawings not asked for since the previous call and clears the mark on the rest, so a
// drawing has to be requested between two calls to survive the second.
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

// Frees the texture together with its kept surface, which is null for a streaming texture;
// SDL_FreeSurface accepts null.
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

// Draws the whole image once per band, clipped to that band and tinted with the gradient's colour
// there, so slicing, fills and aspect behave as in a plain DrawImage.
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
        // Both edges are rounded from the shared fractions, not the size by itself. For a vertical
        // gradient on a rect 120 high at y 0, band 0 covers y 110 to 120, the top.
        Rect part = vertical ? Rect(screen.x, edge(screen.YMax() - screen.height * to), screen.width,
                                    edge(screen.YMax() - screen.height * from) - edge(screen.YMax() - screen.height * to))
                             : Rect(edge(screen.x + screen.width * from), screen.y,
                                    edge(screen.x + screen.width * to) - edge(screen.x + screen.width * from), screen.height);
        // The band's clip replaces the item's, so the two are intersected first; a band wholly
        // outside is skipped.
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
        // The colour is taken at the middle of the band: 1/24 for the first and 23/24 for the
        // last.
        bandTint_ = gradient.LinearGradient().Evaluate((from + to) * 0.5f);
        DrawImage(item);
    }
    // DrawImage multiplies by this tint on each call, so images drawn without a gradient need it
    // back at white.
    bandTint_ = Platform::Color::White();
}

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

// Settles the colour, the texture and the fitted rect first, then takes the cheapest route that
// applies: a fill for a sprite of one colour, a kept drawing for sliced and stretched images,
// direct copies otherwise, and a fan of triangles for radial fills.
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
        // Fits the sprite's shape into the rect and centres it. A square sprite in a 200x100 rect
        // has aspect 1 against 2, so it becomes 100 wide and moves right by 50.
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
        // A sliced image without its centre is kept out of this, since a single fill would cover
        // its hole.
        if (const auto uniform = UniformColor(*texture, *sprite)) {
            color = {color.r * uniform->r, color.g * uniform->g, color.b * uniform->b, color.a * uniform->a};
            // A null texture steers every branch below to its fill, so partial and radial fills
            // still apply to the plain colour.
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
        // The multiplier shrinks the drawn borders: at 2, a border of 20 pixels is drawn 10 wide.
        // Zero or less counts as 1, which avoids the division.
        const float unit = image->PixelsPerUnitMultiplier > 0 ? 1.0f / image->PixelsPerUnitMultiplier : 1.0f;
        float left = border.Left * unit;
        float right = border.Right * unit;
        float top = border.Top * unit;
        float bottom = border.Bottom * unit;
        // Borders wider than the rect shrink together.
        if (left + right > into.w && left + right > 0) {
            // Both sides shrink by one factor and keep their proportion: 30 and 10 in a width of
            // 20 become 15 and 5, leaving no middle.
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
        // The cuts in the sprite use the borders unscaled, the cuts on the target use them scaled,
        // so corners are resized while still showing their whole picture.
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
    // an image is drawn once at its size in its tint (a copy that modulates colour is several times
    // slower than one that only blends), then copied 1:1 while it stays the same. Only the tints
    // drawn are kept: an untinted copy beside them would double the memory of a tinted panel.
    const bool sliced = image->Type == Ui::ImageType::Sliced;
    // Compared in whole pixels, so a fraction from layout, such as 100.3 against 100, does not
    // count as stretching.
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
        // Holds what shapes the kept pixels; an input added to the drawing has to be added here
        // too, or images that differ would share one texture. Alpha is left out on purpose of the
        // colour, so a fading image reuses its drawing.
        const BakeKey key{sprite->TexturePath().string() + (grey ? "#grey" : ""),
                          {r.x, r.y, r.width, r.height, b.Left, b.Bottom, b.Right, b.Top},
                          static_cast<int>(image->Type),
                          width,
                          height,
                          image->FillCenter,
                          image->PixelsPerUnitMultiplier,
                          static_cast<std::uint32_t>(ToByte(color.r)) << 16 |
                              static_cast<std::uint32_t>(ToByte(color.g)) << 8 | ToByte(color.b)};
        // drawSliced reads this variable by reference, so the change reaches it. Alpha is 1 here
        // because the final copy applies it.
        tint = Platform::Color{color.r, color.g, color.b, 1};
        BakedImage* kept = Baked(key, width, height, [&](const SDL_FRect& into) {
            sliced ? drawSliced(into) : Copy(source.texture, source.rect, into, tint);
        });
        // Put back for the direct drawing below, which is reached when no drawing could be kept.
        tint = color;
        if (kept != nullptr) {
            // Uses the rounded size so that the copy is 1:1: a target 199.6 wide is drawn 200 wide
            // from a texture of 200.
            const SDL_FRect at{dst.x, dst.y, static_cast<float>(width), static_cast<float>(height)};
            Copy(kept->texture, {0, 0, at.w, at.h}, at, {1, 1, 1, color.a});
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
            // A tile below one pixel is drawn as a fill; at zero size the loops below would never
            // advance.
            if (texture == nullptr || source.rect.w < 1 || source.rect.h < 1) {
                fill(dst);
                return;
            }
            for (float y = 0; y < dst.h; y += source.rect.h) {
                for (float x = 0; x < dst.w; x += source.rect.w) {
                    // The last tile of a row or column is cropped, not squeezed: 40-pixel tiles
                    // across 100 give 40, 40 and 20.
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
            // Sprite and target are cut by the same share, so the picture is uncovered rather than
            // squeezed.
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
                // Rows grow downwards, so filling from the bottom moves the start down: a quarter
                // of a height of 100 is 25 rows, beginning 75 below the top.
                part.y = dst.y + dst.h - part.h;
                from.y = s.y + s.h - from.h;
            }
        }
        texture != nullptr ? Copy(source.texture, from, part, color) : fill(part);
        return;
    }

    // Radial fills: a fan of triangles around the fill's centre.
    Vector2 center = screen.Center();
    // The fill covers the arc from `low` over `range` degrees, measured counterclockwise from the
    // right with y up.
    float low = 0;
    float range = 360;
    // The origin indexes tables of four entries, so a value outside 0 to 3 must not get through.
    const int origin = std::clamp(image->FillOrigin, 0, 3);
    if (image->FillMethod == Ui::FillMethod::Radial360) {
        static constexpr float starts[4] = {-90, 180, 90, 0};
        low = starts[origin];
        range = 360;
    } else if (image->FillMethod == Ui::FillMethod::Radial180) {
        // The centre sits in the middle of an edge, and the matching low makes the half circle
        // open into the rect: on the left edge it runs from -90 to 90.
        const Vector2 centers[4] = {{screen.Center().x, screen.YMin()},
                                    {screen.XMin(), screen.Center().y},
                                    {screen.Center().x, screen.YMax()},
                                    {screen.XMax(), screen.Center().y}};
        static constexpr float lows[4] = {0, -90, 180, 90};
        center = centers[origin];
        low = lows[origin];
        range = 180;
    } else {
        // The quarter fill turns around a corner, and its 90 degrees span the rect from one
        // adjoining edge to the other.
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
        // A clockwise fill begins at the far end of the arc and runs back. A half fill from the
        // bottom at amount 0.25 goes from 180 to 135, its counterclockwise twin from 0 to 45.
        start = low + range;
        sweep = -sweep;
    }
    const std::vector<Vector2> polygon = RadialPolygon(screen, center, start, sweep);
    const SDL_Color vertexColor{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    CommandList& list = *recording_;
    Command command;
    command.kind = Command::Kind::Geometry;
    command.texture = texture != nullptr ? texture->texture : nullptr;
    // Taken before anything is appended, because the counts further down are differences from
    // these positions.
    command.firstVertex = static_cast<int>(list.vertices.size());
    command.firstIndex = static_cast<int>(list.indices.size());
    // This command is recorded directly rather than through Fill or Copy, so it has to carry the
    // current clip itself.
    if (clip_) {
        command.clipped = true;
        std::copy(clip_->begin(), clip_->end(), command.clip);
    }
    for (const Vector2& p : polygon) {
        SDL_Vertex vertex{};
        vertex.position = {p.x, static_cast<float>(settings_.Height) - p.y};
        vertex.color = vertexColor;
        if (texture != nullptr) {
            // Texture coordinates follow the point's place in the full rect, so the picture stays
            // still while the fan grows. At the middle, u is 0.5; a sprite 32 wide at x 64 of a
            // 256-wide texture then gives (64 + 16) / 256 = 0.3125. v is flipped because texture
            // rows run downwards.
            const float u = screen.width > 0 ? (p.x - screen.x) / screen.width : 0;
            const float v = screen.height > 0 ? 1.0f - (p.y - screen.y) / screen.height : 0;
            vertex.tex_coord = {(s.x + u * s.w) / static_cast<float>(source.textureWidth),
                                (s.y + v * s.h) / static_cast<float>(source.textureHeight)};
        }
        list.vertices.push_back(vertex);
    }
    command.vertexCount = static_cast<int>(list.vertices.size()) - command.firstVertex;
    // Indices count from the command's own first vertex, not from the start of the list. Each
    // triangle joins the centre to two neighbouring outline points, so 7 points make 5 triangles.
    for (int i = 1; i + 1 < command.vertexCount; ++i) {
        list.indices.insert(list.indices.end(), {0, i, i + 1});
    }
    command.indexCount = static_cast<int>(list.indices.size()) - command.firstIndex;
    list.commands.push_back(command);
}

}  // namespace Platform::Presentation
