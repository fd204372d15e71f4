/*
 * Throws the container template's exceptions from ordinary functions, which keeps the exception
 * types and the type-name lookup out of the header.
 */
#include "views/dynamic_view_container.h"

#include "platform/runtime/exception.h"
#include "services/service_type.h"

namespace Korvel::Views::Engine::Detail {

void ThrowViewNotFound(const std::type_info& viewInterface, const Platform::String& id) {
    throw Platform::KeyNotFoundException("Unable to find " + Services::CSharpFullName(viewInterface) + " \"" +
                                         id.Value() + "\"");
}

// Get ends here for an unknown id, while Remove by id ends in ThrowViewNotFound, so callers catch
// different types.
void ThrowNoMatchingView() {
    throw Platform::InvalidOperationException("Sequence contains no matching element");
}

void ThrowWrongImplementation(const Platform::Object& view, const std::type_info& implementation) {
    throw Platform::InvalidCastException("Unable to cast object of type '" +
                                         Services::CSharpFullName(typeid(view)) + "' to type '" +
                                         Services::CSharpFullName(implementation) + "'.");
}

// Raised at the walk's next step, not by the change itself; a change after the last view still
// counts.
void ThrowListChanged() {
    throw Platform::InvalidOperationException(
        "Collection was modified; enumeration operation may not execute.");
}

void ThrowOwnerGone() {
    throw Platform::NullReferenceException("The view you want to access is null or has been destroyed.");
}

}  // namespace Korvel::Views::Engine::Detail
