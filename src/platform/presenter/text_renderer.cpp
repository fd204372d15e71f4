/*
 * Turns a rich text and a box in pixels into a cached texture plus a list of inline sprites to
 * draw over it. TextRenderer::Layout finds the text by its instance id and calls Build only when
 * its key has changed or it has no texture. Build gets measured lines from TextLayouter::Lay and
 * paints their words. Lay picks the font size, and LayAt does the work for one size: tags to
 * styled atoms, atoms to wrapped lines, lines to visual order. Fonts are shared, so their
 * direction is set before each measuring or drawing. EndFrame belongs after a frame's Layout
 * calls, as it drops unused texts.
 */
#include "platform/presenter/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/engine/engine_log.h"
#include "platform/ui/graphic.h"

namespace Platform::Presentation {

namespace {

constexpr const char* DefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using Style = TextLayout::Style;
using Atom = TextLayout::Atom;
using Line = TextLayout::Line;

// Names match in any case; otherwise "#" with six or eight hex digits is accepted, so "#FF8000"
// gives 255, 128, 0 with alpha 255. Anything else gives nullopt, and LayAt then keeps the colour
// in force.
std::optional<SDL_Color> ParseColor(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    static const std::map<std::string, SDL_Color> named = {
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},       {"red", {255, 0, 0, 255}},
        {"green", {0, 255, 0, 255}},     {"blue", {0, 0, 255, 255}},      {"yellow", {255, 255, 0, 255}},
        {"orange", {255, 128, 0, 255}},  {"purple", {160, 32, 240, 255}}, {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},  {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}}};
    if (const auto found = named.find(value); found != named.end()) {
        return found->second;
    }
    if (value.empty() || value[0] != '#' || (value.size() != 7 && value.size() != 9) ||
        value.find_first_not_of("0123456789abcdef", 1) != std::string::npos) {
        return std::nullopt;
    }
    auto byte = [&value](size_t at) {
        return static_cast<Uint8>(std::stoi(value.substr(at, 2), nullptr, 16));
    };
    return SDL_Color{byte(1), byte(3), byte(5), value.size() == 9 ? byte(7) : Uint8{255}};
}

// "<size=40>", "<size=150%>", "<size=+8>".
int ParseSize(const std::string& value, int current, int base) {
    // A percentage is taken of the base size, a signed number is added to the size in force: with
    // base 20 and current 24, "150%" gives 30 and "+8" gives 32. No computed size is below 1, and
    // a value that is no number throws and keeps the current size.
    try {
        if (!value.empty() && value.back() == '%') {
            return std::max(1, static_cast<int>(std::lround(base * std::stof(value) / 100.0f)));
        }
        if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
            return std::max(1, current + std::stoi(value));
        }
        return std::max(1, static_cast<int>(std::lround(std::stof(value))));
    } catch (const std::exception&) {
        return current;
    }
}

std::vector<FriBidiChar> ToUnicode(const std::string& text) {
    std::vector<FriBidiChar> out(text.size() + 1);
    const FriBidiStrIndex count = fribidi_charset_to_unicode(
        FRIBIDI_CHAR_SET_UTF8, text.data(), static_cast<FriBidiStrIndex>(text.size()), out.data());
    out.resize(static_cast<size_t>(count));
    return out;
}

// The first Hebrew or Arabic character decides for the whole word, even after Latin letters or
// digits; a word with neither counts as Latin.
const char* ScriptOf(const std::string& text) {
    for (const FriBidiChar c : ToUnicode(text)) {
        if (c >= 0x0590 && c <= 0x05FF) {
            return "Hebr";
        }
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F)) {
            return "Arab";
        }
    }
    return "Latn";
}

// Gives each atom of the line its embedding level and puts the atoms in visual order.
void ReorderLine(std::vector<Atom>& atoms, bool rightToLeft) {
    std::vector<FriBidiChar> logical;
    std::vector<size_t> atomStart;
    for (const Atom& atom : atoms) {
        atomStart.push_back(logical.size());
        if (atom.kind == Atom::Kind::Sprite) {
            // A sprite has no characters of its own but needs one here, or it would have no level
            // to be ordered by.
            logical.push_back(0xFFFC);
        } else {
            const std::vector<FriBidiChar> chars = ToUnicode(atom.text);
            logical.insert(logical.end(), chars.begin(), chars.end());
        }
    }
    if (logical.empty()) {
        return;
    }
    const auto length = static_cast<FriBidiStrIndex>(logical.size());
    std::vector<FriBidiCharType> types(logical.size());
    std::vector<FriBidiBracketType> brackets(logical.size());
    std::vector<FriBidiLevel> levels(logical.size());
    fribidi_get_bidi_types(logical.data(), length, types.data());
    fribidi_get_bracket_types(logical.data(), length, types.data(), brackets.data());
    // Unless the text is marked right-to-left, the line's first strongly directed character
    // decides its base direction.
    FriBidiParType base = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) ==
        0) {
        return;
    }
    int maxLevel = 0;
    int minOdd = 1000;
    for (size_t i = 0; i < atoms.size(); ++i) {
        // An atom moves as a whole, so its first character's level stands for all of it; the order
        // of letters inside a word is left to the shaping that SetDirection prepares.
        atoms[i].level = levels[atomStart[i]];
        maxLevel = std::max(maxLevel, atoms[i].level);
        if (atoms[i].level % 2 == 1) {
            minOdd = std::min(minOdd, atoms[i].level);
        }
    }
    // From the highest level down to the lowest odd one, each run of atoms at or above the level
    // is reversed. For atoms a b c d e with levels 0 1 1 2 0, level 2 reverses d alone and level 1
    // reverses b c d, giving a d c b e.
    for (int level = maxLevel; level >= minOdd && level > 0; --level) {
        for (size_t i = 0; i < atoms.size();) {
            if (atoms[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < atoms.size() && atoms[end].level >= level) {
                ++end;
            }
            std::reverse(atoms.begin() + static_cast<long>(i), atoms.begin() + static_cast<long>(end));
            i = end;
        }
    }
}

// A word is shaped in its own script's direction, the same when it is measured and when it is
// drawn: kerning differs between scripts, and a word measured one way and drawn another leaves a
// gap or an overlap beside it.
void SetDirection(TTF_Font* font, const std::string& text) {
    const char* script = ScriptOf(text);
    const bool rtl = std::string_view(script) != "Latn";
    TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, script);
}

}  // namespace

TextLayouter::TextLayouter() {
    // Counted: the layouter's fonts stay usable while it lives, whoever else quits.
    TTF_Init();
}

TextLayouter::~TextLayouter() {
    for (auto& [key, font] : fonts_) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    TTF_Quit();
}

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

TextRenderer::~TextRenderer() {
    for (auto& [id, entry] : cache_) {
        SDL_DestroyTexture(entry.block.Texture);
    }
}

// For "Sans.ttf" this is "Sans-Bold.ttf" in the same directory, if it exists. A file name that
// already contains "Bold" is returned as it is, and an empty string makes FontFor embolden the
// regular font instead.
std::string TextRenderer::BoldVariant(const std::string& fontFile) {
    const std::filesystem::path path(fontFile);
    if (path.stem().string().find("Bold") != std::string::npos) {
        return fontFile;
    }
    const std::filesystem::path bold =
        path.parent_path() / (path.stem().string() + "-Bold" + path.extension().string());
    std::error_code error;
    return std::filesystem::exists(bold, error) ? bold.string() : std::string();
}

TTF_Font* TextLayouter::FontFor(const std::string& file, int size, bool bold, bool italic) {
    std::string path = file;
    int style = italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL;
    if (bold) {
        if (std::string variant = TextRenderer::BoldVariant(file); !variant.empty()) {
            path = variant;
        } else {
            style |= TTF_STYLE_BOLD;
        }
    }
    const auto key = std::make_tuple(path, size, style);
    if (const auto found = fonts_.find(key); found != fonts_.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (font != nullptr) {
        TTF_SetFontStyle(font, style);
    } else if (unopened_.insert(path).second) {
        // Texts in a font that is not there would be drawn blank without a word.
        EngineLog::Error("The font " + path + " could not be opened: " + TTF_GetError());
    }
    // A failure is stored as null, so the file is not tried again for this size and style;
    // unopened_ keeps the log to one entry per path, whatever the sizes.
    fonts_[key] = font;
    return font;
}

TextLayout TextLayouter::Lay(const Ui::RichText& text, int width, int height) {
    const std::string fontFile =
        text.Font && text.Font->IsFontFileReadable() ? text.Font->FontFilePath() : DefaultFontFile;
    // A scaled canvas scales its texts with their boxes.
    const float localWidth = text.GetRectTransform().GetRect().width;
    // A box 200 units wide shown 300 pixels wide gives a scale of 1.5, so a font size of 20
    // becomes 30; a box without width keeps a scale of 1.
    const float scale = localWidth > 0 && width > 0 ? static_cast<float>(width) / localWidth : 1.0f;
    const auto pixels = [scale](float size) { return std::max(1, static_cast<int>(std::lround(size * scale))); };
    if (!text.AutoSize) {
        return LayAt(text, fontFile, pixels(text.FontSize), width, height);
    }
    const int largest = pixels(text.FontSizeMax > 0 ? text.FontSizeMax : text.FontSize);
    const int smallest = std::min(largest, pixels(text.FontSizeMin));
    TextLayout layout = LayAt(text, fontFile, largest, width, height);
    if (layout.Fits || layout.Empty) {
        return layout;
    }
    // The largest size that fits: a smaller size never needs more room.
    int low = smallest;
    int high = largest - 1;
    std::optional<TextLayout> best;
    // With sizes 10 to 19 left, 14 is tried first; if it fits the search goes on in 15 to 19,
    // otherwise in 10 to 13. The variable best holds the largest size that has fitted so far.
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        TextLayout tried = LayAt(text, fontFile, middle, width, height);
        if (tried.Fits) {
            best = std::move(tried);
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // When no size fits, the smallest is used and the text overflows its box.
    return best ? std::move(*best) : LayAt(text, fontFile, smallest, width, height);
}

// The returned block belongs to the cache and is valid until this text is built anew or EndFrame
// drops it. Null means there is nothing to draw.
const TextRenderer::Block* TextRenderer::Layout(const Ui::RichText& text, int width, int height) {
    if (width <= 0 || height <= 0 || text.Text().empty()) {
        return nullptr;
    }
    const Platform::Color c = text.Color;
    // The colour's alpha is left out of the key: glyphs are rendered opaque and faded when drawn,
    // so a fade does not rebuild the texture.
    std::string key = text.Text();
    key += '\x1f' + (text.Font ? text.Font->FontFilePath() : std::string()) + '\x1f' +
           std::to_string(text.FontSize) + ',' + std::to_string(text.AutoSize) + ',' +
           std::to_string(text.FontSizeMin) + ',' + std::to_string(text.FontSizeMax) + ',' +
           std::to_string(static_cast<int>(text.Alignment)) + ',' +
           std::to_string(text.RichTextEnabled) + std::to_string(text.IsRightToLeftText) + ',' +
           std::to_string(ToByte(c.r)) + ',' + std::to_string(ToByte(c.g)) + ',' +
           std::to_string(ToByte(c.b)) + ',' + std::to_string(width) + 'x' + std::to_string(height);
    Entry& entry = cache_[text.InstanceId()];
    entry.used = true;
    if (entry.key != key || entry.block.Texture == nullptr) {
        SDL_DestroyTexture(entry.block.Texture);
        entry.block = Build(text, width, height);
        ++built_;
        entry.key = std::move(key);
    }
    return entry.block.Texture != nullptr ? &entry.block : nullptr;
}

// A text laid out since the last call only loses its mark here; the next call frees it unless
// Layout has marked it again.
void TextRenderer::EndFrame() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.block.Texture);
            it = cache_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

TextLayout TextLayouter::LayAt(const Ui::RichText& text, const std::string& fontFile, int size, int width,
                               int height) {
    Style base;
    base.R = ToByte(text.Color.r);
    base.G = ToByte(text.Color.g);
    base.B = ToByte(text.Color.b);
    base.Size = size;
    // Rich text into atoms, the tags' styles on a stack each.
    std::vector<Atom> atoms;
    // The bottom entry of each stack is the text's own style and is never popped, so back() stays
    // valid even after stray closing tags.
    std::vector<SDL_Color> colors{{base.R, base.G, base.B, 255}};
    std::vector<int> sizes{base.Size};
    int bold = 0;
    int italic = 0;
    auto current = [&] {
        Style style;
        style.R = colors.back().r;
        style.G = colors.back().g;
        style.B = colors.back().b;
        style.Size = sizes.back();
        style.Bold = bold > 0;
        style.Italic = italic > 0;
        return style;
    };
    // Splits a piece into breaks, runs of spaces and words: "ab  c\n" becomes the word "ab", one
    // atom of two spaces, the word "c" and a break. Each pass takes at least one character, so the
    // loop ends.
    auto addText = [&](const std::string& piece) {
        size_t i = 0;
        while (i < piece.size()) {
            Atom atom;
            atom.style = current();
            if (piece[i] == '\n') {
                atom.kind = Atom::Kind::Break;
                ++i;
            } else {
                const bool space = piece[i] == ' ';
                atom.kind = space ? Atom::Kind::Space : Atom::Kind::Word;
                const size_t end = space ? piece.find_first_not_of(' ', i) : piece.find_first_of(" \n", i);
                atom.text = piece.substr(i, end == std::string::npos ? std::string::npos : end - i);
                i = end == std::string::npos ? piece.size() : end;
            }
            atoms.push_back(std::move(atom));
        }
    };
    if (!text.RichTextEnabled) {
        addText(text.Text());
    } else {
        for (const Ui::RichTextRun& run : Ui::ParseRichText(text.Text())) {
            if (!run.IsTag) {
                addText(run.Text);
            } else if (run.TagName == "color") {
                if (run.Closing) {
                    if (colors.size() > 1) {
                        colors.pop_back();
                    }
                } else if (const auto color = ParseColor(run.Value)) {
                    colors.push_back(*color);
                } else {
                    // An unreadable colour pushes a copy of the current one, so that its closing
                    // tag pops that copy and not the colour around it.
                    colors.push_back(colors.back());
                }
            } else if (run.TagName == "size") {
                if (run.Closing) {
                    if (sizes.size() > 1) {
                        sizes.pop_back();
                    }
                } else {
                    sizes.push_back(ParseSize(run.Value, sizes.back(), base.Size));
                }
            } else if (run.TagName == "b") {
                // Counted, so that nested tags need as many closings; the floor of 0 keeps a stray
                // closing tag from cancelling a later opening one.
                bold = std::max(0, bold + (run.Closing ? -1 : 1));
            } else if (run.TagName == "i") {
                italic = std::max(0, italic + (run.Closing ? -1 : 1));
            } else if (run.TagName == "sprite" && !run.Closing) {
                Atom atom;
                atom.kind = Atom::Kind::Sprite;
                atom.text = run.Value;
                atom.style = current();
                atoms.push_back(std::move(atom));
            }
            // Other tags are layout hints this renderer does not draw.
        }
    }

    for (Atom& atom : atoms) {
        atom.font = FontFor(fontFile, atom.style.Size, atom.style.Bold, atom.style.Italic);
        if (atom.kind == Atom::Kind::Sprite) {
            atom.width = atom.style.Size;
        } else if (atom.font != nullptr && !atom.text.empty()) {
            int h = 0;
            SetDirection(atom.font, atom.text);
            TTF_SizeUTF8(atom.font, atom.text.c_str(), &atom.width, &h);
        }
    }

    // Greedy wrapping at the box width; spaces at a wrap vanish.
    std::vector<Line> lines(1);
    for (Atom& atom : atoms) {
        Line* line = &lines.back();
        if (atom.kind == Atom::Kind::Break) {
            lines.emplace_back();
            continue;
        }
        if (atom.kind == Atom::Kind::Space && line->atoms.empty() && lines.size() > 1) {
            continue;
        }
        // Spaces do not cause a wrap themselves. In a box of 100, a word of 60, a space of 5 and a
        // word of 50 make 115: the space is taken off again, the line ends at 60 and the second
        // word opens the next. A word wider than the box is placed whole and makes Fits false.
        if (atom.kind != Atom::Kind::Space && line->width + atom.width > width && !line->atoms.empty()) {
            while (!line->atoms.empty() && line->atoms.back().kind == Atom::Kind::Space) {
                line->width -= line->atoms.back().width;
                line->atoms.pop_back();
            }
            lines.emplace_back();
            // Adding a line may move the vector's contents, so the pointer is fetched again.
            line = &lines.back();
        }
        line->width += atom.width;
        line->atoms.push_back(std::move(atom));
    }
    TextLayout layout;
    layout.FontSize = size;
    TTF_Font* baseFont = FontFor(fontFile, size, false, false);
    if (baseFont == nullptr) {
        return layout;
    }
    layout.Empty = false;
    int totalHeight = 0;
    for (Line& line : lines) {
        // Starting from the base font gives a line without atoms its height and keeps a line of
        // only small text from shrinking.
        line.height = TTF_FontLineSkip(baseFont);
        line.ascent = TTF_FontAscent(baseFont);
        for (const Atom& atom : line.atoms) {
            if (atom.font != nullptr) {
                line.height = std::max(line.height, TTF_FontLineSkip(atom.font));
                line.ascent = std::max(line.ascent, TTF_FontAscent(atom.font));
            }
        }
        totalHeight += line.height;
        layout.Width = std::max(layout.Width, line.width);
        // This has to come after wrapping, which works in reading order; moving atoms changes no
        // width, so the measures above stay true.
        ReorderLine(line.atoms, text.IsRightToLeftText);
    }
    layout.Height = totalHeight;
    layout.Fits = layout.Width <= width && layout.Height <= height;
    layout.Lines = std::move(lines);
    return layout;
}

TextRenderer::Block TextRenderer::Build(const Ui::RichText& text, int width, int height) {
    TextLayout layout = layouter_.Lay(text, width, height);
    if (layout.Empty) {
        return {};
    }
    const std::vector<Line>& lines = layout.Lines;
    const int totalHeight = layout.Height;

    using A = Ui::TextAlignment;
    const A alignment = text.Alignment;
    int column = alignment == A::Top || alignment == A::Center || alignment == A::Bottom            ? 1
                 : alignment == A::TopRight || alignment == A::Right || alignment == A::BottomRight ? 2
                                                                                                    : 0;
    // A right-to-left paragraph starts at the right: its leading alignment mirrors.
    if (text.IsRightToLeftText && column != 1) {
        column = 2 - column;
    }
    const int row = alignment == A::Left || alignment == A::Center || alignment == A::Right               ? 1
                    : alignment == A::BottomLeft || alignment == A::Bottom || alignment == A::BottomRight ? 2
                                                                                                          : 0;
    // SDL fills a new surface with zeros, so what no glyph touches stays transparent.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return {};
    }
    Block block;
    // What the glyphs cover: the texture is cut to it, as most of a text's box is empty and every
    // pixel of the texture is blended each frame.
    SDL_Rect covered{0, 0, 0, 0};
    // A text larger than its box gets a negative offset: 120 high in a box of 100 starts at -10
    // when centred, and the blit cuts off 10 at both ends.
    int y = row == 0 ? 0 : row == 1 ? (height - totalHeight) / 2 : height - totalHeight;
    for (const Line& line : lines) {
        int x = column == 0 ? 0 : column == 1 ? (width - line.width) / 2 : width - line.width;
        for (const Atom& atom : line.atoms) {
            if (atom.kind == Atom::Kind::Sprite) {
                // The sprite is only noted, relative to the box, for the presenter to draw. It is
                // centred in the line's height: one of 20 in a line of 40 starts 10 down.
                block.Sprites.push_back({atom.text, x, y + (line.height - atom.width) / 2, atom.width});
            } else if (atom.kind == Atom::Kind::Word && atom.font != nullptr) {
                SetDirection(atom.font, atom.text);
                if (SDL_Surface* glyphs =
                        TTF_RenderUTF8_Blended(atom.font, atom.text.c_str(),
                                               SDL_Color{atom.style.R, atom.style.G, atom.style.B, 255})) {
                    // Copies the glyphs' colour and alpha as they are. Blending them into the
                    // transparent surface would darken their soft edges, as the texture is blended
                    // once more on screen.
                    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                    // Puts each word on the line's common baseline: with a line ascent of 30, a
                    // font whose ascent is 18 starts 12 lower.
                    SDL_Rect target{x, y + line.ascent - TTF_FontAscent(atom.font), glyphs->w, glyphs->h};
                    SDL_BlitSurface(glyphs, nullptr, surface, &target);
                    if (target.w > 0 && target.h > 0) {
                        SDL_UnionRect(&covered, &target, &covered);
                    }
                    SDL_FreeSurface(glyphs);
                }
            }
            x += atom.width;
        }
        y += line.height;
    }
    // SDL_BlitSurface left `target` clipped to the surface; an empty text keeps one pixel.
    if (covered.w <= 0 || covered.h <= 0) {
        // For a text of sprites alone this pixel gives the block a texture, without which Layout
        // would return null and the sprites would not be drawn.
        covered = {0, 0, 1, 1};
    }
    // Refers to the pixels of the big surface without copying them, so that surface has to outlive
    // this one. Rows keep the full pitch and a pixel takes 4 bytes: with a pitch of 400, a part at
    // 10, 2 starts at byte 2 * 400 + 10 * 4 = 840.
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<Uint8*>(surface->pixels) + covered.y * surface->pitch + covered.x * 4, covered.w, covered.h, 32,
        surface->pitch, SDL_PIXELFORMAT_ARGB8888);
    if (part != nullptr) {
        block.Texture = SDL_CreateTextureFromSurface(renderer_, part);
        SDL_FreeSurface(part);
    }
    SDL_FreeSurface(surface);
    if (block.Texture != nullptr) {
        SDL_SetTextureBlendMode(block.Texture, SDL_BLENDMODE_BLEND);
    }
    block.X = covered.x;
    block.Y = covered.y;
    block.Width = covered.w;
    block.Height = covered.h;
    return block;
}

}  // namespace Platform::Presentation
