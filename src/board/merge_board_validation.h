#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/merge_models.h"

namespace Korvel::Models::MergeBoardValidation {

// A stored board outlives the content it was played with: items whose type the content no longer
// has are left out, and so are such types in a creator's contents, so the rest of the board stays
// the player's. Answers one line per thing left out, for the log.
std::vector<std::string> LeaveOutUnknownTypes(MergeBoardModel& board,
                                              const std::function<bool(const Platform::String& typeId)>& isKnownType);

// What makes a board unusable, or "" when it is sound: an empty or repeated item id, a board item
// outside the grid or on an occupied cell, more items than cells, a holder entry off (0,0), or an
// item or creator content whose type isKnownType does not know. A board read back from storage is
// used only when this answers "".
Platform::String FindProblem(const MergeBoardModel& board,
                             const std::function<bool(const Platform::String& typeId)>& isKnownType);

}  // namespace Korvel::Models::MergeBoardValidation
