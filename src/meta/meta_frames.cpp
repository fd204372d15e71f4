/*
 * Connects the meta menu's view components to prefab data and to the engine wrappers that other
 * code uses. RegisterMetaPrefabComponents installs one reader per component, and each reader fills
 * Ref fields from named JSON keys. The accessors then turn those fields into interface wrappers or
 * into lists of usable views, so they give meaningful results once the references have been
 * filled. SettingsPopup also builds its language rows at run time by copying a template row from
 * the dropdown.
 */
#include "meta/meta_frames.h"

#include "foundation/task_extension.h"
#include "platform/engine/prefab_reader.h"
#include "platform/ui/selectable.h"
#include "views/animation_prefab_components.h"
#include "views/prefab_read_helpers.h"

namespace Korvel::Views::Engine {

namespace {

using PrefabRead::Reference;
using PrefabRead::References;
using PrefabRead::ReadView;

using Json = nlohmann::ordered_json;
using Platform::PrefabReadContext;
using Platform::PrefabReader;

// The wrapper is constructed from a Transform reference, so the RectTransform reference is
// converted first.
std::shared_ptr<Services::Engine::IRectTransform> WrapRect(const Platform::Ref<Platform::RectTransform>& rect) {
    return std::make_shared<Services::Engine::EngineRectTransformWrapper>(Platform::Ref<Platform::Transform>(rect));
}

// Converts component references to interface views and drops those that come out empty. Order is
// kept but indices can shift: for {a, empty, c} the result has two entries, with c at index 1. The
// list is built anew on each call, so it follows later changes to the fields.
template <typename TInterface, typename T>
std::vector<ViewRef<TInterface>> Live(const std::vector<Platform::Ref<T>>& fields) {
    std::vector<ViewRef<TInterface>> views;
    for (const auto& field : fields) {
        if (ViewRef<TInterface> view{field}) {
            views.push_back(view);
        }
    }
    return views;
}

// Reads the part shared by the popups: the view's own data, the show and hide animations, and the
// two button lists. The popup readers call it first and then add their own fields.
template <typename T>
void ReadPopup(T& popup, const Json& f, PrefabReadContext& ctx) {
    ReadView(popup, f);
    Reference(f, "ShowAnimation", popup.ShowAnimationField, ctx);
    Reference(f, "HideAnimation", popup.HideAnimationField, ctx);
    References(f, "ConfirmButtons", popup.ConfirmButtonsField, ctx);
    References(f, "DeclineButtons", popup.DeclineButtonsField, ctx);
}

}  // namespace

std::shared_ptr<Services::Engine::IRectTransform> ProfileBarFrame::XPBar() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>([this] { return WrapRect(XPBarField); },
                                                                                  Platform::String("XPBar"));
}

std::shared_ptr<IImageElement> ResourceBar::Icon() {
    return GetOrCreateWrapper<std::shared_ptr<IImageElement>>(
        [this] { return std::make_shared<Services::Engine::EngineImageWrapper>(IconField); }, Platform::String("Icon"));
}

ViewRef<IResourceBar> FindResourceBar(const std::vector<ViewRef<IResourceBar>>& bars, const Platform::String& id) {
    for (const auto& bar : bars) {
        // Empty entries are skipped before Id() is called, because the list comes from the caller.
        // If two bars share an id, the earlier one wins; with no match the result is an empty
        // view.
        if (bar && bar->Id() == id) {
            return bar;
        }
    }
    return {};
}

std::vector<ViewRef<IResourceBar>> QmHeaderFrame::ResourceBars() {
    // Returned by value, so a caller may keep or change the list without touching the component's
    // fields.
    return Live<IResourceBar>(ResourceBarsField);
}

void QmHeaderFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(ProfileBarFrameField);
    visitor.Visit(SettingsButtonField);
    visitor.Visit(DiscordButtonField);
    // Iterates the raw fields by reference, so the visitor reaches the stored elements themselves,
    // including empty ones that ResourceBars() leaves out.
    for (auto& bar : ResourceBarsField) {
        visitor.Visit(bar);
    }
    visitor.Visit(HideHeaderAnimationField);
}

std::shared_ptr<IImageElement> QmFooterNavigationButtonFrame::ButtonBackgroundImage() {
    return GetOrCreateWrapper<std::shared_ptr<IImageElement>>(
        [this] { return std::make_shared<Services::Engine::EngineImageWrapper>(ButtonBackgroundImageField); },
        Platform::String("ButtonBackgroundImage"));
}

std::shared_ptr<Services::Engine::ILayoutElement> QmFooterNavigationButtonFrame::LayoutElement() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ILayoutElement>>(
        [this] { return std::make_shared<Services::Engine::EngineLayoutElementWrapper>(LayoutElementField); },
        Platform::String("LayoutElement"));
}

std::shared_ptr<Services::Engine::IRectTransform> QmFooterNavigationButtonFrame::IconRect() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this] { return WrapRect(IconRectField); }, Platform::String("IconRect"));
}

std::vector<ViewRef<IQmFooterNavigationButtonFrame>> QmFooterFrame::FooterButtons() {
    return Live<IQmFooterNavigationButtonFrame>(FooterButtonsField);
}

void QmFooterFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(MoveAnimationField);
    visitor.Visit(HideAnimationField);
    // As in the header, the stored references are visited and not the filtered list from
    // FooterButtons().
    for (auto& button : FooterButtonsField) {
        visitor.Visit(button);
    }
}

std::shared_ptr<Services::Engine::IRectTransform> QmMetaGameMenu::WindowParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this] { return WrapRect(WindowParentField); }, Platform::String("WindowParent"));
}

std::shared_ptr<IImageElement> LevelUpRewardFrame::ItemImage() {
    return GetOrCreateWrapper<std::shared_ptr<IImageElement>>(
        [this] { return std::make_shared<Services::Engine::EngineImageWrapper>(ItemImageField); },
        Platform::String("ItemImage"));
}

std::shared_ptr<Services::Engine::ITransform> LevelUpPopup::RewardsParent() {
    // The explicit return type converts the IRectTransform pointer from WrapRect to the ITransform
    // base that this accessor hands out.
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ITransform>>(
        [this]() -> std::shared_ptr<Services::Engine::ITransform> { return WrapRect(RewardsParentField); },
        Platform::String("RewardsParent"));
}

// Makes one tappable row per dropdown option by copying the "Item" object under the dropdown's
// template. Each copy is named, placed, labelled and activated, and then gets a listener that
// selects its option. Without a dropdown, a template or an "Item" row, nothing is built.
void SettingsPopup::BuildLanguageRows() {
    if (!ChangeLanguageDropDownField || !ChangeLanguageDropDownField->Dropdown) {
        return;
    }
    Platform::Ref<Platform::Ui::Dropdown> dropdown = ChangeLanguageDropDownField->Dropdown;
    Platform::SceneObject* list = dropdown->Template.Get();
    // An empty template short-circuits to an empty row, so the check below covers both a missing
    // list and a missing row.
    Platform::Ref<Platform::Transform> row = list ? list->GetTransform().Find("Item") : Platform::Ref<Platform::Transform>();
    if (!row) {
        return;
    }
    // Null when the row has no RectTransform. The copies are then still made, but keep the
    // position they were instantiated with.
    const auto* template_ = dynamic_cast<const Platform::RectTransform*>(row.Get());
    const float height = template_ ? template_->SizeDelta().y : 0;
    const std::vector<Platform::String> options = ChangeLanguageDropDownField->Options();
    for (size_t i = 0; i < options.size(); ++i) {
        // The copy is parented to the template list, next to the row it came from.
        Platform::Ref<Platform::SceneObject> copy =
            Platform::SceneObject::Instantiate(row->GetSceneObject(), list->TransformRef());
        copy->SetName(options[i].Value());
        if (auto* rect = dynamic_cast<Platform::RectTransform*>(&copy->GetTransform()); rect && template_) {
            // Rows stack downwards with a gap of 10 between them. With a row height of 60 the step
            // is 70, so options 0, 1 and 2 sit 0, 70 and 140 below the template row's position.
            rect->SetAnchoredPosition(template_->AnchoredPosition() -
                                      Platform::Vector2(0, (height + 10) * static_cast<float>(i)));
        }
        if (Platform::Ref<Platform::Ui::RichText> label = copy->GetComponentInChildren<Platform::Ui::RichText>(true)) {
            label->SetText(options[i].Value());
        }
        // Activated after name, position and label are set, so the row doesn't appear half
        // prepared.
        copy->SetActive(true);
        // A copy without a button stays visible as a plain label and gets no listener.
        if (ViewRef<IButtonElement> button = GetComponentAs<IButtonElement>(*copy)) {
            // Option order and row order are the same, so the loop index is also the index passed
            // to SelectOption.
            const int index = static_cast<int>(i);
            Platform::Ref<DropdownElement> element = ChangeLanguageDropDownField;
            // Captures references and the index by value instead of this, so the listener doesn't
            // depend on the popup object's address. Both references are tested again at tap time,
            // because the dropdown may be gone by then.
            button->AddListener(ElementListener([element, dropdown, index](Platform::String, Platform::CancellationToken) {
                if (dropdown) {
                    dropdown->Hide();
                }
                // With the element gone, the listener still has to return a task, so it gives one
                // already completed with false.
                return element ? element->SelectOption(index) : Platform::FromResult(false);
            }));
        }
    }
}

void RegisterMetaPrefabComponents() {
    // Guards against registering the same component names twice. The flag is set before the
    // registrations run, so a nested call would return at once.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    // The footer's badges are the views' notifiers.
    RegisterAnimationPrefabComponents();
    // The readers below follow one pattern: shared view data first, then one call per field. The
    // string is the key in the prefab's JSON and the member is where the reference lands, so
    // renaming a member is harmless while changing a key breaks the link to the prefab.
    PrefabReader::RegisterComponent<ProfileBarFrame>(
        "ProfileBarFrame", [](ProfileBarFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "ProfileButton", c.ProfileButtonField, ctx);
            Reference(f, "PlayerNameText", c.PlayerNameTextField, ctx);
            Reference(f, "TrophyCountText", c.TrophyCountTextField, ctx);
            Reference(f, "XPBar", c.XPBarField, ctx);
        });
    PrefabReader::RegisterComponent<ResourceBar>("ResourceBar", [](ResourceBar& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        Reference(f, "PurchaseMoreButton", c.PurchaseMoreButtonField, ctx);
        Reference(f, "TextElement", c.TextElementField, ctx);
        Reference(f, "Icon", c.IconField, ctx);
    });
    PrefabReader::RegisterComponent<QmResourceBarFrame>(
        "QmResourceBarFrame", [](QmResourceBarFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "ResourceAmountText", c.ResourceAmountTextField, ctx);
        });
    PrefabReader::RegisterComponent<QmHeaderFrame>("QmHeaderFrame", [](QmHeaderFrame& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        Reference(f, "ProfileBarFrame", c.ProfileBarFrameField, ctx);
        Reference(f, "SettingsButton", c.SettingsButtonField, ctx);
        Reference(f, "DiscordButton", c.DiscordButtonField, ctx);
        // References, in the plural, fills a whole list; ResourceBars() later filters out the
        // entries that are empty.
        References(f, "ResourceBars", c.ResourceBarsField, ctx);
        Reference(f, "HideHeaderAnimation", c.HideHeaderAnimationField, ctx);
    });
    PrefabReader::RegisterComponent<QmFooterNavigationButtonFrame>(
        "QmFooterNavigationButtonFrame", [](QmFooterNavigationButtonFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "SelectedAnimationSequence", c.SelectedAnimationSequenceField, ctx);
            Reference(f, "DeselectedAnimationSequence", c.DeselectedAnimationSequenceField, ctx);
            Reference(f, "ButtonBackgroundImage", c.ButtonBackgroundImageField, ctx);
            Reference(f, "LayoutElement", c.LayoutElementField, ctx);
            Reference(f, "IconRect", c.IconRectField, ctx);
            Reference(f, "NotificationImage", c.NotificationImageField, ctx);
            Reference(f, "NavigateButton", c.NavigateButtonField, ctx);
        });
    PrefabReader::RegisterComponent<QmFooterFrame>("QmFooterFrame", [](QmFooterFrame& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        Reference(f, "MoveAnimation", c.MoveAnimationField, ctx);
        Reference(f, "HideAnimation", c.HideAnimationField, ctx);
        // The list order here becomes the order of FooterButtons(), apart from the entries dropped
        // as empty.
        References(f, "FooterButtons", c.FooterButtonsField, ctx);
    });
    PrefabReader::RegisterComponent<QmMetaGameMenu>("QmMetaGameMenu", [](QmMetaGameMenu& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        Reference(f, "WindowParent", c.WindowParentField, ctx);
        Reference(f, "HeaderFrame", c.HeaderFrameField, ctx);
        // This key starts with a lower-case letter, unlike its neighbours, and has to stay spelled
        // as it is in the prefab data.
        Reference(f, "qmFooterFrame", c.qmFooterFrameField, ctx);
        Reference(f, "SoundParentFrame", c.SoundParentFrameField, ctx);
        Reference(f, "ParticleParentFrame", c.ParticleParentFrameField, ctx);
        Reference(f, "InputBlockerFrame", c.InputBlockerFrameField, ctx);
        Reference(f, "QmIntroFrame", c.QmIntroFrameField, ctx);
    });
    PrefabReader::RegisterComponent<QmMetaMergeWindow>(
        "QmMetaMergeWindow", [](QmMetaMergeWindow& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "MergeBoardFrame", c.MergeBoardFrameField, ctx);
        });
    PrefabReader::RegisterComponent<MetaPlaceholderWindow>(
        "MetaPlaceholderWindow", [](MetaPlaceholderWindow& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "TitleText", c.TitleTextField, ctx);
        });
    PrefabReader::RegisterComponent<LevelUpRewardFrame>(
        "LevelUpRewardFrame", [](LevelUpRewardFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "ItemImage", c.ItemImageField, ctx);
            Reference(f, "AmountText", c.AmountTextField, ctx);
        });
    PrefabReader::RegisterComponent<LevelUpPopup>("LevelUpPopup", [](LevelUpPopup& c, const Json& f, PrefabReadContext& ctx) {
        ReadPopup(c, f, ctx);
        Reference(f, "CompleteButton", c.CompleteButtonField, ctx);
        Reference(f, "PopupContent", c.PopupContentField, ctx);
        Reference(f, "LevelNumberText", c.LevelNumberTextField, ctx);
        Reference(f, "RewardsParent", c.RewardsParentField, ctx);
        // Kept as a template: the level-up controller copies it once per reward and places the
        // copies under RewardsParent.
        Reference(f, "QuestRewardTemplate", c.QuestRewardTemplateField, ctx);
    });
    PrefabReader::RegisterComponent<SettingsPopup>("SettingsPopup", [](SettingsPopup& c, const Json& f, PrefabReadContext& ctx) {
        ReadPopup(c, f, ctx);
        Reference(f, "PopupHeader", c.PopupHeaderField, ctx);
        Reference(f, "ChangeLanguageText", c.ChangeLanguageTextField, ctx);
        // BuildLanguageRows starts from this field and does nothing while it is empty, so the
        // prefab has to be read before the rows are built.
        Reference(f, "ChangeLanguageDropDown", c.ChangeLanguageDropDownField, ctx);
        Reference(f, "StatusText", c.StatusTextField, ctx);
    });
}

}  // namespace Korvel::Views::Engine
