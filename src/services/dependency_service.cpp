#include "services/dependency_service.h"

#include <algorithm>

#include "platform/runtime/exception.h"

namespace Korvel::Services {

namespace {

// Takes a type off the list of creations under way however its creation ends, so that a factory
// that threw leaves no false cycle behind.
class ResolvingGuard {
public:
    ResolvingGuard(std::vector<const ServiceType*>& list, const ServiceType& type)
        : list_(list), type_(&type) {
        list_.push_back(type_);
    }
    ~ResolvingGuard() {
        auto it = std::find_if(list_.begin(), list_.end(),
                               [this](const ServiceType* entry) { return entry->Index == type_->Index; });
        if (it != list_.end()) {
            list_.erase(it);
        }
    }
    ResolvingGuard(const ResolvingGuard&) = delete;
    ResolvingGuard& operator=(const ResolvingGuard&) = delete;

private:
    std::vector<const ServiceType*>& list_;
    const ServiceType* type_;
};

}  // namespace

DependencyService::DependencyService(const DependencyList* dependencies,
                                     std::vector<AutomaticResolver> automaticResolvers)
    : AutomaticResolvers(std::move(automaticResolvers)) {
    if (dependencies == nullptr) {
        throw Platform::ArgumentNullException("dependencies");
    }
    for (const auto& entry : *dependencies) {
        if (!entry) {
            throw Platform::NullReferenceException();
        }
        const std::type_index key = entry->Type().Index;
        if (RegisteredDependencies.contains(key) || SingletonInstances.contains(key)) {
            throw Platform::DuplicateNameException(entry->Type().Name +
                                                   " already exists as a registered dependency");
        }
        RegisteredDependencies.emplace(key, entry);
        if (!entry->IsLazy()) {
            NonLazyDependencies.push_back(entry);
        }
    }
    for (const auto& entry : NonLazyDependencies) {
        GetOrCreate(*entry);
    }
}

std::shared_ptr<void> DependencyService::GetOrCreate(const IDependencyInfo& entry) {
    const std::type_index key = entry.Type().Index;
    auto found = SingletonInstances.find(key);
    if (found != SingletonInstances.end()) {
        return found->second;
    }
    std::shared_ptr<void> instance = Create(entry);
    return SingletonInstances.emplace(key, std::move(instance)).first->second;
}

std::shared_ptr<void> DependencyService::Create(const IDependencyInfo& entry) {
    const ServiceType& type = entry.Type();
    const bool underWay =
        std::any_of(CurrentlyResolvingTypes.begin(), CurrentlyResolvingTypes.end(),
                    [&type](const ServiceType* entry) { return entry->Index == type.Index; });
    if (underWay) {
        throw Platform::StackOverflowException("Detected circular dependency with type " + type.FullName +
                                               " calling the same Resolve method");
    }
    ResolvingGuard guard(CurrentlyResolvingTypes, type);
    std::shared_ptr<void> instance = entry.Factory()(*this);
    if (!instance) {
        throw Platform::NullReferenceException("Created " + type.FullName + " instance was null");
    }
    return instance;
}

std::shared_ptr<void> DependencyService::Resolve(const ServiceType& type) {
    auto registered = RegisteredDependencies.find(type.Index);
    if (registered == RegisteredDependencies.end()) {
        for (const auto& resolver : AutomaticResolvers) {
            std::shared_ptr<const IDependencyInfo> answer = resolver(*this, type);
            if (!answer) {
                continue;
            }
            if (!RegisteredDependencies.emplace(answer->Type().Index, answer).second) {
                throw Platform::ArgumentException("An item with the same key has already been added. Key: " +
                                                  answer->Type().FullName);
            }
            auto stored = RegisteredDependencies.find(type.Index);
            if (stored == RegisteredDependencies.end()) {
                throw Platform::KeyNotFoundException("The given key '" + type.FullName +
                                                     "' was not present in the dictionary.");
            }
            return GetOrCreate(*stored->second);
        }
        if (type.IsAbstract) {
            throw Platform::ArgumentException("Failed to resolve type " + type.Name);
        }
        registered = RegisteredDependencies.emplace(type.Index, MakeConstructorRegistration(type)).first;
    }
    // Held by value: a factory may replace the registration while it runs.
    std::shared_ptr<const IDependencyInfo> entry = registered->second;
    return GetOrCreate(*entry);
}

std::shared_ptr<const IDependencyInfo> DependencyService::MakeConstructorRegistration(
    const ServiceType& type) {
    if (type.Constructors.empty()) {
        throw Platform::InvalidOperationException(
            "Failed to auto-resolve " + type.Name +
            ": it has no public constructor known to the container; register it, or declare its constructors "
            "with KORVEL_CONSTRUCTORS in its class");
    }
    // The most parameters wins; of equal counts, the later one.
    const ConstructorInfo* chosen = &type.Constructors.front();
    for (const ConstructorInfo& candidate : type.Constructors) {
        if (candidate.Parameters.size() >= chosen->Parameters.size()) {
            chosen = &candidate;
        }
    }
    const std::string name = type.Name;
    auto invoke = chosen->Invoke;
    return std::make_shared<DependencyInfo<>>(
        &type,
        [name, invoke](IDependencyService& container) -> std::shared_ptr<void> {
            try {
                return invoke(container);
            } catch (...) {
                throw Platform::ArgumentException("Failed to auto-resolve " + name,
                                                  Platform::CaptureCurrentException());
            }
        },
        true);
}

void DependencyService::RegisterDependency(std::shared_ptr<const IDependencyInfo> dependencyInfo) {
    if (!dependencyInfo) {
        throw Platform::NullReferenceException();
    }
    const std::type_index key = dependencyInfo->Type().Index;
    RegisteredDependencies.insert_or_assign(key, std::move(dependencyInfo));
}

}  // namespace Korvel::Services
