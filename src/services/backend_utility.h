#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "foundation/option.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"

namespace Korvel::Shared {

// A four-part version as .NET compares it: an undefined component (-1) is lower than any defined
// one, so 0.1 < 0.1.0 < 0.1.0.0.
struct GameVersion {
    int Major = 0;
    int Minor = 0;
    int Build = -1;
    int Revision = -1;

    // Two to four non-negative numbers separated by dots; FormatException, ArgumentException or
    // ArgumentOutOfRangeException otherwise.
    static GameVersion Parse(const Platform::String& text);
    std::string ToString() const;
    auto operator<=>(const GameVersion&) const = default;
};

// What a backend operation's markers say; the root of the markers below.
class ApiMarker {
public:
    virtual ~ApiMarker() = default;
};

// The operation serves game versions from Version on.
class MinimumGameVersionAttribute : public ApiMarker {
public:
    MinimumGameVersionAttribute(int major, int minor, int patch) : Version{major, minor, patch, -1} {}
    explicit MinimumGameVersionAttribute(GameVersion version) : Version(version) {}
    GameVersion Version;
};

namespace Release {
// The first released version, 0.1.0.
class Alpha : public MinimumGameVersionAttribute {
public:
    static constexpr GameVersion FixedVersion{0, 1, 0, -1};
    Alpha() : MinimumGameVersionAttribute(FixedVersion) {}
};
}  // namespace Release

namespace APITarget {
// Runs on the backend only.
class ServerOnly : public MinimumGameVersionAttribute {
public:
    ServerOnly(int major, int minor, int patch) : MinimumGameVersionAttribute(major, minor, patch) {}
    // The version of a named version type (a marker type made by its default constructor).
    template <typename TNamed>
    requires std::is_base_of_v<MinimumGameVersionAttribute, TNamed> && std::is_default_constructible_v<TNamed>
    explicit ServerOnly(TNamed named) : MinimumGameVersionAttribute(named.Version) {}
};
// Runs in the app and on the backend.
class AllTargets : public ServerOnly {
public:
    using ServerOnly::ServerOnly;
};
// Runs in the app only; carries no version.
class ClientOnly : public ApiMarker {};
}  // namespace APITarget

// An instance handed to the backend dispatch, with the type it was handed as. An operation runs
// on it only as its own class: the instance's type, or a type whose declared bases lead there.
class ServiceInstance {
public:
    ServiceInstance() = default;
    template <typename T>
    static ServiceInstance Of(T& instance) {
        return ServiceInstance(static_cast<void*>(std::addressof(instance)), typeid(T));
    }
    // Null when the instance is empty or not a C.
    template <typename C>
    C* As() const {
        return static_cast<C*>(Upcast(typeid(C)));
    }
    const std::type_info* Type() const { return type_; }

private:
    ServiceInstance(void* pointer, const std::type_info& type) : pointer_(pointer), type_(&type) {}
    void* Upcast(const std::type_info& target) const;

    void* pointer_ = nullptr;
    const std::type_info* type_ = nullptr;
};

// One public operation of a service class as the backend dispatch sees it.
struct MethodInfo {
    struct Parameter {
        std::string TypeName;
        std::string Name;
    };
    std::string Name;
    std::shared_ptr<const ApiMarker> Marker;
    bool ReturnsTask = true;
    std::vector<Parameter> Parameters;
    // Runs the operation on an instance of its class with arguments read from JSON with type names
    // (each only as a registered type assignable to its parameter) and answers its result as JSON
    // with type names; an instance of another class faults it with an InvalidCastException. Empty
    // for operations the backend does not run.
    std::function<Platform::Task<std::string>(ServiceInstance instance,
                                              const std::vector<std::string>& parametersJson,
                                              Platform::CancellationToken ct)>
        Invoke;
};

// One versioned operation found for a name.
class BackendMethod {
public:
    BackendMethod(std::shared_ptr<const MinimumGameVersionAttribute> minimumGameVersion, std::string name,
                  const MethodInfo* method)
        : minimumGameVersion_(std::move(minimumGameVersion)), name_(std::move(name)), method_(method) {}
    const MinimumGameVersionAttribute& MinimumGameVersion() const { return *minimumGameVersion_; }
    // The name that was searched for.
    const std::string& Name() const { return name_; }
    const MethodInfo& Method() const { return *method_; }

private:
    std::shared_ptr<const MinimumGameVersionAttribute> minimumGameVersion_;
    std::string name_;
    const MethodInfo* method_;
};

// Reads the API-target markers of service operations: the server-only test of the app and the
// version choice of the backend host.
class BackendUtility {
public:
    // A declared base of a registered class, with the pointer adjustment from the class to it.
    struct BaseLink {
        const std::type_info* Type;
        void* (*Upcast)(void*);
    };

    // Declares the public operations of a class in declaration order, and the classes whose
    // operations it inherits (their operations follow its own). A class that is not declared
    // inherits those of its bases as its run-time type information lists them.
    template <typename TService, typename... TBases>
    static void RegisterMethods(std::vector<MethodInfo> methods) {
        static_assert((std::is_base_of_v<TBases, TService> && ...), "each declared base is a base class");
        RegisterMethods(typeid(TService),
                        {BaseLink{&typeid(TBases),
                                  [](void* instance) -> void* {
                                      return static_cast<TBases*>(static_cast<TService*>(instance));
                                  }}...},
                        std::move(methods));
    }
    static void RegisterMethods(const std::type_info& type, std::vector<BaseLink> bases,
                                std::vector<MethodInfo> methods);
    // The instance adjusted from `from` to `to` along declared bases; null when there is no path.
    static void* Upcast(void* instance, const std::type_info& from, const std::type_info& to);

    // The operation for the requested game version; ArgumentException when none fits.
    static const MethodInfo& GetVersionedMethod(const std::type_info& type,
                                                const Platform::String& methodName,
                                                const Platform::String& requestedGameVersion);
    static Option<const MethodInfo*> GetVersionedMethodOrDefault(
        const std::type_info& type, const Platform::String& methodName,
        const Platform::String& requestedGameVersion);
    static std::optional<BackendMethod> GetBackendMethodOrDefault(
        const std::type_info& type, const Platform::String& methodName,
        const Platform::String& requestedGameVersion);
    static bool IsVersionedMethod(const std::type_info& type, const Platform::String& methodName,
                                  const Platform::String& gameVersion);
    // True when the operation chosen for the version is not marked AllTargets.
    static bool IsServerOnlyMethod(const std::type_info& type, const Platform::String& methodName,
                                   const Platform::String& gameVersion);
    // Runs the operation with its parameters read from JSON; any failure becomes one general error
    // "Unable to invoke method: ...".
    static Platform::Task<std::string> InvokeHelper(ServiceInstance instance, const MethodInfo& method,
                                                    std::vector<std::string> parametersJson,
                                                    Platform::CancellationToken ct);

    // The versioned operations of a name, highest version first.
    static const std::vector<BackendMethod>& GetVersionedMethodsOrEmpty(const std::type_info& type,
                                                                        const std::string& methodName);
    static std::string CreateCacheId(const std::type_info& type, const std::string& methodName);
    // Exact name, or the name followed by "_V" and digits: never a mere prefix.
    static bool MatchesName(const std::string& operationName, const std::string& methodName);
};

}  // namespace Korvel::Shared
