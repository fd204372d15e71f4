#include "services/backend_utility.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/runtime/exception.h"
#include "services/service_type.h"

namespace Korvel::Shared {

namespace {

struct Registration {
    std::vector<BackendUtility::BaseLink> Bases;
    std::vector<MethodInfo> Methods;
};

std::unordered_map<std::type_index, Registration>& Registrations() {
    static std::unordered_map<std::type_index, Registration> registrations;
    return registrations;
}

// Process-wide and only growing; empty answers are not kept, so the search repeats for them.
std::unordered_map<std::string, std::vector<BackendMethod>>& MethodCache() {
    static std::unordered_map<std::string, std::vector<BackendMethod>> cache;
    return cache;
}

// The public direct bases of a class, from the compiler's run-time type information (the Itanium
// C++ ABI of g++): how a subclass nobody declared still finds the operations of its bases.
std::vector<const std::type_info*> RuntimeBases(const std::type_info& type) {
    std::vector<const std::type_info*> bases;
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type)) {
        bases.push_back(single->__base_type);
    } else if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        for (unsigned int i = 0; i < multiple->__base_count; ++i) {
            const abi::__base_class_type_info& base = multiple->__base_info[i];
            if ((base.__offset_flags & abi::__base_class_type_info::__public_mask) != 0) {
                bases.push_back(base.__base_type);
            }
        }
    }
    return bases;
}

// Own operations first, then those of each base in order, as reflection lists them. An undeclared
// class contributes none of its own and is searched through its run-time bases.
void CollectMethods(const std::type_info& type, std::vector<const MethodInfo*>& out) {
    auto found = Registrations().find(std::type_index(type));
    if (found == Registrations().end()) {
        for (const std::type_info* base : RuntimeBases(type)) {
            CollectMethods(*base, out);
        }
        return;
    }
    for (const MethodInfo& method : found->second.Methods) {
        out.push_back(&method);
    }
    for (const auto& base : found->second.Bases) {
        CollectMethods(*base.Type, out);
    }
}

int ParseComponent(const std::string& text) {
    if (text.empty()) {
        throw Platform::FormatException("Input string was not in a correct format.");
    }
    std::size_t start = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        start = 1;
    }
    if (start == text.size()) {
        throw Platform::FormatException("Input string was not in a correct format.");
    }
    long long value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            throw Platform::FormatException("Input string was not in a correct format.");
        }
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int>::max()) {
            throw Platform::OverflowException("Value was either too large or too small for an Int32.");
        }
    }
    if (negative && value != 0) {
        throw Platform::ArgumentOutOfRangeException(
            "version", {}, "Version's parameters must be greater than or equal to zero.");
    }
    return static_cast<int>(value);
}

}  // namespace

GameVersion GameVersion::Parse(const Platform::String& text) {
    if (text.IsNull()) {
        throw Platform::ArgumentNullException("input");
    }
    std::vector<std::string> parts;
    std::string current;
    for (char c : text.Value()) {
        if (c == '.') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    if (parts.size() < 2 || parts.size() > 4) {
        throw Platform::ArgumentException(
            "Version string portion was too short or too long.\nParameter name: input");
    }
    GameVersion version;
    version.Major = ParseComponent(parts[0]);
    version.Minor = ParseComponent(parts[1]);
    if (parts.size() > 2) {
        version.Build = ParseComponent(parts[2]);
    }
    if (parts.size() > 3) {
        version.Revision = ParseComponent(parts[3]);
    }
    return version;
}

std::string GameVersion::ToString() const {
    std::string text = std::to_string(Major) + "." + std::to_string(Minor);
    if (Build >= 0) {
        text += "." + std::to_string(Build);
        if (Revision >= 0) {
            text += "." + std::to_string(Revision);
        }
    }
    return text;
}

void BackendUtility::RegisterMethods(const std::type_info& type, std::vector<BaseLink> bases,
                                     std::vector<MethodInfo> methods) {
    Registrations()[std::type_index(type)] = Registration{std::move(bases), std::move(methods)};
    MethodCache().clear();
}

void* BackendUtility::Upcast(void* instance, const std::type_info& from, const std::type_info& to) {
    if (instance == nullptr) {
        return nullptr;
    }
    if (from == to) {
        return instance;
    }
    auto found = Registrations().find(std::type_index(from));
    if (found == Registrations().end()) {
        return nullptr;
    }
    for (const BaseLink& base : found->second.Bases) {
        if (void* adjusted = Upcast(base.Upcast(instance), *base.Type, to)) {
            return adjusted;
        }
    }
    return nullptr;
}

void* ServiceInstance::Upcast(const std::type_info& target) const {
    if (type_ == nullptr) {
        return nullptr;
    }
    return BackendUtility::Upcast(pointer_, *type_, target);
}

std::string BackendUtility::CreateCacheId(const std::type_info& type, const std::string& methodName) {
    return Services::CSharpFullName(type) + "." + methodName;
}

bool BackendUtility::MatchesName(const std::string& operationName, const std::string& methodName) {
    if (operationName == methodName) {
        return true;
    }
    const std::string versioned = methodName + "_V";
    if (operationName.size() <= versioned.size() ||
        operationName.compare(0, versioned.size(), versioned) != 0) {
        return false;
    }
    return std::all_of(operationName.begin() + static_cast<std::ptrdiff_t>(versioned.size()),
                       operationName.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

const std::vector<BackendMethod>& BackendUtility::GetVersionedMethodsOrEmpty(const std::type_info& type,
                                                                             const std::string& methodName) {
    const std::string id = CreateCacheId(type, methodName);
    auto cached = MethodCache().find(id);
    if (cached != MethodCache().end()) {
        return cached->second;
    }
    std::vector<const MethodInfo*> methods;
    CollectMethods(type, methods);
    std::vector<BackendMethod> found;
    for (const MethodInfo* method : methods) {
        if (!MatchesName(method->Name, methodName) || !method->ReturnsTask) {
            continue;
        }
        auto marker = std::dynamic_pointer_cast<const MinimumGameVersionAttribute>(method->Marker);
        if (!marker) {
            continue;
        }
        found.emplace_back(marker, methodName, method);
    }
    std::stable_sort(found.begin(), found.end(), [](const BackendMethod& a, const BackendMethod& b) {
        return a.MinimumGameVersion().Version > b.MinimumGameVersion().Version;
    });
    static const std::vector<BackendMethod> empty;
    if (found.empty()) {
        return empty;
    }
    return MethodCache().emplace(id, std::move(found)).first->second;
}

std::optional<BackendMethod> BackendUtility::GetBackendMethodOrDefault(
    const std::type_info& type, const Platform::String& methodName,
    const Platform::String& requestedGameVersion) {
    const GameVersion requested = GameVersion::Parse(requestedGameVersion);
    for (const BackendMethod& method : GetVersionedMethodsOrEmpty(type, methodName.Value())) {
        if (method.MinimumGameVersion().Version <= requested) {
            return method;
        }
    }
    return std::nullopt;
}

Option<const MethodInfo*> BackendUtility::GetVersionedMethodOrDefault(
    const std::type_info& type, const Platform::String& methodName,
    const Platform::String& requestedGameVersion) {
    auto chosen = GetBackendMethodOrDefault(type, methodName, requestedGameVersion);
    return chosen ? Option<const MethodInfo*>(&chosen->Method()) : Option<const MethodInfo*>();
}

const MethodInfo& BackendUtility::GetVersionedMethod(const std::type_info& type,
                                                     const Platform::String& methodName,
                                                     const Platform::String& requestedGameVersion) {
    auto chosen = GetBackendMethodOrDefault(type, methodName, requestedGameVersion);
    if (!chosen) {
        throw Platform::ArgumentException("Unable to find supported method " + methodName.Value() +
                                          " for version " + requestedGameVersion.Value());
    }
    return chosen->Method();
}

bool BackendUtility::IsVersionedMethod(const std::type_info& type, const Platform::String& methodName,
                                       const Platform::String& gameVersion) {
    return GetBackendMethodOrDefault(type, methodName, gameVersion).has_value();
}

bool BackendUtility::IsServerOnlyMethod(const std::type_info& type, const Platform::String& methodName,
                                        const Platform::String& gameVersion) {
    auto chosen = GetBackendMethodOrDefault(type, methodName, gameVersion);
    if (!chosen) {
        return false;
    }
    return dynamic_cast<const APITarget::AllTargets*>(&chosen->MinimumGameVersion()) == nullptr;
}

namespace {

constexpr std::size_t MaxLoggedParameterLength = 256;
// However many parameters a request brings, the error text stays this size.
constexpr std::size_t MaxLoggedParametersLength = 4096;

std::string Bounded(const std::string& text) {
    return text.size() <= MaxLoggedParameterLength ? text : text.substr(0, MaxLoggedParameterLength) + "...";
}

std::string BoundedParameters(const std::vector<std::string>& parametersJson) {
    std::string given;
    for (std::size_t i = 0; i < parametersJson.size(); ++i) {
        std::string next = (i == 0 ? "" : "\n") + Bounded(parametersJson[i]);
        if (given.size() + next.size() > MaxLoggedParametersLength) {
            given += "\n... (" + std::to_string(parametersJson.size() - i) + " more)";
            break;
        }
        given += next;
    }
    return given;
}

}  // namespace

Platform::Task<std::string> BackendUtility::InvokeHelper(ServiceInstance instance, const MethodInfo& method,
                                                         std::vector<std::string> parametersJson,
                                                         Platform::CancellationToken ct) {
    // Copied: the caller's description may go while the operation runs.
    MethodInfo described = method;
    Platform::ExceptionPtr failure;
    try {
        // Only operations marked to run on the backend are ever invoked.
        if (!described.Invoke ||
            std::dynamic_pointer_cast<const MinimumGameVersionAttribute>(described.Marker) == nullptr) {
            throw Platform::InvalidOperationException("Method " + described.Name +
                                                      " does not run on the backend");
        }
        if (parametersJson.size() != described.Parameters.size()) {
            throw Platform::ArgumentException("Parameter count mismatch.");
        }
        co_return co_await described.Invoke(instance, parametersJson, ct);
    } catch (...) {
        failure = Platform::CaptureCurrentException();
    }
    std::string accepting;
    for (std::size_t i = 0; i < described.Parameters.size(); ++i) {
        accepting += (i == 0 ? "" : "\n") + std::string("Type: ") + described.Parameters[i].TypeName +
                     " - Name: " + described.Parameters[i].Name;
    }
    const std::string given = BoundedParameters(parametersJson);
    throw Platform::GeneralException("Unable to invoke method: " + described.Name +
                                         ".. accepting parameters " + accepting + "\nwith parameters " +
                                         given + "\nException: " + failure->ToString(),
                                     failure);
}

}  // namespace Korvel::Shared
