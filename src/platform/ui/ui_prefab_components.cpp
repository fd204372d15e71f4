/*
 * Registers a reader for each UI component type, so that the prefab reader can fill a component
 * from the JSON object stored under that type's name. Each reader gets the component, its JSON
 * fields and a context that is needed to resolve references to other objects. Plain public members
 * are read in place. State behind a getter and setter goes through a local that starts at the
 * current value and is then handed to the setter. Enums pass through ReadEnum, and values of the
 * wrong shape end in an exception, not a silent default.
 */
#include "platform/ui/ui_prefab_components.h"

#include <initializer_list>

#include "platform/engine/prefab_reader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/layout.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/standalone_input_module.h"
#include "platform/ui/ui_gradient.h"

namespace Platform::Ui {

namespace {

using Json = nlohmann::ordered_json;
using PrefabRead::Reference;

// T has to be spelled out at each call, because a lambda does not let the compiler deduce it
// through std::function. The name is what prefab files contain, so changing one here cuts off the
// files that use it.
template <typename T>
void Add(const std::string& name, std::function<void(T&, const Json&, PrefabReadContext&)> reader) {
    PrefabReader::RegisterComponent<T>(name, std::move(reader));
}

// An enum written by its name ("Sliced") or its number.
template <typename E>
void ReadEnum(const Json& f, const char* name, E& target, std::initializer_list<const char*> names) {
    // The names must follow the declaration order of E, starting at 0 and without gaps, because a
    // position in the list is cast straight to the enum. With Simple, Sliced, Tiled, Filled, both
    // "Sliced" and 1 give the second enumerator. A field that is absent leaves the target as it
    // was.
    const auto found = f.find(name);
    if (found == f.end()) {
        return;
    }
    if (found->is_number_integer()) {
        const int value = found->get<int>();
        // The list length is the upper bound: with four names 3 is accepted, while 4 and -1 throw.
        // Without this check the cast would yield a value that matches no enumerator.
        if (value < 0 || value >= static_cast<int>(names.size())) {
            throw FormatException(std::string("Prefab field \"") + name + "\": " + std::to_string(value) +
                                  " is out of range.");
        }
        target = static_cast<E>(value);
        return;
    }
    // Names match exactly, including case. A number in quotes such as "1" is compared as a name,
    // so it ends in the exception below.
    if (found->is_string()) {
        int index = 0;
        for (const char* candidate : names) {
            if (found->get<std::string>() == candidate) {
                target = static_cast<E>(index);
                return;
            }
            ++index;
        }
    }
    // Reached by unknown names and by other JSON kinds, such as null, true or 1.0, which is a
    // float and not an integer. The dump shows the value as it stands in the JSON, so a string
    // keeps its quotes.
    throw FormatException(std::string("Prefab field \"") + name + "\": " + found->dump() +
                          " names no value.");
}

// Common part of Image, RawImage and RichText, called before their own fields are read. The
// raycast flag takes the detour through a local because it can only be changed through its setter.
void ReadGraphic(Graphic& c, const Json& f) {
    ReadField(f, "Color", c.Color);
    bool raycastTarget = c.RaycastTarget();
    ReadField(f, "RaycastTarget", raycastTarget);
    c.SetRaycastTarget(raycastTarget);
}

// Common part of Button, Dropdown, InputField and Slider. It needs the context because the target
// graphic is a reference to another component, not a plain value.
void ReadSelectable(Selectable& c, const Json& f, PrefabReadContext& ctx) {
    bool interactable = c.Interactable();
    ReadField(f, "Interactable", interactable);
    c.SetInteractable(interactable);
    Reference(f, "TargetGraphic", c.TargetGraphic, ctx);
}

// The by-value parameter is both the default and the result, so a property with only a getter and
// setter can be read in one expression, as the grid's cell size and spacing are.
Vector2 ReadVector(const Json& f, const char* name, Vector2 fallback) {
    ReadField(f, name, fallback);
    return fallback;
}

}  // namespace

// The lambdas capture nothing, so they stay valid after this function has returned and the reader
// holds on to them. A new component type needs its own Add call here before prefabs can name it.
void RegisterPrefabComponents() {
    Add<Canvas>("Canvas", [](Canvas& c, const Json& f, PrefabReadContext& ctx) {
        int order = c.SortingOrder();
        std::string layer = c.SortingLayerName();
        bool overrideSorting = c.OverrideSorting();
        ReadField(f, "SortingOrder", order);
        ReadField(f, "SortingLayerName", layer);
        ReadField(f, "OverrideSorting", overrideSorting);
        ReadField(f, "AdditionalShaderChannels", c.AdditionalShaderChannels);
        c.SetSortingOrder(order);
        c.SetSortingLayerName(layer);
        c.SetOverrideSorting(overrideSorting);
        Reference(f, "WorldCamera", c.WorldCamera, ctx);
    });
    Add<CanvasScaler>("CanvasScaler", [](CanvasScaler& c, const Json& f, PrefabReadContext&) {
        c.ReferenceResolution = ReadVector(f, "ReferenceResolution", c.ReferenceResolution);
        ReadField(f, "MatchWidthOrHeight", c.MatchWidthOrHeight);
        // The JSON field is called ScreenMatchMode while the member is MatchMode.
        ReadEnum(f, "ScreenMatchMode", c.MatchMode, {"MatchWidthOrHeight", "Expand", "Shrink"});
    });
    Add<CanvasGroup>("CanvasGroup", [](CanvasGroup& c, const Json& f, PrefabReadContext&) {
        float alpha = c.Alpha();
        bool interactable = c.Interactable();
        bool blocks = c.BlocksRaycasts();
        bool ignore = c.IgnoreParentGroups();
        ReadField(f, "Alpha", alpha);
        ReadField(f, "Interactable", interactable);
        ReadField(f, "BlocksRaycasts", blocks);
        ReadField(f, "IgnoreParentGroups", ignore);
        c.SetAlpha(alpha);
        c.SetInteractable(interactable);
        c.SetBlocksRaycasts(blocks);
        c.SetIgnoreParentGroups(ignore);
    });
    Add<Image>("Image", [](Image& c, const Json& f, PrefabReadContext&) {
        ReadGraphic(c, f);
        // The JSON name differs from the member here: Sprite fills SpriteId, just as Texture fills
        // TextureName on RawImage.
        ReadField(f, "Sprite", c.SpriteId);
        ReadField(f, "PreserveAspect", c.PreserveAspect);
        ReadEnum(f, "Type", c.Type, {"Simple", "Sliced", "Tiled", "Filled"});
        ReadEnum(f, "FillMethod", c.FillMethod,
                 {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"});
        // The amount is the one fill setting that goes through a setter; the origin, direction and
        // centre flags are written directly.
        float amount = c.FillAmount();
        ReadField(f, "FillAmount", amount);
        c.SetFillAmount(amount);
        ReadField(f, "FillOrigin", c.FillOrigin);
        ReadField(f, "FillClockwise", c.FillClockwise);
        ReadField(f, "FillCenter", c.FillCenter);
        ReadField(f, "PixelsPerUnitMultiplier", c.PixelsPerUnitMultiplier);
    });
    Add<RawImage>("RawImage", [](RawImage& c, const Json& f, PrefabReadContext&) {
        ReadGraphic(c, f);
        ReadField(f, "Texture", c.TextureName);
        if (const auto uv = f.find("UvRect"); uv != f.end()) {
            // Exactly four elements are required, since each is used by position: [0, 0, 0.5, 1]
            // gives x 0, y 0, width 0.5 and height 1. An element that is not a number makes get
            // throw. With no UvRect field the component keeps its rectangle.
            if (!uv->is_array() || uv->size() != 4) {
                throw FormatException("Prefab field \"UvRect\": expected [x, y, width, height].");
            }
            c.UvRect = Rect((*uv)[0].get<float>(), (*uv)[1].get<float>(), (*uv)[2].get<float>(),
                            (*uv)[3].get<float>());
        }
    });
    Add<RichText>("RichText", [](RichText& c, const Json& f, PrefabReadContext&) {
        ReadGraphic(c, f);
        std::string text = c.Text();
        ReadField(f, "Text", text);
        c.SetText(text);
        ReadField(f, "FontSize", c.FontSize);
        ReadField(f, "AutoSize", c.AutoSize);
        ReadField(f, "FontSizeMin", c.FontSizeMin);
        ReadField(f, "FontSizeMax", c.FontSizeMax);
        // This is the on/off flag for markup, a field with the same name as the component itself.
        ReadField(f, "RichText", c.RichTextEnabled);
        ReadField(f, "IsRightToLeftText", c.IsRightToLeftText);
        // Nine names row by row from the top, left to right, so Center is number 4.
        ReadEnum(
            f, "Alignment", c.Alignment,
            {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"});
    });
    Add<Button>("Button",
                [](Button& c, const Json& f, PrefabReadContext& ctx) { ReadSelectable(c, f, ctx); });
    Add<Dropdown>("Dropdown", [](Dropdown& c, const Json& f, PrefabReadContext& ctx) {
        ReadSelectable(c, f, ctx);
        Reference(f, "CaptionText", c.CaptionText, ctx);
        Reference(f, "Template", c.Template, ctx);
        // The options are added before the value is applied, because the value is an index into
        // them.
        std::vector<std::string> options;
        ReadField(f, "Options", options);
        c.AddOptions(options);
        int value = c.Value();
        ReadField(f, "Value", value);
        c.SetValueWithoutNotify(value);
    });
    Add<InputField>("InputField", [](InputField& c, const Json& f, PrefabReadContext& ctx) {
        ReadSelectable(c, f, ctx);
        Reference(f, "TextComponent", c.TextComponent, ctx);
        Reference(f, "Placeholder", c.Placeholder, ctx);
        // The limit is read before the text, so it is already in place when the text is set.
        ReadField(f, "CharacterLimit", c.CharacterLimit);
        std::string text = c.Text();
        ReadField(f, "Text", text);
        c.SetTextWithoutNotify(text);
    });
    Add<Slider>("Slider", [](Slider& c, const Json& f, PrefabReadContext& ctx) {
        ReadSelectable(c, f, ctx);
        Reference(f, "FillRect", c.FillRect, ctx);
        Reference(f, "HandleRect", c.HandleRect, ctx);
        ReadEnum(f, "Direction", c.SliderDirection,
                 {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
        float minValue = c.MinValue();
        float maxValue = c.MaxValue();
        // Taken before SetRange runs. If the prefab gives no value, this earlier value is applied
        // again once the new range is set.
        float value = c.Value();
        ReadField(f, "MinValue", minValue);
        ReadField(f, "MaxValue", maxValue);
        ReadField(f, "WholeNumbers", c.WholeNumbers);
        ReadField(f, "Value", value);
        // The range goes in first, and WholeNumbers has been read by now, so the value is set
        // against the prefab's limits and not against those the component had before.
        c.SetRange(minValue, maxValue);
        c.SetValueWithoutNotify(value);
    });
    Add<ScrollRect>("ScrollRect", [](ScrollRect& c, const Json& f, PrefabReadContext& ctx) {
        ReadField(f, "Horizontal", c.Horizontal);
        ReadField(f, "Vertical", c.Vertical);
        ReadField(f, "ScrollSensitivity", c.ScrollSensitivity);
        Reference(f, "Content", c.Content, ctx);
        Reference(f, "Viewport", c.Viewport, ctx);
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
    Add<GridLayoutGroup>("GridLayoutGroup", [](GridLayoutGroup& c, const Json& f, PrefabReadContext&) {
        if (const auto padding = f.find("Padding"); padding != f.end()) {
            // Starts from a fresh RectOffset, so a side left out of Padding gets that type's
            // default and not the component's present value. LinearLayoutGroup below differs: it
            // reads into its existing padding and keeps the sides that are not named.
            RectOffset read;
            ReadField(*padding, "Left", read.Left);
            ReadField(*padding, "Right", read.Right);
            ReadField(*padding, "Top", read.Top);
            ReadField(*padding, "Bottom", read.Bottom);
            c.SetPadding(read);
        }
        c.SetCellSize(ReadVector(f, "CellSize", c.CellSize()));
        c.SetSpacing(ReadVector(f, "Spacing", c.Spacing()));
        // ReadEnum writes through a reference, so each enum with a getter and setter is copied
        // out, read and put back. auto keeps the enum type in step with the getter.
        auto corner = c.StartCorner();
        ReadEnum(f, "StartCorner", corner, {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"});
        c.SetStartCorner(corner);
        auto axis = c.StartAxis();
        ReadEnum(f, "StartAxis", axis, {"Horizontal", "Vertical"});
        c.SetStartAxis(axis);
        auto alignment = c.ChildAlignment();
        // Again row by row, so MiddleCenter is number 4.
        ReadEnum(f, "ChildAlignment", alignment,
                 {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                  "LowerLeft", "LowerCenter", "LowerRight"});
        c.SetChildAlignment(alignment);
        auto constraint = c.GetConstraint();
        ReadEnum(f, "Constraint", constraint, {"Flexible", "FixedColumnCount", "FixedRowCount"});
        c.SetConstraint(constraint);
        int count = c.ConstraintCount();
        ReadField(f, "ConstraintCount", count);
        c.SetConstraintCount(count);
    });
    Add<LinearLayoutGroup>("LinearLayoutGroup", [](LinearLayoutGroup& c, const Json& f, PrefabReadContext&) {
        ReadEnum(f, "Axis", c.LayoutAxis, {"Horizontal", "Vertical"});
        // Each side is read straight into the component, so a Padding object holding just Left
        // changes that side alone.
        if (const auto padding = f.find("Padding"); padding != f.end()) {
            ReadField(*padding, "Left", c.Padding.Left);
            ReadField(*padding, "Right", c.Padding.Right);
            ReadField(*padding, "Top", c.Padding.Top);
            ReadField(*padding, "Bottom", c.Padding.Bottom);
        }
        ReadField(f, "Spacing", c.Spacing);
        ReadField(f, "StretchAcross", c.StretchAcross);
        ReadField(f, "FitContent", c.FitContent);
    });
    // Keys as [time, r, g, b, a].
    Add<UiGradient>("UiGradient", [](UiGradient& c, const Json& f, PrefabReadContext&) {
        // Vertical comes first, as in UiGradient::Direction. A prefab that writes 0 therefore
        // means vertical here, but horizontal in the Axis and StartAxis fields of the layout
        // groups.
        ReadEnum(f, "Direction", c.GradientDirection, {"Vertical", "Horizontal"});
        // Built from nothing and set whole. Missing or non-array Keys therefore replace the
        // gradient with an empty one, which is white throughout, where most other fields would
        // keep their value.
        ColorGradient gradient;
        if (const auto keys = f.find("Keys"); keys != f.end() && keys->is_array()) {
            for (const auto& key : *keys) {
                // The time comes first in the file but last in the struct: [0.5, 1, 0, 0, 1]
                // becomes opaque red at 0.5. at throws for a key with fewer than five elements,
                // and elements after the fifth are ignored. Keys stay in file order.
                gradient.Keys.push_back({{key.at(1).get<float>(), key.at(2).get<float>(), key.at(3).get<float>(),
                                          key.at(4).get<float>()},
                                         key.at(0).get<float>()});
            }
        }
        c.SetLinearGradient(std::move(gradient));
    });
    Add<EventSystem>("EventSystem", [](EventSystem& c, const Json& f, PrefabReadContext& ctx) {
        ReadField(f, "PixelDragThreshold", c.PixelDragThreshold);
        ReadField(f, "SendNavigationEvents", c.SendNavigationEvents);
        Reference(f, "FirstSelected", c.FirstSelectedGameObject, ctx);
    });
    // No fields to read, but the type is still registered so that prefabs can name it. The same
    // holds for GraphicRaycaster.
    Add<StandaloneInputModule>("StandaloneInputModule",
                               [](StandaloneInputModule&, const Json&, PrefabReadContext&) {});
    Add<GraphicRaycaster>("GraphicRaycaster", [](GraphicRaycaster&, const Json&, PrefabReadContext&) {});
}

}  // namespace Platform::Ui
