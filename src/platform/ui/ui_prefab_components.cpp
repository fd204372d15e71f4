#include "platform/ui/ui_prefab_components.h"

#include "platform/engine/prefab_reader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"

namespace Platform::Ui {

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
void Add(const std::string& name, std::function<void(T&, const Json&, PrefabReadContext&)> reader) {
    PrefabReader::RegisterComponent<T>(name, std::move(reader));
}

}  // namespace

void RegisterPrefabComponents() {
    Add<Canvas>("Canvas", [](Canvas& c, const Json& f, PrefabReadContext& ctx) {
        ReadField(f, "SortingOrder", c.SortingOrder);
        ReadField(f, "SortingLayerName", c.SortingLayerName);
        ReadField(f, "SortingLayerID", c.SortingLayerID);
        ReadField(f, "OverrideSorting", c.OverrideSorting);
        if (const auto camera = f.find("WorldCamera"); camera != f.end()) {
            ctx.Reference(c.WorldCamera, *camera);
        }
    });
    Add<CanvasGroup>("CanvasGroup", [](CanvasGroup& c, const Json& f, PrefabReadContext&) {
        ReadField(f, "Alpha", c.Alpha);
        ReadField(f, "Interactable", c.Interactable);
        ReadField(f, "BlocksRaycasts", c.BlocksRaycasts);
        ReadField(f, "IgnoreParentGroups", c.IgnoreParentGroups);
    });
    Add<Image>("Image", [](Image& c, const Json& f, PrefabReadContext&) {
        ReadField(f, "Color", c.Color);
        ReadField(f, "PreserveAspect", c.PreserveAspect);
        ReadField(f, "RaycastTarget", c.RaycastTarget);
    });
    Add<LayoutElement>("LayoutElement", [](LayoutElement& c, const Json& f, PrefabReadContext&) {
        ReadField(f, "MinWidth", c.MinWidth);
        ReadField(f, "MinHeight", c.MinHeight);
        ReadField(f, "PreferredWidth", c.PreferredWidth);
        ReadField(f, "PreferredHeight", c.PreferredHeight);
        ReadField(f, "FlexibleWidth", c.FlexibleWidth);
        ReadField(f, "FlexibleHeight", c.FlexibleHeight);
        ReadField(f, "IgnoreLayout", c.IgnoreLayout);
    });
    Add<Slider>("Slider", [](Slider& c, const Json& f, PrefabReadContext&) {
        float minValue = c.MinValue();
        float maxValue = c.MaxValue();
        float value = c.Value();
        ReadField(f, "MinValue", minValue);
        ReadField(f, "MaxValue", maxValue);
        ReadField(f, "WholeNumbers", c.WholeNumbers);
        ReadField(f, "Value", value);
        c.SetRange(minValue, maxValue);
        c.SetValueWithoutNotify(value);
    });
    Add<ScrollRect>("ScrollRect", [](ScrollRect& c, const Json& f, PrefabReadContext& ctx) {
        ReadField(f, "Horizontal", c.Horizontal);
        ReadField(f, "Vertical", c.Vertical);
        if (const auto content = f.find("Content"); content != f.end()) {
            ctx.Reference(c.Content, *content);
        }
        if (const auto viewport = f.find("Viewport"); viewport != f.end()) {
            ctx.Reference(c.Viewport, *viewport);
        }
    });
}

}  // namespace Platform::Ui
