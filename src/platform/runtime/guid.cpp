/*
 * Converts 16-byte identifiers between the stored .NET layout and their text forms, and makes
 * random ones. Parsing runs through the TryParse that returns an optional; the other overload
 * turns its failure into false and Parse turns it into a FormatException. ReadDigits writes
 * through the same table that TextOrder reads through, so one undoes the other. Ordering and
 * ToString both work on TextOrder's result.
 */
#include "platform/runtime/guid.h"

#include <algorithm>
#include <random>

#include "platform/runtime/exception.h"

namespace Platform {

namespace {

// Text position i (0..15, in text order) holds this byte of the .NET layout.
constexpr std::array<std::size_t, 16> TextToLayout = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads 32 hex digits, with hyphens after digit 8, 12, 16 and 20 when dashed.
bool ReadDigits(std::string_view text, bool dashed, Guid::Bytes& layout) {
    // The length is settled first, which keeps every later index in range: 32 digits, or 32 plus 4
    // hyphens.
    if (text.size() != (dashed ? 36u : 32u)) {
        return false;
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if (dashed && (i == 4 || i == 6 || i == 8 || i == 10)) {
            if (text[at++] != '-') {
                return false;
            }
        }
        const int high = HexValue(text[at]);
        const int low = HexValue(text[at + 1]);
        // HexValue gives -1 for anything but a hex digit, so both are tested before they are
        // combined. "1F" gives 1 and 15, stored as 1 * 16 + 15 = 31.
        if (high < 0 || low < 0) {
            return false;
        }
        at += 2;
        // For i = 0 the table gives 3, so the first text byte becomes the fourth stored byte:
        // "00112233" is stored as 33 22 11 00.
        layout[TextToLayout[i]] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

}  // namespace

Guid::Guid(std::span<const uint8_t> bytes) {
    if (bytes.size() != bytes_.size()) {
        throw ArgumentNamedException("Byte array for Guid must be exactly 16 bytes long.", "b");
    }
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

Guid Guid::NewGuid() {
    thread_local std::random_device device;
    Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k) {
            bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
        }
    }
    // Version 4 in the high nibble of the third group, RFC 4122 variant in the fourth.
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);
    // The fourth group is stored in text order, so its leading byte is bytes[8]. The mask keeps
    // six random bits: 0xFF becomes 0xBF.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Guid(bytes);
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // Brackets must match and enclose the 36-character dashed form; 32 bare digits in braces are
    // refused. Testing the size first also keeps front() and back() away from empty text.
    const bool wrapped = text.size() == 38 && ((text.front() == '{' && text.back() == '}') ||
                                               (text.front() == '(' && text.back() == ')'));
    if (wrapped) {
        text = text.substr(1, 36);
    }
    Bytes layout{};
    if (!ReadDigits(text, text.size() == 36, layout)) {
        return std::nullopt;
    }
    return Guid(layout);
}

bool Guid::TryParse(std::string_view text, Guid& result) {
    const auto parsed = TryParse(text);
    // On failure result keeps the value it had.
    if (parsed) {
        result = *parsed;
    }
    return parsed.has_value();
}

Guid Guid::Parse(std::string_view text) {
    const auto parsed = TryParse(text);
    if (!parsed) {
        throw FormatException(
            "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
    }
    return *parsed;
}

Guid::Bytes Guid::TextOrder() const {
    Bytes ordered{};
    for (std::size_t i = 0; i < 16; ++i) {
        ordered[i] = bytes_[TextToLayout[i]];
    }
    return ordered;
}

std::string Guid::ToString() const {
    return ToString("D");
}

std::string Guid::ToString(std::string_view format) const {
    // An empty format counts as "D".
    const bool dashed = format.empty() || format == "D" || format == "d" || format == "B" || format == "b" ||
                        format == "P" || format == "p";
    if (!dashed && format != "N" && format != "n") {
        throw FormatException(
            "Format string can be only \"D\", \"d\", \"N\", \"n\", \"P\", \"p\", \"B\" or \"b\".");
    }
    static constexpr char digits[] = "0123456789abcdef";
    const Bytes ordered = TextOrder();
    std::string text;
    text.reserve(38);
    for (std::size_t i = 0; i < 16; ++i) {
        if (dashed && (i == 4 || i == 6 || i == 8 || i == 10)) {
            text += '-';
        }
        text += digits[ordered[i] >> 4];
        text += digits[ordered[i] & 0x0F];
    }
    if (format == "B" || format == "b") {
        return "{" + text + "}";
    }
    if (format == "P" || format == "p") {
        return "(" + text + ")";
    }
    return text;
}

std::strong_ordering Guid::operator<=>(const Guid& other) const {
    return TextOrder() <=> other.TextOrder();
}

}  // namespace Platform
