#pragma once

#include <functional>

#include "merge/merge_models.h"

namespace Korvel::Models::MergeBoardValidation {

// What makes a board unusable, or "" when it is sound: an empty or repeated item id, a board item
// outside the grid or on an occupied cell, more items than cells, a holder entry off (0,0), or an
// item or creator content whose type isKnownType does not know. A board read back from storage is
// used only when this answers "".
Platform::String FindProblem(const MergeBoardModel& board,
                             const std::function<bool(const Platform::String& typeId)>& isKnownType);

}  // namespace Korvel::Models::MergeBoardValidation
