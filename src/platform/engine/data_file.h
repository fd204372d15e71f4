#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/runtime/json_token.h"

// Files of the persistent data folder that the program reads back: outside input, since anyone
// (or a crash halfway through a write) may have left anything there.
namespace Platform::DataFile {

// The JSON document a data file holds, read with bounds on its size and nesting; nullopt when
// there is none. A file that is refused is set aside (SetAside), so that it is met once, never
// again at every start.
std::optional<JsonToken> ReadJson(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string_view what);

// Moves a file that cannot be used to "<name>.unreadable-N" (the first free N) and logs one error
// naming what it is, why it is refused and where it went. `what` starts the line ("Notification
// state"). A file that cannot be moved is left in place, and the line says so.
void SetAside(const std::filesystem::path& file, std::string_view what, std::string_view reason);

}  // namespace Platform::DataFile
