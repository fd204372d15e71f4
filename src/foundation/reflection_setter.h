#pragma once

#include <functional>
#include <string>

#include "platform/runtime/exception.h"
#include "platform/runtime/type_registry.h"

namespace Korvel::Shared {

// Sets one registered field of one object, for code that must reach a field it does not own.
template <typename T>
class ReflectionSetter {
public:
    // Throws ArgumentException when `fieldInfo` is not a field of TObject and InvalidCastException
    // when the field does not hold a T.
    template <typename TObject>
    ReflectionSetter(TObject& instance, const Platform::MemberInfo& fieldInfo) : Instance(&instance) {
        bool belongs = false;
        for (const Platform::MemberInfo& member : Platform::TypeOf<TObject>().Members()) {
            belongs = belongs || &member == &fieldInfo;
        }
        if (!belongs || !fieldInfo.IsField || !fieldInfo.CanWrite()) {
            throw Platform::ArgumentNamedException(
                "'" + fieldInfo.Name + "' is not a field of " + Platform::TypeOf<TObject>().FullName() + ".",
                "fieldInfo");
        }
        if (&fieldInfo.Type() != &Platform::TypeOf<T>()) {
            throw Platform::InvalidCastException("Field '" + fieldInfo.Name + "' is a " +
                                                 fieldInfo.Type().FullName() + ", not a " +
                                                 Platform::TypeOf<T>().FullName() + ".");
        }
        const Platform::MemberInfo* field = &fieldInfo;
        Setter = [field](void* object, const T& value) { field->Set(object, &value); };
    }

    void* Instance;
    std::function<void(void*, const T&)> Setter;

    void Set(const T& value) { Setter(Instance, value); }
};

}  // namespace Korvel::Shared
