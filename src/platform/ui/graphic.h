#pragma once

#include <string>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/color.h"
#include "platform/ui/font_asset.h"

namespace Platform::Ui {

class Canvas;

// Something a canvas draws on its rect transform. The presenter reads what to draw from the
// public state; the ray-caster asks RaycastTarget and the screen rectangle.
class Graphic : public Behaviour {
public:
    Platform::Color Color = Platform::Color::White();
    Ref<Material> MaterialRef;

    // Whether the graphic catches pointer events (and so blocks what is behind it).
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value);

    // Throws InvalidCastException when the object has a plain transform.
    RectTransform& GetRectTransform() const;
    // The nearest canvas above; null when the graphic is on none.
    Canvas* GetCanvas() const;
    // The axis-aligned screen rectangle of the rect transform's world corners (canvases map world
    // x/y to screen pixels).
    Rect ScreenRect() const;
    // The colour's alpha times the canvas groups' alpha, as drawn.
    float EffectiveAlpha() const;

    void VisitReferences(ReferenceVisitor& visitor) override { visitor.Visit(MaterialRef); }

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    bool raycastTarget_ = true;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A UI image showing a sprite: stretched (simple), nine-sliced by the sprite's border, tiled, or
// filled to a fraction along a direction.
class Image : public ComponentOf<Image, Graphic> {
public:
    Ref<Sprite> SpriteRef;
    // The sprite's addressable id as the template names it; the loader resolves it into SpriteRef.
    std::string SpriteId;
    bool PreserveAspect = false;
    ImageType Type = ImageType::Simple;
    Ui::FillMethod FillMethod = Ui::FillMethod::Horizontal;
    // Where filling starts: for horizontal 0 = left, 1 = right; vertical 0 = bottom, 1 = top;
    // radial fills number their corners/edges from the bottom, counter-clockwise.
    int FillOrigin = 0;
    bool FillClockwise = true;
    bool FillCenter = true;
    float PixelsPerUnitMultiplier = 1;

    // Between 0 and 1; NaN counts as 0.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    void VisitReferences(ReferenceVisitor& visitor) override {
        Graphic::VisitReferences(visitor);
        visitor.Visit(SpriteRef);
    }

private:
    float fillAmount_ = 1;
};

// A UI image showing a whole texture (or the UV part of it), without a sprite.
class RawImage : public ComponentOf<RawImage, Graphic> {
public:
    std::string TextureName;
    Rect UvRect{0, 0, 1, 1};
};

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// One piece of a rich text: plain text, or a tag such as <b>, </color> or <sprite name="QmGems">.
struct RichTextRun {
    bool IsTag = false;
    // The text of a plain run; the whole tag text ("<sprite name=\"QmGems\">") of a tag.
    std::string Text;
    // For tags: the name without the slash ("sprite", "color"), whether it closes, and the
    // value after '=' or of its name attribute, quotes removed.
    std::string TagName;
    bool Closing = false;
    std::string Value;
};

// Splits rich text into plain runs and tags. A '<' that starts no well-formed tag stays text.
std::vector<RichTextRun> ParseRichText(const std::string& text);

// A text in a font, size, colour and alignment. Rich-text tags, inline sprite tags included, stay
// in the text as written; the presenter lays them out.
class RichText : public ComponentOf<RichText, Graphic> {
public:
    FontAssetPtr Font;
    float FontSize = 36;
    // Best fit: the text is set in the largest size from FontSizeMax (FontSize when 0) down to
    // FontSizeMin at which it fits its box.
    bool AutoSize = false;
    float FontSizeMin = 18;
    float FontSizeMax = 0;
    TextAlignment Alignment = TextAlignment::TopLeft;
    bool RichTextEnabled = true;
    bool IsRightToLeftText = false;

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // The text without its tags (as written when rich text is off).
    std::string PlainText() const;
    // The names of the inline sprites, in order.
    std::vector<std::string> SpriteNames() const;

private:
    std::string text_;
};

}  // namespace Platform::Ui
