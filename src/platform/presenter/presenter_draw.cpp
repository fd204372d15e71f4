// The draw walk: the canvases of a scene in sorting order, recorded as commands, compared with the
// frame shown and run where it changed.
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

// Rects that merely touch count as apart: 0..10 and 10..20 along x give x0 = x1 = 10 and so
// nullopt. Callers that keep the result as a clip turn nullopt into a zero-sized Rect, because an
// absent clip means "no clipping" and would let the graphic draw everywhere.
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

// What the drawing needs to know of a component's type, worked out once per type: casts cost more
// than the rest of a frame's walk.
struct DrawnTypeOfComponent {
    bool text = false;
    bool image = false;
    bool raw = false;
    bool gradient = false;
};

// Keyed by the component's dynamic type, so the four dynamic_casts run once per concrete class and
// every later component of that class costs one hash lookup. The returned reference stays valid as
// more types are added, since unordered_map does not move its elements when it rehashes.
const DrawnTypeOfComponent& DrawnTypeOf(const Component& component) {
    static std::unordered_map<const std::type_info*, DrawnTypeOfComponent> types;
    const std::type_info* type = &typeid(component);
    auto found = types.find(type);
    if (found == types.end()) {
        DrawnTypeOfComponent drawn;
        // These casts also accept classes derived from the named ones. Draw relies on that when it
        // uses static_cast on the strength of these flags, so a flag may be true only where its
        // cast succeeded.
        drawn.text = dynamic_cast<const Ui::RichText*>(&component) != nullptr;
        drawn.image = dynamic_cast<const Ui::Image*>(&component) != nullptr;
        drawn.raw = dynamic_cast<const Ui::RawImage*>(&component) != nullptr;
        drawn.gradient = dynamic_cast<const Ui::UiGradient*>(&component) != nullptr;
        found = types.emplace(type, drawn).first;
    }
    return found->second;
}

// x / 255 rounded down, exact for every product of two bytes.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

}  // namespace

// The clip values count only when both commands are clipped. For geometry this compares just the
// ranges into the vertex and index lists, not what lies in them, so two equal commands may still
// draw different triangles; ChangedArea compares the contents itself.
bool Presenter::Command::operator==(const Command& other) const {
    return kind == other.kind && texture == other.texture && std::equal(source, source + 4, other.source) &&
           std::equal(target, target + 4, other.target) && angle == other.angle &&
           std::equal(color, color + 4, other.color) && opaque == other.opaque && clipped == other.clipped &&
           (!clipped || std::equal(clip, clip + 4, other.clip)) && firstVertex == other.firstVertex &&
           vertexCount == other.vertexCount && firstIndex == other.firstIndex && indexCount == other.indexCount;
}

// Looks at the first command alone: whatever comes later draws on top of it, so one opaque,
// unclipped fill over the whole screen makes clearing needless. On a 1080 by 1920 screen a fill at
// (0, 0) sized 1080 by 1920 qualifies; one starting at x = 1 does not, and the frame is cleared
// first.
bool Presenter::CoversScreen(const std::vector<Command>& commands) const {
    if (commands.empty()) {
        return false;
    }
    const Command& first = commands.front();
    return first.kind == Command::Kind::Fill && first.opaque && !first.clipped && first.target[0] <= 0 &&
           first.target[1] <= 0 && first.target[0] + first.target[2] >= static_cast<float>(settings_.Width) &&
           first.target[1] + first.target[3] >= static_cast<float>(settings_.Height);
}

// Works in two passes. The walk over the scene collects items, which are sorted and recorded as
// commands without touching the renderer's target; only then is the recording compared with the
// shown frame and run, wholly or inside the changed area. Caches are trimmed at the end whether or
// not anything was drawn.
bool Presenter::Draw(const Scene& scene) {
    // DrawCameraView reads the scene from here and adds to the triangle count while items are
    // being recorded, so both are set before the walk.
    drawing_ = &scene;
    sceneTriangles_ = 0;
    // Every graphic asks for its rectangle, which asks its parent's: drawing changes nothing, so each
    // is worked out once.
    const RectTransform::CacheScope cachedRects;
    // Graphics in hierarchy order, each with its canvas's sorting and the scroll views' clip.
    std::vector<DrawItem> items;
    items.reserve(screenRects_.size());
    // Objects whose bounds clip what lies beneath them. A scroll view enters its viewport when it
    // is visited, and the entry is looked up when the walk reaches that object, which may be the
    // scroll view's own object or one visited after it.
    std::set<const SceneObject*> viewports;
    // What the walk carries down from an object's ancestors, so that no graphic looks up its
    // canvas or its groups' alpha again: the nearest enabled canvas and the groups' alpha.
    struct Inherited {
        std::optional<Rect> clip;
        const Ui::Canvas* canvas = nullptr;
        float groupAlpha = 1;
        // Nothing under the root moved since the kept rectangles were worked out.
        bool rectsKept = false;
    };
    // The lambda gets itself as an argument so that it can recurse. The inherited state is passed
    // by value: what an object changes reaches its own children but not its siblings. An object
    // that is not active ends the walk for its whole subtree.
    auto walk = [&](auto&& self, const SceneObject& object, Inherited inherited) -> void {
        if (!object.ActiveSelf()) {
            return;
        }
        const Ui::Canvas* canvasHere = nullptr;
        float groupsHere = 1;
        bool ignoresParentGroups = false;
        // The object's graphics join the items as they are met, completed once the object's canvas
        // and groups are known: each component's role is looked up once.
        const std::size_t firstItem = items.size();
        // The first component is the object's transform, which has none of the roles.
        const auto& components = object.Components();
        for (auto it = components.begin() + (components.empty() ? 0 : 1); it != components.end(); ++it) {
            const auto& component = *it;
            const std::uint8_t role = Ui::RoleOf(*component);
            if ((role & Ui::GraphicRole) != 0) {
                const auto* graphic = static_cast<const Ui::Graphic*>(component.get());
                if (graphic->Enabled()) {
                    DrawItem item;
                    item.graphic = graphic;
                    items.push_back(item);
                }
            }
            if ((role & Ui::ScrollRole) != 0) {
                const auto& scroll = static_cast<const Ui::ScrollRect&>(*component);
                if (scroll.Enabled()) {
                    // A scroll view without a viewport clips at its own object. That works because
                    // the set is searched only after this component loop has ended.
                    viewports.insert(scroll.Viewport ? &scroll.Viewport->GetSceneObject() : &object);
                }
            } else if ((role & Ui::CanvasRole) != 0) {
                const auto& canvas = static_cast<const Ui::Canvas&>(*component);
                // The first enabled canvas on the object wins. With none, the object stays with
                // the ancestor's canvas, so a disabled nested canvas hands its graphics to the one
                // above it.
                if (canvasHere == nullptr && canvas.Enabled() && !canvas.IsDestroyRequested()) {
                    canvasHere = &canvas;
                }
            } else if ((role & Ui::GroupRole) != 0) {
                const auto& group = static_cast<const Ui::CanvasGroup&>(*component);
                if (group.Enabled() && !group.IsDestroyRequested()) {
                    groupsHere *= group.Alpha();
                    ignoresParentGroups = ignoresParentGroups || group.IgnoreParentGroups();
                }
            }
        }
        if (canvasHere != nullptr) {
            inherited.canvas = canvasHere;
        }
        // Alphas multiply down the tree: 0.5 from the ancestors and 0.8 here give 0.4. If any
        // enabled group on the object ignores its parents, the ancestors' part is dropped and 0.8
        // remains.
        inherited.groupAlpha = ignoresParentGroups ? groupsHere : inherited.groupAlpha * groupsHere;
        if (viewports.contains(&object)) {
            if (const auto* rect = object.GetTransform().AsRect()) {
                const Rect view = rect->WorldBounds();
                // Nested viewports narrow the clip step by step. Where they do not overlap, the
                // clip becomes a zero-sized rect instead of nullopt, and DrawItemAt then skips
                // everything beneath.
                inherited.clip =
                    inherited.clip ? Intersect(*inherited.clip, view).value_or(Rect(0, 0, 0, 0)) : view;
            }
        }
        if (items.size() > firstItem) {
            const Ui::Canvas* canvas = inherited.canvas;
            if (canvas == nullptr || !canvas->Enabled()) {
                // Without an enabled canvas the object's graphics have no place in the sorting
                // order, so those just added are taken off again. The children are still walked,
                // as one of them may carry a canvas.
                items.resize(firstItem);
            } else {
                const int layer = canvas->EffectiveSortingLayerValue();
                const int order = canvas->EffectiveSortingOrder();
                const Ui::UiGradient* gradient = nullptr;
                for (const auto& component : object.Components()) {
                    if (DrawnTypeOf(*component).gradient) {
                        gradient = static_cast<const Ui::UiGradient*>(component.get());
                        break;
                    }
                }
                // A graphic drawn wholly transparent draws nothing.
                std::size_t kept = firstItem;
                // Filters in place: kept never runs ahead of i, so writing to items[kept] cannot
                // overwrite a graphic still to be read. The graphic and the group alpha are set
                // before Alpha() is asked; a slot left by a transparent graphic is filled by the
                // next one.
                for (std::size_t i = firstItem; i < items.size(); ++i) {
                    DrawItem& item = items[kept];
                    item.graphic = items[i].graphic;
                    item.groupAlpha = inherited.groupAlpha;
                    if (item.Alpha() <= 0) {
                        continue;
                    }
                    item.layer = layer;
                    item.order = order;
                    item.clip = inherited.clip;
                    // A kept rectangle is used only when nothing under this root has changed.
                    // Otherwise the lookup yields end() and the rectangle is worked out and stored
                    // again, as it also is for a graphic seen for the first time.
                    if (const auto cached = inherited.rectsKept ? screenRects_.find(item.graphic)
                                                                : screenRects_.end();
                        cached != screenRects_.end()) {
                        item.screen = cached->second;
                    } else {
                        item.screen = item.graphic->ScreenRect();
                        screenRects_.insert_or_assign(item.graphic, item.screen);
                    }
                    item.gradient = gradient;
                    const DrawnTypeOfComponent& type = DrawnTypeOf(*item.graphic);
                    item.text = type.text;
                    item.image = type.image ? static_cast<const Ui::Image*>(item.graphic) : nullptr;
                    item.raw = type.raw ? static_cast<const Ui::RawImage*>(item.graphic) : nullptr;
                    ++kept;
                }
                items.resize(kept);
            }
        }
        for (const auto& child : object.Children()) {
            self(self, *child, inherited);
        }
    };
    // A change that is not tied to a subtree could concern any root, so one such change since the
    // last walk stops all roots from reusing their rectangles.
    const bool noUnplacedChange = SceneChangeStamp::LastUnplacedChange() <= screenRectsAt_;
    for (const auto& root : scene.Roots()) {
        Inherited top;
        top.rectsKept = noUnplacedChange && root->SubtreeChangedAt() <= screenRectsAt_;
        walk(walk, *root, top);
    }
    // Taken after the walk, so the rectangles just stored count as current up to this stamp, and a
    // later change with a higher stamp makes the next Draw work them out again.
    screenRectsAt_ = SceneChangeStamp::Current();
    // Rectangles of graphics no longer drawn (freed ones among them) are let go now and then.
    if (screenRects_.size() > 2 * items.size() + 64) {
        screenRects_.clear();
        for (const DrawItem& item : items) {
            screenRects_.emplace(item.graphic, item.screen);
        }
    }
    // The sort has to be stable: graphics with the same layer and order keep the hierarchy order
    // in which the walk met them, so children cover their parents and later siblings cover earlier
    // ones.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });

    recording_->Clear();
    clip_.reset();
    // Particles join the canvases' order: a screen above their canvas covers them.
    std::vector<SpriteQuad> quads;
    if (particleSource_) {
        particleSource_(quads);
        std::stable_sort(quads.begin(), quads.end(), [](const SpriteQuad& a, const SpriteQuad& b) {
            return a.Layer != b.Layer ? a.Layer < b.Layer : a.Order < b.Order;
        });
    }
    std::size_t nextQuad = 0;
    // Draws the quads due before the given item, or all that remain when it is null. nextQuad only
    // moves forward, which works because quads and items are sorted by the same layer and order.
    // Quads are drawn unclipped.
    const auto drawQuadsBefore = [&](const DrawItem* item) {
        if (nextQuad < quads.size()) {
            SetClip(nullptr);
        }
        for (; nextQuad < quads.size(); ++nextQuad) {
            const SpriteQuad& quad = quads[nextQuad];
            // A quad of equal order waits too, and so lands over its own canvas. With items of
            // orders 3, 5 and 8 in one layer, a quad of order 5 waits at 3 and at 5 and is drawn
            // just before 8.
            if (item != nullptr && (quad.Layer != item->layer ? quad.Layer > item->layer : quad.Order >= item->order)) {
                break;
            }
            DrawQuad(quad);
        }
    };
    for (const DrawItem& item : items) {
        if (nextQuad < quads.size()) {
            drawQuadsBefore(&item);
        }
        DrawItemAt(item);
    }
    SetClip(nullptr);
    drawQuadsBefore(nullptr);
    // Equal commands do not prove equal pixels: a new texture may have the address of a freed one.
    // A frame therefore counts as the same only if no atlas, image, camera view or text texture
    // has been made since the last one drawn.
    const std::uint64_t made = texturesMade_ + text_->BuiltCount();
    const bool same = !mustDraw_ && made == texturesMadeShown_ && *recording_ == *shown_;
    const bool draw = settings_.Mode == PresenterMode::Offscreen || !same;
    if (draw) {
        // The frame texture keeps the shown frame, so a window frame in which a little moved is
        // drawn again only there. Offscreen frames are drawn whole: they are what is measured.
        std::optional<SDL_Rect> area;
        if (frame_ != nullptr && settings_.Mode == PresenterMode::Window) {
            area = ChangedArea();
        }
        if (frame_ != nullptr) {
            SDL_SetRenderTarget(renderer_, frame_);
        }
        if (area && (area->w <= 0 || area->h <= 0)) {
            // Drawn alike: the frame texture already shows it.
        } else if (area) {
            SDL_RenderSetClipRect(renderer_, &*area);
            // Without a clear, translucent commands would blend over the previous frame, which the
            // texture still holds. An opaque fill over the whole screen does the clearing itself.
            if (!CoversScreen(recording_->commands)) {
                // SDL's clear ignores the clip rectangle.
                const SDL_FRect whole{static_cast<float>(area->x), static_cast<float>(area->y),
                                      static_cast<float>(area->w), static_cast<float>(area->h)};
                // Blending is off while the black is laid down and is turned back on afterwards,
                // as Run also does after each of its own fills.
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                SDL_RenderFillRectF(renderer_, &whole);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            }
            Run(*recording_, &*area);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
            if (!CoversScreen(recording_->commands)) {
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                SDL_RenderClear(renderer_);
            }
            Run(*recording_);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        // Drawn areas add up until they are presented. One whole frame among them sets the flag,
        // and a small area drawn later does not take it back.
        if (!area) {
            unpresentedWhole_ = true;
        } else if (area->w > 0 && area->h > 0) {
            if (unpresented_) {
                SDL_Rect before{(*unpresented_)[0], (*unpresented_)[1], (*unpresented_)[2], (*unpresented_)[3]};
                // Several draws may come before one present, so the new area is joined with the
                // one still waiting. The result is one bounding rectangle, which may also take in
                // unchanged pixels between the two.
                SDL_UnionRect(&before, &*area, &*area);
            }
            unpresented_ = std::array<int, 4>{area->x, area->y, area->w, area->h};
        }
        // The recording becomes the shown frame only when it was drawn. After a skipped frame
        // shown_ still describes the pixels on the screen, and the recording is cleared by the
        // next Draw.
        std::swap(recording_, shown_);
        texturesMadeShown_ = made;
        textBuiltShown_ = text_->BuiltCount();
        madeSinceShown_.clear();
        mustDraw_ = false;
        drawnSincePresent_ = true;
    }
    // The trimming comes after Run because commands hold bare texture pointers; freeing a texture
    // before then would leave a recorded command pointing at nothing.
    text_->EndFrame();
    ReleaseUnusedImages();
    ReleaseUnusedTextures();
    cameraViews_->EndFrame();
    return draw;
}

// Also called for a texture that was only redrawn, such as a camera view: its pointer and its
// command stay the same while its pixels change. A null texture raises the count but names no
// command to redraw.
void Presenter::NoteTextureMade(const SDL_Texture* texture) {
    ++texturesMade_;
    if (texture != nullptr) {
        madeSinceShown_.push_back(texture);
    }
}

// Compares the two frames command by command and grows one rectangle around every pair that
// differs. Clips are left out of account, so the rectangle may be larger than needed but does not
// miss a change.
std::optional<SDL_Rect> Presenter::ChangedArea() const {
    const CommandList& now = *recording_;
    const CommandList& before = *shown_;
    // A new text texture is not told apart from the one it may replace, and a frame of another
    // shape has no command-by-command twin: those are drawn whole.
    if (mustDraw_ || text_->BuiltCount() != textBuiltShown_ || now.commands.size() != before.commands.size()) {
        return std::nullopt;
    }
    // The bounds start inside out, so the first included command sets all four. If they are still
    // inside out after the loop, nothing differed and the result is an empty rectangle.
    float left = std::numeric_limits<float>::max();
    float top = left;
    float right = std::numeric_limits<float>::lowest();
    float bottom = right;
    auto include = [&](const CommandList& list, const Command& command) {
        if (command.kind == Command::Kind::Geometry) {
            for (int i = 0; i < command.vertexCount; ++i) {
                const SDL_FPoint& p = list.vertices[static_cast<std::size_t>(command.firstVertex + i)].position;
                left = std::min(left, p.x);
                top = std::min(top, p.y);
                right = std::max(right, p.x);
                bottom = std::max(bottom, p.y);
            }
            return;
        }
        float x0 = command.target[0];
        float y0 = command.target[1];
        float x1 = x0 + command.target[2];
        float y1 = y0 + command.target[3];
        if (command.angle != 0) {
            // Turned about its centre: within the circle through its corners.
            const float cx = (x0 + x1) / 2;
            const float cy = (y0 + y1) / 2;
            // A 30 by 40 target gives r = 25 and so a 50 by 50 box around the same centre, enough
            // for every angle.
            const float r = std::hypot(x1 - x0, y1 - y0) / 2;
            x0 = cx - r;
            y0 = cy - r;
            x1 = cx + r;
            y1 = cy + r;
        }
        left = std::min(left, x0);
        top = std::min(top, y0);
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    };
    auto madeSinceShown = [&](const SDL_Texture* texture) {
        return texture != nullptr &&
               std::find(madeSinceShown_.begin(), madeSinceShown_.end(), texture) != madeSinceShown_.end();
    };
    for (std::size_t i = 0; i < now.commands.size(); ++i) {
        const Command& a = now.commands[i];
        const Command& b = before.commands[i];
        bool alike = a == b && !madeSinceShown(a.texture);
        if (alike && a.kind == Command::Kind::Geometry) {
            // The index and vertex ranges are known to be equal in place and length here, as a ==
            // b has been checked first, so both lists can be read with the same counts.
            alike = std::equal(now.indices.begin() + a.firstIndex, now.indices.begin() + a.firstIndex + a.indexCount,
                               before.indices.begin() + b.firstIndex) &&
                    std::memcmp(now.vertices.data() + a.firstVertex, before.vertices.data() + b.firstVertex,
                                static_cast<std::size_t>(a.vertexCount) * sizeof(SDL_Vertex)) == 0;
        }
        if (!alike) {
            // Both places count: the new one has to be painted, and the old one has to be
            // repainted with whatever lay behind the thing that moved or vanished.
            include(now, a);
            include(before, b);
        }
    }
    if (right < left || bottom < top) {
        return SDL_Rect{0, 0, 0, 0};
    }
    // Whole pixels around it, a pixel more for the filtering at the edges.
    SDL_Rect changed{static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1, 0, 0};
    // For left = 10.2 and right = 20.5 this gives x = 9 and w = 22 - 9 = 13, that is columns 9 to
    // 21.
    changed.w = static_cast<int>(std::ceil(right)) + 1 - changed.x;
    changed.h = static_cast<int>(std::ceil(bottom)) + 1 - changed.y;
    const SDL_Rect screen{0, 0, settings_.Width, settings_.Height};
    if (!SDL_IntersectRect(&changed, &screen, &changed)) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return changed;
}

// Replays the list in order. The renderer's clip is touched only when a command wants another one
// than its predecessor, and a command's clip is always cut to the area, so nothing is painted
// outside it.
void Presenter::Run(const CommandList& list, const SDL_Rect* area) {
    std::optional<std::array<int, 4>> clip;
    // A clipped command wholly outside the area draws nothing there.
    bool outside = false;
    SDL_RenderSetClipRect(renderer_, area);
    for (const Command& command : list.commands) {
        const std::optional<std::array<int, 4>> wanted =
            command.clipped ? std::optional<std::array<int, 4>>({command.clip[0], command.clip[1], command.clip[2],
                                                                 command.clip[3]})
                            : std::nullopt;
        if (wanted != clip) {
            clip = wanted;
            if (clip) {
                SDL_Rect rect{(*clip)[0], (*clip)[1], (*clip)[2], (*clip)[3]};
                outside = area != nullptr && !SDL_IntersectRect(&rect, area, &rect);
                if (!outside) {
                    SDL_RenderSetClipRect(renderer_, &rect);
                }
            } else {
                // An unclipped command falls back to the area, or to no clip when the whole frame
                // is drawn.
                outside = false;
                SDL_RenderSetClipRect(renderer_, area);
            }
        }
        if (outside) {
            continue;
        }
        const Uint8* c = command.color;
        const SDL_BlendMode blend = command.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        switch (command.kind) {
            case Command::Kind::Fill: {
                const SDL_FRect target{command.target[0], command.target[1], command.target[2], command.target[3]};
                if (!command.opaque && surface_ != nullptr && SDL_GetRenderTarget(renderer_) == nullptr) {
                    // SDL may hold back earlier draw calls in a batch. They have to reach the
                    // surface before BlendFill reads and writes its pixels directly, or they would
                    // land on top of the fill. With a render target set, the surface is not what
                    // is being drawn to, and SDL's own fill is used.
                    SDL_RenderFlush(renderer_);
                    BlendFill(target, c, clip);
                    break;
                }
                SDL_SetRenderDrawBlendMode(renderer_, blend);
                SDL_SetRenderDrawColor(renderer_, c[0], c[1], c[2], c[3]);
                SDL_RenderFillRectF(renderer_, &target);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                break;
            }
            case Command::Kind::Copy: {
                const SDL_Rect source{command.source[0], command.source[1], command.source[2], command.source[3]};
                const SDL_FRect target{command.target[0], command.target[1], command.target[2], command.target[3]};
                // Blend mode and modulation belong to the texture and outlast the call, so each
                // copy sets all of them instead of trusting what the last user of the texture left
                // behind.
                SDL_SetTextureBlendMode(command.texture, blend);
                SDL_SetTextureColorMod(command.texture, c[0], c[1], c[2]);
                SDL_SetTextureAlphaMod(command.texture, c[3]);
                if (command.angle == 0) {
                    SDL_RenderCopyF(renderer_, command.texture, &source, &target);
                } else {
                    SDL_RenderCopyExF(renderer_, command.texture, &source, &target, command.angle, nullptr,
                                      SDL_FLIP_NONE);
                }
                if (command.opaque) {
                    SDL_SetTextureBlendMode(command.texture, SDL_BLENDMODE_BLEND);
                }
                break;
            }
            case Command::Kind::Geometry:
                // The modulation is set back to neutral because an earlier copy may have tinted
                // this same texture.
                if (command.texture != nullptr) {
                    SDL_SetTextureBlendMode(command.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureColorMod(command.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(command.texture, 255);
                }
                SDL_RenderGeometry(renderer_, command.texture, list.vertices.data() + command.firstVertex,
                                   command.vertexCount, list.indices.data() + command.firstIndex,
                                   command.indexCount);
                break;
        }
    }
}

void Presenter::BlendFill(const SDL_FRect& target, const std::uint8_t* color,
                          const std::optional<std::array<int, 4>>& clip) {
    // The rect on whole pixels as SDL's software renderer takes it, inside the clip and the surface.
    int x0 = static_cast<int>(target.x);
    int y0 = static_cast<int>(target.y);
    // Even a sliver paints one pixel: x = 10.7 and w = 0.4 give columns 10 up to but not including
    // 11. The minimum is applied before clipping, so a fill outside the clip still vanishes.
    int x1 = x0 + std::max(1, static_cast<int>(target.w));
    int y1 = y0 + std::max(1, static_cast<int>(target.h));
    if (clip) {
        x0 = std::max(x0, (*clip)[0]);
        y0 = std::max(y0, (*clip)[1]);
        x1 = std::min(x1, (*clip)[0] + (*clip)[2]);
        y1 = std::min(y1, (*clip)[1] + (*clip)[3]);
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, surface_->w);
    y1 = std::min(y1, surface_->h);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // SDL's blend of a colour over ARGB pixels, channel by channel: c * a / 255 + d * (255 - a) / 255,
    // two channels at a time in 16-bit lanes (a product of two bytes fits one).
    const std::uint32_t a = color[3];
    const std::uint32_t keep = 255 - a;
    const std::uint32_t redBlue = Div255(color[0] * a) << 16 | Div255(color[2] * a);
    const std::uint32_t alphaGreen = a << 16 | Div255(color[1] * a);
    constexpr std::uint32_t Lanes = 0x00FF00FF;
    auto scale = [keep](std::uint32_t lanes) {
        // One multiplication scales both lanes. The largest product, 255 * 255 = 65025, stays
        // below 65536 even with the rounding terms added, so the lower lane does not carry into
        // the upper one.
        const std::uint32_t product = lanes * keep;
        return ((product + 0x00010001 + ((product >> 8) & Lanes)) >> 8) & Lanes;
    };
    for (int y = y0; y < y1; ++y) {
        // Rows are stepped by the pitch in bytes, as a surface may pad its rows beyond the width.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface_->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * surface_->pitch);
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t d = row[x];
            // Alpha and green go through the same sum as red and blue, shifted down and back up.
            // For colour 100 over 200 at a = 128, the parts are 12800 / 255 = 50 and 25400 / 255 =
            // 99, giving 149. As both are rounded down, a sum cannot pass 255.
            row[x] = (scale((d >> 8) & Lanes) + alphaGreen) << 8 | (scale(d & Lanes) + redBlue);
        }
    }
}

void Presenter::Fill(const SDL_FRect& target, Platform::Color color) {
    Command command;
    command.kind = Command::Kind::Fill;
    command.target[0] = target.x;
    command.target[1] = target.y;
    command.target[2] = target.w;
    command.target[3] = target.h;
    command.color[0] = ToByte(color.r);
    command.color[1] = ToByte(color.g);
    command.color[2] = ToByte(color.b);
    command.color[3] = ToByte(color.a);
    // Judged on the byte, not the float, so an alpha that converts to 255 skips blending.
    // CoversScreen and DrawCameraView both look for such fills.
    command.opaque = command.color[3] == 255;
    if (clip_) {
        command.clipped = true;
        std::copy(clip_->begin(), clip_->end(), command.clip);
    }
    recording_->commands.push_back(command);
}

// Records a copy and leaves it blended even at full alpha, because the texture's own pixels may be
// translucent; a caller that knows better sets opaque on the recorded command. Nothing is recorded
// for an empty source or target.
void Presenter::Copy(SDL_Texture* texture, const SDL_FRect& source, const SDL_FRect& target,
                     Platform::Color color, double angle) {
    if (source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) {
        return;
    }
    Command command;
    command.kind = Command::Kind::Copy;
    command.texture = texture;
    // The source is brought to whole texels: x = 12.6 becomes 12, a width of 30.4 becomes 30, and
    // one of 0.3 becomes 1, so a thin sprite still has something to copy.
    command.source[0] = static_cast<int>(std::floor(source.x));
    command.source[1] = static_cast<int>(std::floor(source.y));
    command.source[2] = std::max(1, static_cast<int>(std::lround(source.w)));
    command.source[3] = std::max(1, static_cast<int>(std::lround(source.h)));
    command.target[0] = target.x;
    command.target[1] = target.y;
    command.target[2] = target.w;
    command.target[3] = target.h;
    command.angle = angle;
    command.color[0] = ToByte(color.r);
    command.color[1] = ToByte(color.g);
    command.color[2] = ToByte(color.b);
    command.color[3] = ToByte(color.a);
    if (clip_) {
        command.clipped = true;
        std::copy(clip_->begin(), clip_->end(), command.clip);
    }
    recording_->commands.push_back(command);
}

std::function<void(std::vector<SpriteQuad>&)> Presenter::UiParticleSource() {
    return [](std::vector<SpriteQuad>& quads) {
        UiParticleImage::ForEachLive([&quads](const UiParticleImage& image) {
            // Layer and order are looked up once per image and copied into each of its quads.
            // Without a canvas they keep the highest values, which puts the particles over
            // everything.
            SpriteQuad sorted;
            if (const Ui::Canvas* canvas = Ui::Canvas::FindCanvas(image.GetSceneObject())) {
                sorted.Layer = canvas->EffectiveSortingLayerValue();
                sorted.Order = canvas->EffectiveSortingOrder();
            }
            for (const UiParticle& particle : image.Particles()) {
                SpriteQuad quad = sorted;
                quad.Center = particle.Position.XY();
                quad.Size = Vector2(particle.Size, particle.Size);
                quad.Color = particle.Tint;
                quad.SpriteRef = image.ParticleSprite;
                quads.push_back(std::move(quad));
            }
        });
    };
}

// Sets the clip that Fill and Copy write into the commands they record; the renderer sees it only
// in Run. Each edge is rounded by itself, so neighbouring clips meet without a gap. At a height of
// 1920, a clip from y = 100 to 300 becomes top 1620 and height 200.
void Presenter::SetClip(const Rect* clip) {
    if (clip == nullptr) {
        clip_.reset();
        return;
    }
    const int x0 = static_cast<int>(std::lround(clip->XMin()));
    const int x1 = static_cast<int>(std::lround(clip->XMax()));
    const int top = settings_.Height - static_cast<int>(std::lround(clip->YMax()));
    const int bottom = settings_.Height - static_cast<int>(std::lround(clip->YMin()));
    clip_ = std::array<int, 4>{x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

// Must follow directly on DrawImage for the same item, since it looks at the last recorded command
// to learn what lies under the view.
void Presenter::DrawCameraView(const Ui::RawImage& image, const DrawItem& item) {
    if (drawing_ == nullptr || item.Alpha() <= 0) {
        return;
    }
    const Rect screen = item.screen;
    const Rect inside = item.clip ? Intersect(*item.clip, screen).value_or(Rect(0, 0, 0, 0)) : screen;
    if (inside.width <= 0 || inside.height <= 0) {
        return;
    }
    // Where an opaque fill (the image's own colour) lies under the whole view, the view shows it
    // where it draws nothing and is then copied without blending.
    std::uint32_t background = 0;
    // Rounded to the same edges that SetClip will give this rect, so the test below speaks of the
    // pixels the view will really be clipped to.
    const float left = std::round(inside.XMin());
    const float right = std::round(inside.XMax());
    const float top = static_cast<float>(settings_.Height) - std::round(inside.YMax());
    const float bottom = static_cast<float>(settings_.Height) - std::round(inside.YMin());
    auto covers = [&](float x, float y, float w, float h) {
        return x <= left && y <= top && x + w >= right && y + h >= bottom;
    };
    // The fill's own clip has to cover the view as well; otherwise part of the view would lie over
    // something other than this colour. If any condition fails, the background stays 0.
    if (const Command* under = recording_->commands.empty() ? nullptr : &recording_->commands.back();
        under != nullptr && under->kind == Command::Kind::Fill && under->opaque &&
        covers(under->target[0], under->target[1], under->target[2], under->target[3]) &&
        (!under->clipped || covers(static_cast<float>(under->clip[0]), static_cast<float>(under->clip[1]),
                                   static_cast<float>(under->clip[2]), static_cast<float>(under->clip[3])))) {
        background = 0xFF000000u | std::uint32_t{under->color[0]} << 16 | std::uint32_t{under->color[1]} << 8 |
                     under->color[2];
    }
    const auto view =
        cameraViews_->Draw(*drawing_, image, screen, inside, settings_.Width, settings_.Height, background);
    if (!view) {
        return;
    }
    if (view->changed) {
        NoteTextureMade(view->texture);
    }
    const float alpha = std::clamp(image.EffectiveAlpha(), 0.0f, 1.0f);
    SetClip(&inside);
    const SDL_Rect& at = view->target;
    const SDL_FRect target{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
                           static_cast<float>(at.h)};
    const std::size_t recorded = recording_->commands.size();
    Copy(view->texture, {0, 0, target.w, target.h}, target, Platform::Color(1, 1, 1, alpha));
    // Copy records nothing for an empty target. Without this check the flag would land on the
    // command before it, which belongs to something else.
    if (recording_->commands.size() > recorded) {
        recording_->commands.back().opaque = view->covered && alpha >= 1;
    }
    sceneTriangles_ += view->triangles;
}

void Presenter::DrawItemAt(const DrawItem& item) {
    if (item.clip) {
        // A zero-sized clip stands for viewports that do not overlap, so nothing of the item can
        // show.
        if (item.clip->width <= 0 || item.clip->height <= 0) {
            return;
        }
        SetClip(&*item.clip);
    } else {
        SetClip(nullptr);
    }
    // The windows of a meta menu's row lie off screen beside the shown one: what is wholly off the
    // screen costs nothing more. A text may overflow its box, so only one a box away is skipped.
    const bool text = item.text;
    const Rect& screen = item.screen;
    const float marginX = text ? screen.width : 0;
    const float marginY = text ? screen.height : 0;
    // Text gets its own size as a margin. On a screen 1080 wide, a text 300 wide at x = 1300 is
    // still drawn, as 1300 - 300 = 1000 is on the screen, while at x = 1500 it is skipped. An
    // image at x = 1080 is skipped at once.
    if (screen.x - marginX >= static_cast<float>(settings_.Width) ||
        screen.y - marginY >= static_cast<float>(settings_.Height) || screen.x + screen.width + marginX <= 0 ||
        screen.y + screen.height + marginY <= 0) {
        return;
    }
    if (text) {
        DrawText(item);
    } else if (item.gradient != nullptr) {
        DrawImageInBands(item);
    } else {
        DrawImage(item);
        if (const Ui::RawImage* raw = item.raw) {
            DrawCameraView(*raw, item);
        }
    }
}

// Only a turned quad with a texture needs a copy with an angle, about its centre. All others go
// through DrawSprite, which also takes a quad without a sprite.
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
    // SDL turns clockwise on its downward rows; the canvas angle turns counter-clockwise.
    Copy(texture->texture, {std::floor(r.x), std::floor(r.y), std::floor(r.width), std::floor(r.height)}, dst,
         quad.Color, -quad.RotationDegrees);
}

}  // namespace Platform::Presentation
