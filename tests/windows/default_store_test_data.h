#pragma once

#include <string>

#include "data/store_models.h"

namespace Testing {

// The catalog as the default store's tests store it: coins for gems, gems for real money, a bundle
// for coins and a free reward.
inline Korvel::Models::ProductModel Product(const std::string& id, const std::string& currency, int32_t price,
                                            Platform::Array<Korvel::Models::ResourceModel> resources,
                                            Platform::Array<Platform::String> products = {}) {
    return Korvel::Models::ProductModel(Platform::String(id), Korvel::Models::ResourceModel(Platform::String(currency), price, false),
                                        std::move(products), std::move(resources), 0,
                                        Platform::String("Products." + id + ".Description"),
                                        Platform::String("Products." + id + ".Name"));
}

inline Korvel::Models::ResourceModel Currency(const std::string& id, int32_t amount) {
    return Korvel::Models::ResourceModel(Platform::String(id), amount, false);
}

}  // namespace Testing
