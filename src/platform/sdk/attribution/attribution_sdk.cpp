#include "platform/sdk/attribution/attribution_sdk.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/engine/data_file.h"
#include "platform/engine/engine_log.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_writer.h"
#include "platform/runtime/frame_scheduler.h"

namespace Platform::Sdk::Attribution {

namespace {

JsonToken OrganicConversion() {
    return JsonToken{{"af_status", "Organic"}, {"af_message", "organic install"}};
}

}  // namespace

AttributionSdk::~AttributionSdk() = default;

void AttributionSdk::InitSDK(const std::string& devKey, const std::string& appId,
                             IConversionDataListener* listener) {
    // The key is a credential: it is neither kept nor shown.
    (void)devKey;
    appId_ = appId;
    listener_ = listener;
    initialized_ = true;
}

void AttributionSdk::RemoveListener(IConversionDataListener* listener) {
    if (listener_ == listener) {
        listener_ = nullptr;
    }
}

bool AttributionSdk::TakeFirstLaunch() {
    if (dataFolder_.empty()) {
        return !std::exchange(launched_, true);
    }
    const std::filesystem::path marker = dataFolder_ / InstallFile;
    std::error_code error;
    if (std::filesystem::exists(marker, error)) {
        return false;
    }
    std::filesystem::create_directories(dataFolder_, error);
    std::ofstream out(marker);
    out << JsonToken{{"InstallTime", Clock::Current().UtcNow().ToString("o")}}.dump() << '\n';
    return true;
}

std::pair<std::optional<std::string>, std::string> AttributionSdk::NextConversion() {
    if (ConversionFailure) {
        return {std::nullopt, *ConversionFailure};
    }
    JsonToken data;
    if (ConversionData) {
        try {
            data = ParseJson(*ConversionData);
        } catch (const JsonException&) {
        }
        if (!data.is_object()) {
            return {std::nullopt, "The conversion data setting is not a JSON object"};
        }
    } else if (!dataFolder_.empty()) {
        const std::filesystem::path file = dataFolder_ / ConversionDataFile;
        std::error_code error;
        const bool present = std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::not_found;
        std::optional<JsonToken> read = DataFile::ReadJson(file, MaxConversionDataBytes, "Conversion data");
        if (read && !read->is_object()) {
            DataFile::SetAside(file, "Conversion data", "it does not hold a JSON object");
            read.reset();
        }
        if (!read && present) {
            return {std::nullopt, "The conversion data in " + file.string() + " was refused and set aside"};
        }
        data = read ? std::move(*read) : OrganicConversion();
    } else {
        data = OrganicConversion();
    }
    data["is_first_launch"] = TakeFirstLaunch();
    return {data.dump(-1, ' ', false, JsonToken::error_handler_t::replace), std::string()};
}

void AttributionSdk::StartSDK() {
    if (!initialized_) {
        return;
    }
    ++startCalls_;
    if (!AnswerConversion) {
        return;
    }
    auto [payload, failure] = NextConversion();
    auto deliver = [this, alive = std::weak_ptr<int>(alive_), payload = std::move(payload),
                    failure = std::move(failure)] {
        if (alive.expired() || listener_ == nullptr) {
            return;
        }
        if (payload) {
            listener_->OnConversionDataSuccess(*payload);
        } else {
            listener_->OnConversionDataFail(failure);
        }
    };
    if (FrameScheduler::HasCurrent()) {
        FrameScheduler::Current().Post(std::move(deliver));
    } else {
        deliver();
    }
}

void AttributionSdk::SendEvent(const std::string& eventName,
                               std::vector<std::pair<std::string, std::string>> eventValues) {
    sentEvents_.push_back({eventName, std::move(eventValues)});
}

namespace {

using Json = JsonToken;

std::string AttributionCut(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // Never inside a character's bytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string AttributionDump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The payload as a JSON object, or null for anything else.
Json PayloadObject(const std::string& payload) {
    try {
        Json data = ParseJson(payload);
        return data.is_object() ? data : Json();
    } catch (const JsonException&) {
        return Json();
    }
}

}  // namespace

Dictionary<String, ObjectValue> AttributionSdk::CallbackStringToDictionary(const std::string& payload) {
    Dictionary<String, ObjectValue> map;
    const Json data = PayloadObject(payload);
    if (!data.is_object()) {
        return map;
    }
    for (const auto& [key, value] : data.items()) {
        const std::string text = value.is_string()       ? value.get<std::string>()
                                 : value.is_structured() ? AttributionDump(value)
                                                         : "";
        if (key.size() > MaxValueBytes || text.size() > MaxValueBytes) {
            EngineLog::Warning("Attribution data member \"" + AttributionCut(key, 64) + "\" is " +
                               std::to_string(std::max(key.size(), text.size())) + " bytes long, more than " +
                               std::to_string(MaxValueBytes) + "; it is left out");
            continue;
        }
        ObjectValue converted;
        if (value.is_string()) {
            converted = ObjectValue(String(text));
        } else if (value.is_boolean()) {
            converted = ObjectValue(value.get<bool>());
        } else if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
            // Beyond a signed 64-bit number: kept exactly, as its digits.
            converted = ObjectValue(String(AttributionDump(value)));
        } else if (value.is_number_integer()) {
            converted = ObjectValue(value.get<int64_t>());
        } else if (value.is_number()) {
            converted = ObjectValue(value.get<double>());
        } else if (!value.is_null()) {
            converted = ObjectValue(String(text));
        }
        map.insert_or_assign(String(key), std::move(converted));
    }
    return map;
}

bool AttributionSdk::IsShownKey(const std::string& key) {
    // Members that describe the campaign and the install, never the player or the device. Anything
    // else may carry an identifier, under whatever name a network gives it.
    static const char* const shown[] = {
        "is_first_launch", "af_status",      "af_message",   "media_source",    "campaign",
        "campaign_id",     "adset",          "adset_id",     "adgroup",         "adgroup_id",
        "af_channel",      "af_ad_type",     "install_time", "click_time",      "is_retargeting",
        "is_paid",         "is_fb",          "is_cache",     "af_cost_model",   "af_cost_value",
        "af_cost_currency", "match_type",    "retargeting_conversion_type",
    };
    return std::any_of(std::begin(shown), std::end(shown), [&key](const char* name) { return key == name; });
}

std::string AttributionSdk::ForLog(const std::string& payload) {
    constexpr std::size_t valueLimit = 64;
    constexpr std::size_t lineLimit = 1024;
    const Json data = PayloadObject(payload);
    if (!data.is_object()) {
        return "(" + std::to_string(payload.size()) + " bytes that are not a JSON object)";
    }
    std::string line = "{";
    std::size_t written = 0;
    for (const auto& [key, value] : data.items()) {
        if (line.size() > lineLimit) {
            break;
        }
        if (written > 0) {
            line += ',';
        }
        JsonText::AppendQuoted(line, AttributionCut(key, valueLimit));
        line += ':';
        if (!IsShownKey(key) || value.is_structured()) {
            line += "\"***\"";
        } else if (value.is_string()) {
            JsonText::AppendQuoted(line, AttributionCut(value.get<std::string>(), valueLimit));
        } else {
            line += AttributionDump(value);
        }
        ++written;
    }
    if (written < data.size()) {
        return AttributionCut(line, lineLimit) + " (" + std::to_string(data.size()) + " members)";
    }
    return AttributionCut(line + "}", lineLimit);
}

void AttributionSdk::AFLog(const std::string& tag, const std::string& payload) {
    ownLog_.emplace_back(tag, payload);
}

}  // namespace Platform::Sdk::Attribution
