/*
 * Turns a C++ type_info into a dotted name by demangling it and replacing each "::" with a dot.
 * The simple name is then cut from the full one.
 */
#include "services/service_type.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Korvel::Services {

std::string CSharpFullName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // A failed demangling falls back to the raw type.name().
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::string result;
    result.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            result += '.';
            ++i;
        } else {
            result += name[i];
        }
    }
    return result;
}

std::string CSharpSimpleName(const std::type_info& type) {
    const std::string full = CSharpFullName(type);
    // Dots inside brackets belong to arguments, so only depth 0 counts: "A.B<C.D>" gives "B<C.D>".
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '<' || full[i] == '(') {
            ++depth;
        } else if (full[i] == '>' || full[i] == ')') {
            --depth;
        } else if (full[i] == '.' && depth == 0) {
            start = i + 1;
        }
    }
    return full.substr(start);
}

}  // namespace Korvel::Services
