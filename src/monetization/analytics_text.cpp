/*
 * Counts, cuts and quotes UTF-8 text by character, and turns analytics values into text. Length
 * and Truncate step through the bytes with CharacterSize, so both agree on what one character is,
 * even in malformed text.
 */
#include "monetization/analytics_text.h"

#include "platform/runtime/format.h"

namespace Korvel::Services::AnalyticsText {

namespace {

// Bytes of the character starting at `at`: its valid UTF-8 sequence, else 1.
std::size_t CharacterSize(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = 1;
    // C0, C1 and F5 to FF cannot start a sequence, and 80 to BF only continue one, so all of them
    // keep size 1.
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
    }
    // A sequence cut off by the end of the text counts byte by byte; this test also keeps the loop
    // below within bounds.
    if (at + size > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < size; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return size;
}

}  // namespace

std::size_t Length(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += CharacterSize(text, at)) {
        ++count;
    }
    return count;
}

std::string Truncate(const std::string& text, std::size_t limit) {
    std::size_t at = 0;
    // With limit 2, "aéb" advances 1 and then 2 bytes, giving "aé"; a limit beyond the text
    // returns all of it.
    for (std::size_t kept = 0; kept < limit && at < text.size(); ++kept) {
        at += CharacterSize(text, at);
    }
    return text.substr(0, at);
}

std::string Quoted(const std::string& text, std::size_t limit) {
    return Platform::BoundedText(text, limit);
}

std::string ValueText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& held) -> std::string {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, std::string>) {
                return held;
            } else {
                return Platform::FormatValue(held, "");
            }
        },
        value);
}

}  // namespace Korvel::Services::AnalyticsText
