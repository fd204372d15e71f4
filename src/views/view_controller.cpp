/*
 * Turns type infos into the short and full type names used in controller messages and lookups.
 */
#include "views/view_controller.h"

#include "services/service_type.h"

namespace Korvel::Views::Detail {

std::string ShortName(const std::type_info& type) {
    return Platform::ShortTypeName(type);
}

std::string FullName(const std::type_info& type) {
    return Services::CSharpFullName(type);
}

}  // namespace Korvel::Views::Detail
