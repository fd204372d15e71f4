/*
 * Answers drop-down queries by walking the type registry and turning what it finds into lists of
 * text. The helpers in the unnamed namespace pick types by base type and library, and the public
 * functions combine them, mostly inside Guarded, which turns a failure into an empty list. The two
 * libraries searched are not named here but read from the types ResourceModel and QmResourceModel.
 * The interface definitions at the top feed the view part of the lists, because
 * AppendViewInterfaces finds view interfaces through their link to IView.
 */
#include "devtools/inspector_extensions.h"

#include <algorithm>

#include "data/model.h"
#include "data/store_models.h"
#include "foundation/shared_extensions_types.h"
#include "platform/engine/object.h"
#include "progression/player_models.h"

namespace Names = Korvel::Views::Engine::ViewInterfaceNames;

KORVEL_DEFINE_INTERFACE(Names::IView, "Korvel.Views.IView", "Korvel.Views.Engine") {}
KORVEL_DEFINE_INTERFACE(Names::IDebugWindow, "Korvel.Views.Engine.IDebugWindow", "Korvel.Views.Engine") {
    // Without this link TypesAssignableTo(IView) would not return the interface, and
    // AppendViewInterfaces would leave it out.
    type.Implements<Names::IView>();
}
KORVEL_DEFINE_INTERFACE(Names::IDebugDataFrame, "Korvel.Views.Engine.IDebugDataFrame", "Korvel.Views.Engine") {
    type.Implements<Names::IView>();
}

namespace Korvel::Views::Engine::InspectorExtensions {

namespace {

using Platform::TypeInfo;

// Each caller builds its list in a local inside `build`, so an exception halfway drops the partial
// list and the caller gets an empty one. Exceptions not derived from std::exception still pass
// through.
template <typename F>
Strings Guarded(F&& build) {
    try {
        return build();
    } catch (const std::exception&) {
        return Strings::Empty();
    }
}

// Interfaces are dropped here because AppendViewInterfaces lists them separately. The registry's
// order is kept.
std::vector<const TypeInfo*> InLibrary(const TypeInfo& base, const std::string& library) {
    std::vector<const TypeInfo*> types;
    for (const TypeInfo* type : Platform::TypeRegistry::Instance().TypesAssignableTo(base)) {
        if (type->Library() == library && type->Kind() != Platform::TypeKind::Interface) {
            types.push_back(type);
        }
    }
    return types;
}

void AppendNames(Strings& names, const std::vector<const TypeInfo*>& types) {
    for (const TypeInfo* type : types) {
        names.push_back(Platform::String(type->Name()));
    }
}

void AppendViewInterfaces(Strings& names) {
    for (const TypeInfo* type : Platform::TypeRegistry::Instance().TypesAssignableTo(Platform::TypeOf<Names::IView>())) {
        if (type->Library() == ViewLibrary() && type->Kind() == Platform::TypeKind::Interface) {
            names.push_back(Platform::String(type->Name()));
        }
    }
}

}  // namespace

const std::string& ModelLibrary() {
    return Platform::TypeOf<Models::ResourceModel>().Library();
}

const std::string& ViewLibrary() {
    return Platform::TypeOf<Models::QmResourceModel>().Library();
}

// One non-blank character is enough: "  a" passes, while " \t" and "" fail, since any_of over an
// empty range is false. The lambda takes unsigned char because std::isspace is undefined for
// negative values, which bytes above 127 can be where char is signed.
bool ValidateString(const Platform::String& text) {
    if (text.IsNull()) {
        return false;
    }
    return std::any_of(text.Value().begin(), text.Value().end(),
                       [](unsigned char c) { return !std::isspace(c); });
}

Strings GetAllConstants(const TypeInfo& type) {
    return Guarded([&] { return Shared::SharedTypeExtensions::GetAllConstants(type); });
}

Strings GetAllModelsAsStrings(bool includeAllLibraries) {
    return Guarded([&] {
        std::vector<const TypeInfo*> types;
        if (includeAllLibraries) {
            for (const TypeInfo* type :
                 Platform::TypeRegistry::Instance().TypesAssignableTo(Platform::TypeOf<Shared::IModel>())) {
                if (type->Kind() != Platform::TypeKind::Interface) {
                    types.push_back(type);
                }
            }
        } else {
            types = InLibrary(Platform::TypeOf<Shared::IModel>(), ModelLibrary());
            const auto views = InLibrary(Platform::TypeOf<Shared::IModel>(), ViewLibrary());
            types.insert(types.end(), views.begin(), views.end());
        }
        std::vector<std::string> names;
        for (const TypeInfo* type : types) {
            names.push_back(type->TypeName());
        }
        // Both libraries' names are sorted together by byte value, so upper case comes before
        // lower case and the order in which the libraries were gathered does not show in the
        // result.
        std::sort(names.begin(), names.end());
        Strings result = Strings::Empty();
        for (auto& name : names) {
            result.push_back(Platform::String(std::move(name)));
        }
        return result;
    });
}

Strings GetModelAndViewTypesAsStrings() {
    return Guarded([] {
        Strings names = Strings::Empty();
        AppendNames(names, InLibrary(Platform::TypeOf<Shared::IIdentifiable>(), ModelLibrary()));
        AppendNames(names, InLibrary(Platform::TypeOf<Shared::IIdentifiable>(), ViewLibrary()));
        AppendViewInterfaces(names);
        return names;
    });
}

// The flag chooses between two halves of GetModelAndViewTypesAsStrings: true gives the
// identifiable types of both libraries, false gives the view interfaces. No constants are read in
// either case.
Strings GetAllTypesAsStrings(bool useConstants) {
    return Guarded([&] {
        Strings names = Strings::Empty();
        if (useConstants) {
            AppendNames(names, InLibrary(Platform::TypeOf<Shared::IIdentifiable>(), ModelLibrary()));
            AppendNames(names, InLibrary(Platform::TypeOf<Shared::IIdentifiable>(), ViewLibrary()));
        } else {
            AppendViewInterfaces(names);
        }
        return names;
    });
}

Strings GetAllTypesDerivedFromTypeAsStrings(const TypeInfo& type, bool includeAbstracts) {
    return Guarded([&] {
        Strings names = Strings::Empty();
        for (const TypeInfo* derived : Shared::SharedExtensions::GetAllTypesWhichDerive(type)) {
            // A type the registry cannot create counts as abstract too, even when it is not an
            // interface.
            const bool isAbstract = derived->Kind() == Platform::TypeKind::Interface || !derived->CanCreate();
            if (includeAbstracts || !isAbstract) {
                names.push_back(Platform::String(derived->Name()));
            }
        }
        return names;
    });
}

// Does not use Guarded because its failure result differs: one empty text rather than an empty
// list. Either way the last entry is empty, so callers can count on a blank choice. One null
// factory discards the names already gathered.
Strings GetControllerFactoryTypesAsString(const std::vector<std::shared_ptr<IMenuControllerFactory>>& factories) {
    try {
        Strings names = Strings::Empty();
        for (const auto& factory : factories) {
            if (!factory) {
                throw Platform::NullReferenceException("A menu controller factory is missing");
            }
            names.push_back(Platform::String(Platform::ShortTypeName(factory->GetControllerType())));
        }
        names.push_back(Platform::String(""));
        return names;
    } catch (const std::exception&) {
        return Strings({Platform::String("")});
    }
}

// For "Foo" the lookup tries "Korvel.Models.Foo, " plus the model library's name, then the same
// with the view library's. The first type found decides the answer: if it has no constants, or
// reading them fails inside GetAllConstants, the view library is not tried.
Strings GetAllConstantsWithString(const Platform::String& typeName) {
    return Guarded([&] {
        if (typeName.IsNull()) {
            return Strings::Empty();
        }
        const std::string fullName = "Korvel.Models." + typeName.Value();
        for (const std::string* library : {&ModelLibrary(), &ViewLibrary()}) {
            if (const TypeInfo* type = Platform::TypeRegistry::Instance().Find(fullName + ", " + *library)) {
                return GetAllConstants(*type);
            }
        }
        return Strings::Empty();
    });
}

}  // namespace Korvel::Views::Engine::InspectorExtensions
