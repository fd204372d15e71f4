/*
 * Holds the parts of the view asset factory that need no template parameters: the exceptions for a
 * missing template, id or component, and the move of a default view. The factory template passes
 * in type infos, from which the messages take their type names.
 */
#include "views/view_asset_factory.h"

#include "platform/runtime/exception.h"
#include "services/service_type.h"

namespace Korvel::Views::Engine::Detail {

void ThrowNoTemplateNorDefault(const std::type_info& viewInterface, const std::type_info& implementation,
                               const Platform::String& id) {
    throw Platform::GeneralException("Unable to create copy of template of type " +
                                     Services::CSharpFullName(viewInterface) + " " +
                                     Services::CSharpFullName(implementation) + " because no id " +
                                     id.Value() + " was found and no default value was provided");
}

void ThrowTemplateWithoutId(const std::type_info& implementation, const Platform::Object& view) {
    // The engine's text of an object: its name and its type.
    const std::string text = view.GetName() + " (" + Services::CSharpFullName(typeid(view)) + ")";
    throw Platform::ArgumentException("Template of type " + Services::CSharpFullName(implementation) + " " +
                                      text + " has no id");
}

void ThrowTemplateWithoutComponent(const std::string& key, const std::type_info& implementation) {
    throw Platform::FormatException("The template \"" + key + "\" has no " +
                                    Platform::ShortTypeName(implementation) + " component.");
}

void MoveUnderKeepingWorldPosition(IView& view, std::shared_ptr<Services::Engine::IRectTransform> parent) {
    // True keeps the world position, so the local coordinates are recalculated for the new parent.
    // Only a default view comes this way; a template copy is parented by its own CreateCopy, which
    // keeps the local coordinates instead.
    view.RectTransform()->SetParent(std::move(parent), true);
}

}  // namespace Korvel::Views::Engine::Detail
