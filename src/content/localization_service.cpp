#include "content/localization_service.h"

#include <algorithm>
#include <cctype>

namespace Korvel::Services::LocalizationServiceDetail {

namespace {

// Stand-in for the runtime's composite formatting until it lands: text arguments only, with
// "{index[,alignment][:format]}" items and "{{" / "}}" escapes.
Platform::String FormatPositional(const std::string& format, const std::vector<Platform::String>& arguments) {
    const auto fail = [] {
        throw Platform::FormatException("Input string was not in a correct format.");
    };
    std::string result;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                result += '}';
                i += 2;
                continue;
            }
            fail();
        }
        if (c != '{') {
            result += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            result += '{';
            i += 2;
            continue;
        }
        ++i;
        std::size_t index = 0;
        bool anyDigit = false;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
            index = index * 10 + static_cast<std::size_t>(format[i] - '0');
            anyDigit = true;
            if (index > 1000000) {
                fail();
            }
            ++i;
        }
        if (!anyDigit) {
            fail();
        }
        long alignment = 0;
        if (i < format.size() && format[i] == ',') {
            ++i;
            const bool negative = i < format.size() && format[i] == '-';
            if (negative) {
                ++i;
            }
            bool alignmentDigit = false;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
                alignment = alignment * 10 + (format[i] - '0');
                alignmentDigit = true;
                if (alignment > 1000000) {
                    fail();
                }
                ++i;
            }
            if (!alignmentDigit) {
                fail();
            }
            alignment = negative ? -alignment : alignment;
        }
        if (i < format.size() && format[i] == ':') {
            // A format string means nothing to a text argument; skip it.
            while (i < format.size() && format[i] != '}') {
                if (format[i] == '{') {
                    fail();
                }
                ++i;
            }
        }
        if (i >= format.size() || format[i] != '}') {
            fail();
        }
        ++i;
        if (index >= arguments.size()) {
            throw Platform::FormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        }
        const std::string& value = arguments[index].Value();
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        const std::size_t pad = value.size() < width ? width - value.size() : 0;
        if (alignment > 0) {
            result.append(pad, ' ');
        }
        result += value;
        if (alignment < 0) {
            result.append(pad, ' ');
        }
    }
    return Platform::String(std::move(result));
}

}  // namespace

Platform::String FormatOrRaw(Korvel::Shared::IKorvelLogger& logger, const Platform::String& localizationKey,
                             const Platform::String& languageCode, const Platform::String& text,
                             const std::vector<Platform::String>& parameters) {
    try {
        return FormatPositional(text.Value(), parameters);
    } catch (const Platform::FormatException& error) {
        KorvelLoggerExtensions::LogError(logger,
                                         "Unable to format localization for key \"" + localizationKey +
                                             "\" in language \"" + languageCode + "\": " + error.Message(),
                                         "GetLocalizedTextOrDefault");
        return text;
    }
}

void NotifyLanguageChanged(std::vector<std::weak_ptr<const LanguageChangedCallback>>& listeners) {
    std::erase_if(listeners, [](const auto& listener) { return listener.expired(); });
    // A listener added or removed while they run takes effect at the next change; one whose owner
    // is gone by its turn is skipped.
    const auto snapshot = listeners;
    for (const auto& weak : snapshot) {
        if (const auto callback = weak.lock(); callback && *callback) {
            (*callback)();
        }
    }
}

void AddListener(std::vector<std::weak_ptr<const LanguageChangedCallback>>& listeners,
                 const LanguageChangedListener& listener) {
    if (!listener) {
        return;
    }
    RemoveListener(listeners, listener);
    listeners.emplace_back(listener);
}

void RemoveListener(std::vector<std::weak_ptr<const LanguageChangedCallback>>& listeners,
                    const LanguageChangedListener& listener) {
    std::erase_if(listeners, [](const auto& weak) { return weak.expired(); });
    const auto found = std::find_if(listeners.begin(), listeners.end(),
                                    [&](const auto& weak) { return weak.lock() == listener; });
    if (found != listeners.end()) {
        listeners.erase(found);
    }
}

}  // namespace Korvel::Services::LocalizationServiceDetail
