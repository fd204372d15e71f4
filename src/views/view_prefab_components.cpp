/*
 * Connects prefab JSON to the view components: for each type name it registers a reader callback
 * with PrefabReader, which gets the freshly made component and its JSON object. Three templates
 * cover the common shapes (view fields only, view fields plus press handling, no fields at all),
 * and types with fields of their own bring a lambda, which for text and progress elements starts
 * with ReadView. Plain values are copied in place, while links to other components go through
 * Reference together with the read context. The key strings are the contract with the prefab data,
 * so both sides must change together.
 */
#include "views/view_prefab_components.h"

#include <string>

#include "platform/engine/prefab_reader.h"
#include "views/application_listeners.h"
#include "views/draggable.h"
#include "views/expanding_grid_layout.h"
#include "views/korvel_input_module.h"
#include "views/layout_helpers.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

namespace {

using Json = nlohmann::ordered_json;
using Platform::PrefabReadContext;
using Platform::PrefabReader;
using Platform::ReadField;
using Platform::PrefabRead::Reference;

// Tells three cases apart: a missing key leaves the target as it was, a JSON null makes it a null
// string, and a string is copied. A value of another JSON type makes get throw.
void ReadText(const Json& f, const char* name, Platform::String& target) {
    if (const auto found = f.find(name); found != f.end()) {
        target = found->is_null() ? Platform::String(nullptr) : Platform::String(found->get<std::string>());
    }
}

// Takes the View<> base, so one function serves every registered type that converts to it. The two
// ids use ReadText because a null is allowed for them.
void ReadView(View<>& view, const Json& f) {
    ReadField(f, "OverrideId", view.OverrideId);
    ReadField(f, "UseConstantsFromType", view.UseConstantsFromType);
    ReadText(f, "Id", view.IdField);
    ReadText(f, "IdType", view.IdTypeStringField);
}

// For views whose JSON holds nothing beyond what ReadView reads.
template <typename T>
void AddView(const std::string& name) {
    PrefabReader::RegisterComponent<T>(name, [](T& c, const Json& f, PrefabReadContext&) { ReadView(c, f); });
}

// The empty reader still makes the name known to PrefabReader; the JSON fields are ignored and the
// component keeps the values it was constructed with.
template <typename T>
void AddPlain(const std::string& name) {
    PrefabReader::RegisterComponent<T>(name, [](T&, const Json&, PrefabReadContext&) {});
}

// T has to be named at the call, since it cannot be deduced from a lambda passed as a
// std::function. The extra reader runs last, after the shared fields are set.
template <typename T>
void AddInteractable(const std::string& name, std::function<void(T&, const Json&, PrefabReadContext&)> more) {
    PrefabReader::RegisterComponent<T>(name,
                                       [more = std::move(more)](T& c, const Json& f, PrefabReadContext& ctx) {
                                           ReadView(c, f);
                                           ReadField(f, "AutoCancelOnPress", c.AutoCancelOnPress);
                                           // A nullptr argument becomes an empty std::function, as
                                           // for RefocusListener, and calling that would throw
                                           // std::bad_function_call.
                                           if (more) {
                                               more(c, f, ctx);
                                           }
                                       });
}

}  // namespace

void RegisterViewPrefabComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;

    AddView<Frame<>>("Frame");
    AddView<StandaloneFrame>("StandaloneFrame");
    AddInteractable<ButtonElement>("ButtonElement",
                                   [](ButtonElement& c, const Json& f, PrefabReadContext& ctx) {
                                       Reference(f, "Button", c.Button, ctx);
                                       Reference(f, "ButtonImage", c.ButtonImage, ctx);
                                   });
    AddInteractable<DropdownElement>("DropdownElement",
                                     [](DropdownElement& c, const Json& f, PrefabReadContext& ctx) {
                                         Reference(f, "Dropdown", c.Dropdown, ctx);
                                     });
    AddInteractable<RefocusListener>("RefocusListener", nullptr);
    AddInteractable<UnfocusListener>("UnfocusListener", nullptr);
    PrefabReader::RegisterComponent<RichTextElement>(
        "RichTextElement", [](RichTextElement& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "RichText", c.RichText, ctx);
            ReadField(f, "DisableStaticLocalization", c.DisableStaticLocalization);
            ReadField(f, "DisableTextLocalization", c.DisableTextLocalization);
            ReadText(f, "LocalizationKey", c.LocalizationKey);
            ReadField(f, "DisableFontLocalization", c.DisableFontLocalization);
            ReadText(f, "FontPlacementKey", c.FontPlacementKey);
            // The JSON key lacks the Field ending of the member it fills; the progress bar
            // reference below follows the same pattern.
            ReadField(f, "MinimumCharacterCount", c.MinimumCharacterCountField);
            ReadField(f, "MaximumCharacterCount", c.MaximumCharacterCountField);
        });
    PrefabReader::RegisterComponent<RichTextInputElement>(
        "RichTextInputElement", [](RichTextInputElement& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "RichTextInput", c.RichTextInput, ctx);
            ReadField(f, "MinimumCharacterCount", c.MinimumCharacterCountField);
            ReadField(f, "MaximumCharacterCount", c.MaximumCharacterCountField);
        });
    PrefabReader::RegisterComponent<ProgressBarElement>(
        "ProgressBarElement", [](ProgressBarElement& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            ReadField(f, "Animate", c.Animate);
            Reference(f, "ProgressBar", c.ProgressBarField, ctx);
            Reference(f, "OptionalProgressText", c.OptionalProgressText, ctx);
        });
    AddPlain<UpdateListener>("UpdateListener");
    AddPlain<PauseListener>("PauseListener");
    AddPlain<ApplicationQuitHandler>("ApplicationQuitHandler");
    AddPlain<KorvelInputModule>("KorvelInputModule");
    AddPlain<EngineDropdownCanvasOverride>("EngineDropdownCanvasOverride");
    // The types from here on read only their own fields and skip ReadView.
    PrefabReader::RegisterComponent<Draggable>(
        "Draggable", [](Draggable& c, const Json& f, PrefabReadContext& ctx) {
            Reference(f, "CanvasGroup", c.CanvasGroup, ctx);
            Reference(f, "DraggedRectTransform", c.DraggedRectTransform, ctx);
            ReadField(f, "DraggingDisabled", c.DraggingDisabled);
        });
    PrefabReader::RegisterComponent<SafeAreaSetter>(
        "SafeAreaSetter",
        [](SafeAreaSetter& c, const Json& f, PrefabReadContext&) { ReadField(f, "Reverse", c.Reverse); });
    PrefabReader::RegisterComponent<ExpandingGridLayout>(
        "ExpandingGridLayout", [](ExpandingGridLayout& c, const Json& f, PrefabReadContext&) {
            // The enums are read as ints that start from the component's present values, so
            // whatever ReadField leaves alone is carried through to the assignments below.
            int expand = static_cast<int>(c.Expand);
            int ratioMode = static_cast<int>(c.RatioModeField);
            ReadField(f, "Expand", expand);
            ReadField(f, "RatioMode", ratioMode);
            ReadField(f, "CellRatio", c.CellRatio);
            // Only 1 selects Y or Fixed and any other number falls back to X or Free, so an Expand
            // of 2 gives X. An unknown number therefore never ends up in the enum fields.
            c.Expand = expand == 1 ? ExpandingGridLayout::Axis::Y : ExpandingGridLayout::Axis::X;
            c.RatioModeField =
                ratioMode == 1 ? ExpandingGridLayout::RatioMode::Fixed : ExpandingGridLayout::RatioMode::Free;
        });
}

}  // namespace Korvel::Views::Engine
