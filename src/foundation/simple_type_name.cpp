#include "foundation/simple_type_name.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

namespace Korvel::Shared::Detail {

namespace {

struct BuiltIn {
    const std::type_info& type;
    const char* name;
};

std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace

std::string SimpleTypeName(const std::type_info& type) {
    static const BuiltIn builtIns[] = {
        {typeid(bool), "Boolean"},    {typeid(char), "Char"},          {typeid(char16_t), "Char"},
        {typeid(int8_t), "SByte"},    {typeid(uint8_t), "Byte"},       {typeid(int16_t), "Int16"},
        {typeid(uint16_t), "UInt16"}, {typeid(int32_t), "Int32"},      {typeid(uint32_t), "UInt32"},
        {typeid(int64_t), "Int64"},   {typeid(uint64_t), "UInt64"},    {typeid(float), "Single"},
        {typeid(double), "Double"},   {typeid(std::string), "String"},
    };
    for (const BuiltIn& builtIn : builtIns) {
        if (builtIn.type == type) {
            return builtIn.name;
        }
    }

    const std::string full = Demangle(type.name());
    const size_t templateStart = full.find('<');
    const std::string_view head = std::string_view(full).substr(0, templateStart);
    const size_t lastScope = head.rfind("::");
    std::string name(lastScope == std::string_view::npos ? head : head.substr(lastScope + 2));
    if (templateStart != std::string::npos) {
        int depth = 0;
        int arguments = 1;
        for (size_t i = templateStart; i < full.size(); ++i) {
            const char c = full[i];
            if (c == '<' || c == '(' || c == '[')
                ++depth;
            else if (c == '>' || c == ')' || c == ']') {
                if (--depth == 0)
                    break;
            } else if (c == ',' && depth == 1)
                ++arguments;
        }
        name += "`" + std::to_string(arguments);
    }
    return name;
}

}  // namespace Korvel::Shared::Detail
