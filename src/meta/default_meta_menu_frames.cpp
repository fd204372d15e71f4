/*
 * Implements the view accessors that need more than a plain conversion and registers the
 * components with the prefab reader. On loading, a registered lambda fills a component's reference
 * fields from JSON; later the accessors turn those fields into interface views, cached wrappers or
 * shared animation data. Fields left empty lead to skipped list entries or, for animators and the
 * window parent, to null.
 */
#include "meta/default_menus.h"
#include "meta/default_meta_menu.h"
#include "platform/engine/prefab_reader.h"
#include "views/prefab_read_helpers.h"
#include "windows/qm_store_prefab_components.h"

namespace Korvel::Views::Engine {

namespace {

using PrefabRead::Reference;
using PrefabRead::References;
using PrefabRead::ReadView;

using Json = nlohmann::ordered_json;
using Platform::PrefabReadContext;
using Platform::PrefabReader;

// Converts a list of component references to interface views, keeping the order and dropping empty
// ones. With three references of which the second is empty, the result has two views, and the
// third reference is found at index 1.
template <typename TInterface, typename T>
std::vector<ViewRef<TInterface>> DefaultMenuViews(const std::vector<Platform::Ref<T>>& fields) {
    std::vector<ViewRef<TInterface>> views;
    for (const auto& field : fields) {
        // The view is made and tested in one step, so an entry that converts to an empty view
        // never reaches the callers, who can use the elements without checking.
        if (ViewRef<TInterface> view{field}) {
            views.push_back(view);
        }
    }
    return views;
}

template <typename TData, typename TAnimator>
std::shared_ptr<TData> AnimationDataOf(const Platform::Ref<TAnimator>& animator) {
    // Without an animator there is nothing to read from, so the result is null. Otherwise the
    // caller shares the animator's own data object.
    return animator ? animator->AnimationData : nullptr;
}

}  // namespace

std::vector<ViewRef<IResourceBar>> HeaderFrame::ResourceBars() {
    return DefaultMenuViews<IResourceBar>(ResourceBarsField);
}

void HeaderFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(ProfileBarFrameField);
    visitor.Visit(SettingsButtonField);
    // Iterates by reference so that the visitor gets the stored fields themselves and not
    // temporary copies.
    for (auto& bar : ResourceBarsField) {
        visitor.Visit(bar);
    }
}

std::shared_ptr<Services::Engine::ILayoutElement> NavigationButtonFrame::LayoutElement() {
    // The lambda makes the wrapper when it is first needed. The string identifies it among the
    // wrappers of this frame, so it has to differ from the one IconRect() uses.
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ILayoutElement>>(
        [this] { return std::make_shared<Services::Engine::EngineLayoutElementWrapper>(LayoutElementField); },
        Platform::String("LayoutElement"));
}

std::shared_ptr<Services::Engine::IRectTransform> NavigationButtonFrame::IconRect() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this] {
            // The wrapper is built from a Transform reference, so the RectTransform field is
            // converted first.
            return std::make_shared<Services::Engine::EngineRectTransformWrapper>(Platform::Ref<Platform::Transform>(IconRectField));
        },
        Platform::String("IconRect"));
}

std::vector<ViewRef<INavigationButtonFrame>> FooterFrame::FooterButtons() {
    return DefaultMenuViews<INavigationButtonFrame>(FooterButtonsField);
}

std::shared_ptr<TransformAnimationData> FooterFrame::ButtonIconTransformAnimation() {
    return AnimationDataOf<TransformAnimationData>(ButtonIconTransformAnimationField);
}

// Setting the target on the returned data changes the animator's data in place. The target of one
// navigation therefore stays there until the next one sets its own.
std::shared_ptr<TransformAnimationData> FooterFrame::MoveAnimation() {
    return AnimationDataOf<TransformAnimationData>(MoveAnimationField);
}

std::shared_ptr<LayoutElementAnimationData> FooterFrame::ButtonWidthAnimationData() {
    return AnimationDataOf<LayoutElementAnimationData>(ButtonWidthAnimationDataField);
}

void FooterFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    for (auto& button : FooterButtonsField) {
        visitor.Visit(button);
    }
    visitor.Visit(ButtonIconTransformAnimationField);
    visitor.Visit(MoveAnimationField);
    visitor.Visit(ButtonWidthAnimationDataField);
}

std::shared_ptr<Services::Engine::IRectTransform> MetaGameMenu::WindowParent() {
    // Tested before the wrapper is requested, so a template without a window row gives null
    // instead of a wrapper around an empty reference.
    if (!WindowParentField) {
        return nullptr;
    }
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this] {
            return std::make_shared<Services::Engine::EngineRectTransformWrapper>(
                Platform::Ref<Platform::Transform>(WindowParentField));
        },
        Platform::String("WindowParent"));
}

void RegisterDefaultMetaMenuPrefabComponents() {
    // Makes repeated calls harmless: the second and later ones return at once. It is a plain flag
    // without a lock, so calls must not overlap on different threads.
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the registrations below, so a call that came back here during them would return
    // instead of starting again.
    registered = true;
    // The shared meta and store components are registered along with the ones below, so a caller
    // needs just this one call to load the default menu's templates.
    RegisterMetaPrefabComponents();
    RegisterStoreWindowPrefabComponents();
    // The string is the name a template uses for the component, and the keys inside the lambda are
    // its field names. Renaming either one here means changing the templates too.
    PrefabReader::RegisterComponent<CoreGameMenu>("CoreGameMenu",
                                                  [](CoreGameMenu& c, const Json& f, PrefabReadContext& ctx) {
                                                      ReadView(c, f);
                                                      Reference(f, "BackToMenuButton", c.BackToMenuButtonField, ctx);
                                                  });
    PrefabReader::RegisterComponent<HeaderFrame>("HeaderFrame", [](HeaderFrame& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        Reference(f, "ProfileBarFrame", c.ProfileBarFrameField, ctx);
        Reference(f, "SettingsButton", c.SettingsButtonField, ctx);
        // A list of references, so it goes through References, where the single fields above use
        // Reference.
        References(f, "ResourceBars", c.ResourceBarsField, ctx);
    });
    PrefabReader::RegisterComponent<NavigationButtonFrame>(
        "NavigationButtonFrame", [](NavigationButtonFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "NavigateButton", c.NavigateButtonField, ctx);
            Reference(f, "LayoutElement", c.LayoutElementField, ctx);
            Reference(f, "IconRect", c.IconRectField, ctx);
        });
    PrefabReader::RegisterComponent<FooterFrame>("FooterFrame", [](FooterFrame& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        References(f, "FooterButtons", c.FooterButtonsField, ctx);
        // The key names the animation, but the field takes the animator component; the accessor
        // later picks the data out of it.
        Reference(f, "ButtonIconTransformAnimation", c.ButtonIconTransformAnimationField, ctx);
        Reference(f, "MoveAnimation", c.MoveAnimationField, ctx);
        Reference(f, "ButtonWidthAnimationData", c.ButtonWidthAnimationDataField, ctx);
    });
    PrefabReader::RegisterComponent<MetaGameMenu>("MetaGameMenu", [](MetaGameMenu& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        // A template may leave this out; WindowParent() handles the empty field.
        Reference(f, "WindowParent", c.WindowParentField, ctx);
        Reference(f, "HeaderFrame", c.HeaderFrameField, ctx);
        Reference(f, "FooterFrame", c.FooterFrameField, ctx);
        Reference(f, "SoundParentFrame", c.SoundParentFrameField, ctx);
    });
    PrefabReader::RegisterComponent<TrophyRoadWindow>(
        "TrophyRoadWindow", [](TrophyRoadWindow& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "PlayRankedButton", c.PlayRankedButtonField, ctx);
        });
    // The window has no references of its own to resolve, so the context stays unnamed and just
    // the common view data is read.
    PrefabReader::RegisterComponent<DeckBuilderWindow>(
        "DeckBuilderWindow", [](DeckBuilderWindow& c, const Json& f, PrefabReadContext&) { ReadView(c, f); });
}

}  // namespace Korvel::Views::Engine
