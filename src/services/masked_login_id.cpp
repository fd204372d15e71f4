/*
 * Masks a login id for logs: "abcdefgh" gives "abc*****", and an empty id gives an empty text.
 */
#include "services/masked_login_id.h"

namespace Korvel::Services {

std::string MaskedLoginId::ToString() const {
    const std::string& text = Id.Value();
    constexpr std::size_t shown = 3;
    // Showing three of six characters or fewer would reveal at least half the id.
    if (text.size() <= shown * 2) {
        return std::string(text.size(), '*');
    }
    return text.substr(0, shown) + std::string(text.size() - shown, '*');
}

}  // namespace Korvel::Services
