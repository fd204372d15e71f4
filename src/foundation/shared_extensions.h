#pragma once

// SharedExtensions: the general helpers, one namespace over several headers.
#include "foundation/is_null_or_default.h"
#include "foundation/shared_extensions_collections.h"
#include "foundation/shared_extensions_command_line.h"
#include "foundation/shared_extensions_json.h"
#include "foundation/shared_extensions_sequences.h"
#include "foundation/shared_extensions_text.h"
#include "foundation/shared_extensions_types.h"
