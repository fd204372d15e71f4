#pragma once

#include <functional>
#include <string>

#include "foundation/simple_type_name.h"
#include "platform/runtime/exception.h"

namespace Korvel::Shared {

// A type that creates its instances through a factory it sets in its static initialisation:
//
//     struct Widget : IStaticallyCreatable<Widget, int> {
//         static void StaticConstructor() { SetFactory([](int size) { return Widget{size}; }); }
//         int Size = 0;
//     };
//     Widget widget = Widget::Factory()(3);
//
// StaticConstructor runs at most once per process, the first time Factory is read without a factory.
template <typename TThis, typename... TParams>
class IStaticallyCreatable {
public:
    using FactoryFunction = std::function<TThis(TParams...)>;

    // Throws when TThis set no factory in its StaticConstructor.
    static const FactoryFunction& Factory() {
        if (!FactoryField()) {
            RunStaticConstructor();
            if (!FactoryField()) {
                throw Platform::GeneralException("Factory was not set in " + Detail::SimpleTypeName<TThis>() +
                                                 " static ctor - please add it see comment for example code");
            }
        }
        return FactoryField();
    }

protected:
    static void SetFactory(FactoryFunction factory) { FactoryField() = std::move(factory); }

private:
    static FactoryFunction& FactoryField() {
        static FactoryFunction factory;
        return factory;
    }

    static void RunStaticConstructor() {
        if constexpr (requires { TThis::StaticConstructor(); }) {
            static const bool ran = (TThis::StaticConstructor(), true);
            (void)ran;
        }
    }
};

}  // namespace Korvel::Shared
