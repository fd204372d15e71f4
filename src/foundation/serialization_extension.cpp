#include "foundation/serialization_extension.h"

namespace Korvel::Shared {

void KorvelSerializationBinder::BindToName(const Platform::TypeInfo& serializedType, std::string& assemblyName,
                                           std::string& typeName) const {
    typeName = serializedType.FullName();
    assemblyName = serializedType.Library();
    if (assemblyName.starts_with("System.Private.CoreLib")) {
        assemblyName = "mscorlib";
    }
}

const Platform::TypeInfo* KorvelSerializationBinder::BindToType(std::string_view assemblyName,
                                                                std::string_view typeName) const {
    std::string name(typeName);
    name += ", ";
    name += assemblyName;
    return Platform::TypeRegistry::Instance().Find(name);
}

const JsonSerializerSettings& SerializationExtension::JsonSettingWithTypes() {
    static const KorvelSerializationBinder binder;
    static const JsonSerializerSettings settings{true, true, true, &binder};
    return settings;
}

Platform::ObjectValue SerializationExtension::FromJsonWithType(std::string_view json) {
    return Platform::ReadJsonObject(json, Platform::TypeOf<Platform::ObjectValue>(),
                                    JsonSettingWithTypes().ReadOptions());
}

namespace SerializationDetail {

std::string CutToCharacters(const std::string& text, int characterLimit, bool& cut) {
    cut = false;
    std::size_t units = 0;
    std::size_t end = 0;
    std::size_t fits = 0;
    while (end < text.size()) {
        const auto lead = static_cast<unsigned char>(text[end]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, text.size() - end);
        units += lead >= 0xF0 ? 2 : 1;
        end += length;
        if (characterLimit >= 0 && units <= static_cast<std::size_t>(characterLimit)) {
            fits = end;
        }
    }
    if (characterLimit >= 0 && units <= static_cast<std::size_t>(characterLimit)) {
        return text;
    }
    if (characterLimit < 0) {
        throw Platform::ArgumentOutOfRangeException("length", std::to_string(characterLimit),
                                                    "Length cannot be less than zero.");
    }
    cut = true;
    return text.substr(0, fits);
}

}  // namespace SerializationDetail

}  // namespace Korvel::Shared
