#include "data/model_type.h"

#include <cxxabi.h>

#include <cstdlib>

#include <vector>

namespace Korvel::Shared {

namespace {

std::string Demangle(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && text != nullptr ? std::string(text) : std::string(type.name());
    std::free(text);
    return result;
}

// "Korvel::Models::PCooldown::Model" → namespace "Korvel.Models", names {"PCooldown", "Model"}. A
// component that starts with an upper-case letter after the namespaces counts as a type.
void Split(const std::string& cppName, std::string& qualified, std::string& simple, std::string& library) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i < cppName.size(); ++i) {
        const char c = cppName[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < cppName.size() && cppName[i + 1] == ':') {
            parts.push_back(cppName.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    parts.push_back(cppName.substr(start));
    // Namespaces of the system are known; everything after them is a type, nested with "+".
    std::size_t typeStart = 0;
    while (typeStart + 1 < parts.size() &&
           (parts[typeStart] == "Korvel" || parts[typeStart] == "Models" || parts[typeStart] == "Shared" ||
            parts[typeStart] == "Services" || parts[typeStart] == "Engine" || parts[typeStart] == "Views" ||
            parts[typeStart] == "Game" || parts[typeStart] == "AppsFlyer")) {
        ++typeStart;
    }
    std::string ns;
    for (std::size_t i = 0; i < typeStart; ++i) {
        ns += (i == 0 ? "" : ".") + parts[i];
    }
    std::string nested;
    for (std::size_t i = typeStart; i < parts.size(); ++i) {
        nested += (i == typeStart ? "" : "+") + parts[i];
    }
    qualified = ns.empty() ? nested : ns + "." + nested;
    simple = parts.back();
    const std::size_t angle = simple.find('<');
    if (angle != std::string::npos) {
        simple = simple.substr(0, angle);
    }
    library = ns.empty() ? "mscorlib" : ns;
}

}  // namespace

void ModelTypeInfo::ResolveNames() const {
    if (resolved_) {
        return;
    }
    Split(Demangle(type_), qualifiedName_, simpleName_, library_);
    resolved_ = true;
}

const std::string& ModelTypeInfo::SimpleName() const {
    ResolveNames();
    return simpleName_;
}

const std::string& ModelTypeInfo::QualifiedName() const {
    ResolveNames();
    return qualifiedName_;
}

std::string ModelTypeInfo::AssemblyQualifiedName() const {
    ResolveNames();
    return qualifiedName_ + ", " + library_;
}

}  // namespace Korvel::Shared
