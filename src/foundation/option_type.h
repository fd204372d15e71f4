#pragma once

#include "foundation/option.h"
#include "platform/runtime/type_registry.h"

// Option<T> in JSON with type names: "Korvel.Shared.Option`1[[Arg, Lib]], Korvel.Shared" with the
// held value as "Value" (not public, marked for serialisation) and the derived "HasValue", which
// the reader skips.
template <typename T>
struct Platform::TypeDescriptor<Korvel::Shared::Option<T>> {
    using Self = Korvel::Shared::Option<T>;
    static void Build(TypeInfo& info) {
        TypeBuilder<Self>(info, TypeKind::Record, GenericTypeName("Korvel.Shared.Option", {&TypeOf<T>}),
                          "Korvel.Shared")
            .Serialized(
                "Value", [](const Self& option) -> const T& { return option.Value(); },
                [](Self& option, const T& value) { option = Self(value); })
            .Property("HasValue", &Self::HasValue);
    }
};
