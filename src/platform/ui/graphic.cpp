/*
 * Answers queries about a drawn UI element, resolved anew from its scene object on each call, and
 * splits rich text. ParseRichText walks the string from one '<' to the next and asks ReadTag
 * whether a tag starts there. Plain runs and tags come out in reading order, and their Text joined
 * together gives back the input. PlainText and SpriteNames are filters over that list, which they
 * parse again on each call.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_change_stamp.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"

namespace Platform::Ui {

void Graphic::SetRaycastTarget(bool value) {
    raycastTarget_ = value;
    MarkObjectChanged();
}

RectTransform& Graphic::GetRectTransform() const {
    RectTransform* rect = GetTransform().AsRect();
    if (rect == nullptr) {
        throw InvalidCastException("The graphic " + TypeName() + " on " + GetName() +
                                   " has no rect transform.");
    }
    return *rect;
}

Canvas* Graphic::GetCanvas() const {
    return Canvas::FindCanvas(GetSceneObject());
}

Rect Graphic::ScreenRect() const { return GetRectTransform().WorldBounds(); }

float Graphic::EffectiveAlpha() const {
    return Color.a * CanvasGroup::EffectiveAlpha(GetSceneObject());
}

void Image::SetFillAmount(float amount) {
    // NaN is caught first because std::clamp would hand it back unchanged; 1.5 becomes 1 and -0.2
    // becomes 0.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

namespace {

bool IsTagNameChar(char c) {
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

std::string Unquote(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Reads "<name>", "</name>", "<name=value>", "<name attr=value ...>" at `start`; false when the
// text there is no tag.
bool ReadTag(const std::string& text, size_t start, RichTextRun& tag, size_t& end) {
    const size_t close = text.find('>', start + 1);
    if (close == std::string::npos) {
        return false;
    }
    const std::string inner = text.substr(start + 1, close - start - 1);
    size_t i = 0;
    tag = {};
    tag.IsTag = true;
    if (i < inner.size() && inner[i] == '/') {
        tag.Closing = true;
        ++i;
    }
    const size_t nameStart = i;
    while (i < inner.size() && IsTagNameChar(inner[i])) {
        ++i;
    }
    // A second '<' means the '>' belongs to a later tag: in "<x <b>" the first '<' is refused, so
    // the scan can still find the "<b>".
    if (i == nameStart || inner.find('<') != std::string::npos) {
        return false;
    }
    tag.TagName = inner.substr(nameStart, i - nameStart);
    const std::string rest = inner.substr(i);
    if (!rest.empty() && rest.front() == '=') {
        tag.Value = Unquote(rest.substr(1));
    } else if (!rest.empty() && rest.front() == ' ') {
        // The first attribute's value, e.g. name="QmGems".
        if (const size_t equals = rest.find('='); equals != std::string::npos) {
            std::string value = rest.substr(equals + 1);
            // The search for the ending space begins at the closing quote, so name="Qm Gems"
            // tint=1 keeps the space inside and yields Qm Gems.
            if (const size_t space = value.find(' ', value.front() == '"' ? value.find('"', 1) : 0);
                space != std::string::npos) {
                value = value.substr(0, space);
            }
            tag.Value = Unquote(value);
        }
    } else if (!rest.empty()) {
        return false;
    }
    tag.Text = text.substr(start, close - start + 1);
    end = close + 1;
    return true;
}

}  // namespace

std::vector<RichTextRun> ParseRichText(const std::string& text) {
    std::vector<RichTextRun> runs;
    auto appendText = [&runs](const std::string& piece) {
        if (piece.empty()) {
            return;
        }
        // Neighbouring plain pieces join, so "a < b" ends up as one run although it is added in
        // three pieces.
        if (!runs.empty() && !runs.back().IsTag) {
            runs.back().Text += piece;
        } else {
            runs.push_back({false, piece, {}, false, {}});
        }
    };
    size_t position = 0;
    while (position < text.size()) {
        const size_t open = text.find('<', position);
        if (open == std::string::npos) {
            appendText(text.substr(position));
            break;
        }
        appendText(text.substr(position, open - position));
        RichTextRun tag;
        size_t end = 0;
        if (ReadTag(text, open, tag, end)) {
            runs.push_back(std::move(tag));
            position = end;
        } else {
            // Only the '<' itself is consumed as text, so a tag that begins further on is still
            // found.
            appendText("<");
            position = open + 1;
        }
    }
    return runs;
}

std::string RichText::PlainText() const {
    if (!RichTextEnabled) {
        return text_;
    }
    std::string plain;
    for (const RichTextRun& run : ParseRichText(text_)) {
        if (!run.IsTag) {
            plain += run.Text;
        }
    }
    return plain;
}

std::vector<std::string> RichText::SpriteNames() const {
    std::vector<std::string> names;
    for (const RichTextRun& run : ParseRichText(text_)) {
        // A sprite tag with no value adds an empty name, and repeated names are kept.
        if (run.IsTag && !run.Closing && run.TagName == "sprite") {
            names.push_back(run.Value);
        }
    }
    return names;
}

}  // namespace Platform::Ui
