#pragma once

#include <string>

#include "platform/runtime/nullable.h"

namespace Korvel::Services {

// A login id as log lines show it: the first characters, the rest hidden, so a developer id or a
// device id never reaches a log in full.
struct MaskedLoginId {
    Platform::String Id;
    std::string ToString() const;
};

}  // namespace Korvel::Services
