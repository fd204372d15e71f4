#pragma once

#include "platform/runtime/dictionary.h"

namespace Korvel::Shared {

// The database tables and listener maps are C# Dictionaries: the one insertion-ordered map.
template <typename K, typename V, typename Hash = std::hash<K>>
using OrderedTable = Platform::Dictionary<K, V, Hash>;

}  // namespace Korvel::Shared
