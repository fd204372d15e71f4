#pragma once

#include <string>
#include <vector>

namespace Korvel::Services {

// The atlases whose sprites the game's texts show inline (<sprite name=...>): the game's resources
// and the framework store's currencies. The program's presenter and the tests' shots take this one
// list, so that a picture in a test is one the program draws.
inline const std::vector<std::string>& InlineSpriteAtlases() {
    static const std::vector<std::string> atlases{"ResourceSpriteAtlas", "StoreSpriteAtlas"};
    return atlases;
}

}  // namespace Korvel::Services
