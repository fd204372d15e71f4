/*
 * Ties the quest list and mission info popups to the prefab reader and exposes their references
 * through engine wrappers. Registration gives the reader one loader per component type; a loader
 * reads the common view data, then resolves named references into the component's fields. The
 * accessors build their wrappers from those fields, so they are useful only after loading.
 * Registration has to run before a template using these components is read.
 */
#include "meta/quest_list_popups.h"

#include "content/engine_scene_object_wrapper.h"
#include "platform/engine/prefab_reader.h"
#include "views/prefab_read_helpers.h"

namespace Korvel::Views::Engine {

namespace {

using PrefabRead::Reference;
using PrefabRead::References;
using PrefabRead::ReadView;

using Json = nlohmann::ordered_json;
using Platform::PrefabReadContext;
using Platform::PrefabReader;

// Captures the reference by value, so the factory does not depend on the argument still existing
// when it runs. The declared return type names the interface, which lets the accessors below call
// GetOrCreateWrapper without spelling out a type.
std::function<std::shared_ptr<Services::Engine::ISceneObject>()> WrapSceneObject(const Platform::Ref<Platform::SceneObject>& object) {
    return [object] { return std::make_shared<Services::Engine::EngineSceneObjectWrapper>(object); };
}

// Shared by both popups; T needs the two animation fields and the two button list fields.
// References a popup has beyond these are read by its own loader.
template <typename T>
void ReadQuestListPopup(T& popup, const Json& f, PrefabReadContext& ctx) {
    ReadView(popup, f);
    Reference(f, "ShowAnimation", popup.ShowAnimationField, ctx);
    Reference(f, "HideAnimation", popup.HideAnimationField, ctx);
    References(f, "ConfirmButtons", popup.ConfirmButtonsField, ctx);
    References(f, "DeclineButtons", popup.DeclineButtonsField, ctx);
}

}  // namespace

std::shared_ptr<IImageElement> QuestItemFrame::ItemImage() {
    // The type is given explicitly because the lambda returns the concrete image wrapper, not the
    // interface. The lambda reads the field when it runs, not when it is made.
    return GetOrCreateWrapper<std::shared_ptr<IImageElement>>(
        [this] { return std::make_shared<Services::Engine::EngineImageWrapper>(ItemImageField); },
        Platform::String("ItemImage"));
}

std::shared_ptr<IImageElement> QuestItemFrame::CheckmarkImage() {
    return GetOrCreateWrapper<std::shared_ptr<IImageElement>>(
        [this] { return std::make_shared<Services::Engine::EngineImageWrapper>(CheckmarkImageField); },
        Platform::String("CheckmarkImage"));
}

std::shared_ptr<Services::Engine::ISceneObject> MergeQuestFrame::ItemHolderParent() {
    return GetOrCreateWrapper(WrapSceneObject(ItemHolderParentField), Platform::String("ItemHolderParent"));
}

std::shared_ptr<Services::Engine::ISceneObject> MergeQuestFrame::ItemFrameTemplate() {
    return GetOrCreateWrapper(WrapSceneObject(ItemFrameTemplateField), Platform::String("ItemFrameTemplate"));
}

std::shared_ptr<Services::Engine::ISceneObject> MergeQuestListPopup::MergeQuestFrameListParent() {
    return GetOrCreateWrapper(WrapSceneObject(MergeQuestFrameListParentField), Platform::String("MergeQuestFrameListParent"));
}

std::shared_ptr<Services::Engine::ISceneObject> MergeQuestListPopup::MergeQuestFrameTemplate() {
    return GetOrCreateWrapper(WrapSceneObject(MergeQuestFrameTemplateField), Platform::String("MergeQuestFrameTemplate"));
}

// May be called repeatedly: the static flag makes later calls return at once, so the types are
// registered one time.
void RegisterQuestListPopupPrefabComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    PrefabReader::RegisterComponent<QuestItemFrame>(
        "QuestItemFrame", [](QuestItemFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            // The key in the template lacks the suffix of the C++ field: "ItemImage" fills
            // ItemImageField. A new reference needs its field, a line in a loader like this, and a
            // visit in VisitReferences.
            Reference(f, "ItemImage", c.ItemImageField, ctx);
            Reference(f, "CheckmarkImage", c.CheckmarkImageField, ctx);
        });
    // Has no references to resolve, so the context goes unused.
    PrefabReader::RegisterComponent<MergeQuestListFrame>(
        "MergeQuestListFrame", [](MergeQuestListFrame& c, const Json& f, PrefabReadContext&) { ReadView(c, f); });
    PrefabReader::RegisterComponent<MergeQuestFrame>(
        "MergeQuestFrame", [](MergeQuestFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "CompleteButton", c.CompleteButtonField, ctx);
            Reference(f, "ItemHolderParent", c.ItemHolderParentField, ctx);
            Reference(f, "ItemFrameTemplate", c.ItemFrameTemplateField, ctx);
        });
    PrefabReader::RegisterComponent<MergeQuestListPopup>(
        "MergeQuestListPopup", [](MergeQuestListPopup& c, const Json& f, PrefabReadContext& ctx) {
            ReadQuestListPopup(c, f, ctx);
            Reference(f, "MergeQuestFrameListParent", c.MergeQuestFrameListParentField, ctx);
            Reference(f, "MergeQuestFrameTemplate", c.MergeQuestFrameTemplateField, ctx);
        });
    // This popup adds no references of its own, so the shared reader covers all of it.
    PrefabReader::RegisterComponent<MissionInfoPopup>(
        "MissionInfoPopup", [](MissionInfoPopup& c, const Json& f, PrefabReadContext& ctx) { ReadQuestListPopup(c, f, ctx); });
}

}  // namespace Korvel::Views::Engine
