#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/runtime/exception.h"
#include "services/service_type.h"

namespace Korvel::Services {

class IDependencyService;

// Makes an instance of a registration's type; the pointer must point to an object of exactly that type.
using DependencyFactory = std::function<std::shared_ptr<void>(IDependencyService&)>;

// One registration of the container: the type, how to make it, and when.
class IDependencyInfo {
public:
    virtual ~IDependencyInfo() = default;
    virtual const DependencyFactory& Factory() const = 0;
    virtual const ServiceType& Type() const = 0;
    // False: made while the container is built, in list order; true: on the first resolve.
    virtual bool IsLazy() const = 0;
};

// DependencyInfo<> is the untyped registration; DependencyInfo<T> the typed one built on it.
template <typename T = void>
class DependencyInfo;

template <>
class DependencyInfo<void> : public IDependencyInfo {
public:
    // Throws NullReferenceException when the type or the factory is missing.
    DependencyInfo(const ServiceType* type, DependencyFactory factory, bool isLazy)
        : isLazy_(isLazy), type_(type), factory_(std::move(factory)) {
        if (type_ == nullptr || !factory_) {
            throw Platform::NullReferenceException();
        }
    }

    const DependencyFactory& Factory() const override { return factory_; }
    const ServiceType& Type() const override { return *type_; }
    bool IsLazy() const override { return isLazy_; }

private:
    bool isLazy_;
    const ServiceType* type_;
    DependencyFactory factory_;
};

// A registration for T. A missing factory is found only when the container first calls it.
template <typename T>
class DependencyInfo : public DependencyInfo<void> {
public:
    using TypedFactory = std::function<std::shared_ptr<T>(IDependencyService&)>;

    explicit DependencyInfo(TypedFactory factory, bool isLazy = false)
        : DependencyInfo<void>(&ServiceTypeOf<T>(), Wrap(std::move(factory)), isLazy) {}

private:
    static DependencyFactory Wrap(TypedFactory factory) {
        return [factory = std::move(factory)](IDependencyService& container) -> std::shared_ptr<void> {
            if (!factory) {
                throw Platform::NullReferenceException();
            }
            // Converted to T first, so the stored pointer is a T* even for a derived instance.
            std::shared_ptr<T> instance = factory(container);
            return instance;
        };
    }
};

}  // namespace Korvel::Services
