#pragma once

#include "platform/runtime/nullable.h"

namespace Platform {

// A C# array (T[]): the nullable list under the array's own type name ("Elem[]"), so that records
// keep the stored names of arrays and lists apart.
template <typename T>
class Array : public List<T> {
public:
    using List<T>::List;
    Array(List<T> list) : List<T>(std::move(list)) {}

    static Array Empty() { return Array(std::vector<T>{}); }
};

}  // namespace Platform
