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
    TTF_Font* FontFor(const std::string& file, int size, bool bold, bool italic);
    Block Build(const Ui::RichText& text, int width, int height);

    SDL_Renderer* renderer_;
    std::uint64_t built_ = 0;
    std::map<int, Entry> cache_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    // Reported once each.
    std::set<std::string> unopened_;
};

}  // namespace Platform::Presentation
