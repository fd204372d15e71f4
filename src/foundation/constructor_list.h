#pragma once

// How a class declares its public constructors for the service container. It stands below every
// layer, so that a store or a record can declare its constructors without knowing the container.

namespace Korvel::Services {

// A constructor taking `std::shared_ptr<P>` for each P, in order.
template <typename... P>
struct Ctor {};

template <typename... C>
struct ConstructorList {};

// Reads the list a class declares (services/service_type.h).
struct ConstructorsAccess;

}  // namespace Korvel::Services

// Declares the public constructors of a class for the container, in declaration order. It belongs
// inside the class body (anywhere else it does not compile), so no translation unit can see the
// class without it:
//   class ShopService : public LegacyService {
//       KORVEL_CONSTRUCTORS(ShopService, Ctor<>, Ctor<IKorvelLogger, ICache>);
//       ...
#define KORVEL_CONSTRUCTORS(Type, ...)                    \
    friend struct ::Korvel::Services::ConstructorsAccess; \
    using KorvelConstructorsOf = Type;                    \
    using KorvelConstructors = ::Korvel::Services::ConstructorList<__VA_ARGS__>
