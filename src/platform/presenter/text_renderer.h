#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/runtime/color.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Platform::Ui {
class RichText;
}

namespace Platform::Presentation {

// A colour channel (0 … 1) as SDL takes it.
inline std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Where a rich text's glyphs go in its box: its words in lines, in visual order, at the size the
// text is drawn in. The drawing and every check of whether a text fits use this one layout.
struct TextLayout {
    struct Style {
        std::uint8_t R = 255, G = 255, B = 255;
        bool Bold = false;
        bool Italic = false;
        int Size = 36;
    };
    // A word, a run of spaces, a line break or an inline sprite, in one style.
    struct Atom {
        enum class Kind { Word, Space, Break, Sprite } kind = Kind::Word;
        std::string text;
        Style style;
        TTF_Font* font = nullptr;
        int width = 0;
        int level = 0;
    };
    struct Line {
        std::vector<Atom> atoms;
        int width = 0;
        int height = 0;
        int ascent = 0;
    };
    std::vector<Line> Lines;
    // The size the text's unstyled runs are set in (pixels on the screen).
    int FontSize = 0;
    // The widest line and all lines together.
    int Width = 0;
    int Height = 0;
    // Whether every line lies inside the box, across and down.
    bool Fits = false;
    // The font could not be opened: nothing is drawn.
    bool Empty = true;
};

// Shapes and measures texts with SDL2_ttf; needs no window or renderer, so a check of whether texts fit
// measures exactly what the presenter draws.
class TextLayouter {
public:
    TextLayouter();
    ~TextLayouter();
    TextLayouter(const TextLayouter&) = delete;
    TextLayouter& operator=(const TextLayouter&) = delete;

    // The text laid out in a box of the given size in screen pixels. A best-fit text takes the largest
    // size within its template's bounds at which it fits, and its smallest one when none does.
    TextLayout Lay(const Ui::RichText& text, int width, int height);

    TTF_Font* FontFor(const std::string& file, int size, bool bold, bool italic);

private:
    TextLayout LayAt(const Ui::RichText& text, const std::string& fontFile, int size, int width, int height);

    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    // Reported once each.
    std::set<std::string> unopened_;
};

// Lays out rich texts (colour, bold, italic, size and inline sprite tags; wrapping at the rect's
// width; alignment; right-to-left and mixed lines in FriBidi's visual order, shaped by SDL2_ttf)
// into one texture per text, kept between frames while nothing that shapes it changes.
class TextRenderer {
public:
    struct InlineSprite {
        std::string Name;
        // Pixels from the text texture's top-left corner.
        int X = 0;
        int Y = 0;
        int Size = 0;
    };
    // The drawn part of a text: its texture covers the glyphs only, at X, Y in the text's box.
    struct Block {
        SDL_Texture* Texture = nullptr;
        int X = 0;
        int Y = 0;
        int Width = 0;
        int Height = 0;
        std::vector<InlineSprite> Sprites;
    };

    explicit TextRenderer(SDL_Renderer* renderer);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The text laid out in a box of the given size (the text is cut at its edges); null when
    // nothing is drawn (empty text, unreadable font).
    const Block* Layout(const Ui::RichText& text, int width, int height);
    // Frees the blocks of texts that were not laid out since the last call.
    void EndFrame();
    int CachedCount() const { return static_cast<int>(cache_.size()); }
    // How many blocks were laid out afresh so far.
    std::uint64_t BuiltCount() const { return built_; }

    // The file a font of the family is drawn with in bold, when the family has one beside it.
    static std::string BoldVariant(const std::string& fontFile);

private:
    struct Entry {
        std::string key;
        Block block;
        bool used = false;
    };
    Block Build(const Ui::RichText& text, int width, int height);

    SDL_Renderer* renderer_;
    TextLayouter layouter_;
    std::uint64_t built_ = 0;
    std::map<int, Entry> cache_;
};

}  // namespace Platform::Presentation
