#pragma once

#include <cstdint>

#include "platform/engine/transform.h"
#include "platform/runtime/rect.h"

namespace Platform {

class SceneObject;

// A UI transform: its rectangle follows from the parent's rectangle through anchors, pivot, size
// delta and anchored position, as the engine computes it. A parent that is no rect transform
// (a root canvas) counts as a zero rectangle at its origin.
class RectTransform final : public Transform {
public:
    // While one lives, each object's rectangle is computed once, not once per descendant that asks:
    // for passes that change nothing (drawing, ray-casting). A change in the scene still shows.
    class CacheScope {
    public:
        CacheScope() { ++Depth(); }
        ~CacheScope() { --Depth(); }
        CacheScope(const CacheScope&) = delete;
        CacheScope& operator=(const CacheScope&) = delete;
        static bool Active() { return Depth() > 0; }

    private:
        static int& Depth() {
            static int depth = 0;
            return depth;
        }
    };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    std::shared_ptr<Component> Clone() const override { return std::make_shared<RectTransform>(*this); }
    std::string TypeName() const override { return "RectTransform"; }
    const RectTransform* AsRect() const override { return this; }
    RectTransform* AsRect() override { return this; }

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 value) { Changed(anchorMin_, value); }
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 value) { Changed(anchorMax_, value); }
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 value) { Changed(pivot_, value); }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 value) { Changed(sizeDelta_, value); }
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 value) {
        if (anchoredPosition_ != value) {
            anchoredPosition_ = value;
            MarkObjectChanged();
        }
    }
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 OffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
    void SetOffsetMin(Vector2 value);
    Vector2 OffsetMax() const {
        return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
    }
    void SetOffsetMax(Vector2 value);

    // The rectangle in this transform's own local space (origin at the pivot).
    Rect GetRect() const;
    // The same two, given the parent's rectangle: for walks down a hierarchy that keep it.
    Rect GetRectIn(const Rect& parentRect) const;
    Vector3 LocalPositionIn(const Rect& parentRect) const;
    // The local position follows the anchors; its z is kept as set.
    Vector3 LocalPosition() const override;
    void SetLocalPosition(Vector3 position) override;
    // The four world corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    // The smallest x-y rectangle holding the four world corners: where the rect lands on screen.
    Rect WorldBounds() const;

private:
    // Sets a value that shapes the rectangle; when the size changes, this object's and its
    // descendants' components hear of it.
    void Changed(Vector2& field, Vector2 value);
    void NotifyDimensionsChanged(Rect before);
    static void DeliverDimensionsChanged(SceneObject& object);
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_{};
    float localZ_ = 0;

    // A copy starts without the cached rectangle: it may end up under another parent.
    struct CachedRect {
        CachedRect() = default;
        CachedRect(const CachedRect&) {}
        CachedRect& operator=(const CachedRect&) {
            stamp = 0;
            return *this;
        }
        std::uint64_t stamp = 0;
        Rect rect;
    };
    mutable CachedRect cachedRect_;
};

}  // namespace Platform
