#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/type_registry.h"
#include "views/menu_controller.h"

// The view interfaces as the registry names them (the interfaces themselves are abstract classes,
// which the registry cannot describe): IView and the developer tools' own view interfaces.
namespace Korvel::Views::Engine::ViewInterfaceNames {
struct IView {};
struct IDebugWindow {};
struct IDebugDataFrame {};
}  // namespace Korvel::Views::Engine::ViewInterfaceNames

KORVEL_DECLARE_TYPE(Korvel::Views::Engine::ViewInterfaceNames::IView);
KORVEL_DECLARE_TYPE(Korvel::Views::Engine::ViewInterfaceNames::IDebugWindow);
KORVEL_DECLARE_TYPE(Korvel::Views::Engine::ViewInterfaceNames::IDebugDataFrame);

// The lists an editor's drop-downs offer for record ids, view ids and constants, over the type
// registry. Every list operation answers an empty list when anything fails.
namespace Korvel::Views::Engine::InspectorExtensions {

using Strings = Platform::List<Platform::String>;

// False for a missing, empty or all-blank text.
bool ValidateString(const Platform::String& text);

Strings GetAllConstants(const Platform::TypeInfo& type);
template <typename T>
Strings GetAllConstants() {
    return GetAllConstants(Platform::TypeOf<T>());
}

// "Full name, Library" of every record type, sorted; from every library, or from the framework's
// model library and then the view library.
Strings GetAllModelsAsStrings(bool includeAllLibraries);
// Identifiable types of the model library, then of the view library, then the view interfaces.
Strings GetModelAndViewTypesAsStrings();
Strings GetAllTypesAsStrings(bool useConstants);
Strings GetAllTypesDerivedFromTypeAsStrings(const Platform::TypeInfo& type, bool includeAbstracts);
// Each factory's controller type name, then one empty text.
Strings GetControllerFactoryTypesAsString(const std::vector<std::shared_ptr<IMenuControllerFactory>>& factories);
// The constants of "Korvel.Models." + typeName from the model library, else the view library.
Strings GetAllConstantsWithString(const Platform::String& typeName);

template <typename T>
Strings ListContentAsStrings(const std::vector<T>& items) {
    try {
        Strings texts = Strings::Empty();
        for (const auto& item : items) {
            texts.push_back(Platform::String(Platform::Format("{0}", item)));
        }
        return texts;
    } catch (const std::exception&) {
        return Strings::Empty();
    }
}

// The run-time type of each element; a missing element makes the list empty.
template <typename T>
Strings ListTypeNamesAsStrings(const std::vector<std::shared_ptr<T>>& items) {
    Strings texts = Strings::Empty();
    for (const auto& item : items) {
        if (!item) {
            return Strings::Empty();
        }
        texts.push_back(Platform::String(Platform::ShortTypeName(typeid(*item))));
    }
    return texts;
}

// The libraries searched by name: the one of ResourceModel and the one of QmResourceModel.
const std::string& ModelLibrary();
const std::string& ViewLibrary();

}  // namespace Korvel::Views::Engine::InspectorExtensions
