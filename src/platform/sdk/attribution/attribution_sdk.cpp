#include "platform/sdk/attribution/attribution_sdk.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/engine_log.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"

namespace Platform::Sdk::Attribution {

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
    out << nlohmann::ordered_json{{"InstallTime", Clock::Current().UtcNow().ToString("o")}}.dump() << '\n';
    return true;
}

std::pair<std::optional<std::string>, std::string> AttributionSdk::NextConversion() {
    if (ConversionFailure) {
        return {std::nullopt, *ConversionFailure};
    }
    std::string text;
    std::string source = "the conversion data setting";
    if (ConversionData) {
        text = *ConversionData;
    } else if (const std::filesystem::path file = dataFolder_ / ConversionDataFile;
               !dataFolder_.empty() && std::filesystem::exists(file)) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (error || size > MaxConversionDataBytes) {
            return {std::nullopt, "The conversion data in " + file.string() + " is " + std::to_string(size) +
                                      " bytes, more than " + std::to_string(MaxConversionDataBytes) +
                                      "; it is not read"};
        }
        std::ifstream in(file);
        std::stringstream content;
        content << in.rdbuf();
        text = content.str();
        source = file.string();
    } else {
        text = R"({"af_status":"Organic","af_message":"organic install"})";
    }
    nlohmann::ordered_json data = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!data.is_object()) {
        return {std::nullopt, "The conversion data in " + source + " is not a JSON object"};
    }
    data["is_first_launch"] = TakeFirstLaunch();
    return {data.dump(), std::string()};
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

using Json = nlohmann::ordered_json;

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

}  // namespace

Dictionary<String, ObjectValue> AttributionSdk::CallbackStringToDictionary(const std::string& payload) {
    Dictionary<String, ObjectValue> map;
    const Json data = Json::parse(payload, nullptr, false);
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

bool AttributionSdk::IsIdentifyingKey(const std::string& key) {
    std::string lower;
    for (const char c : key) {
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    static const char* const exact[] = {"ip", "idfa", "idfv", "imei", "oaid", "gaid", "email", "phone"};
    for (const char* name : exact) {
        if (lower == name) {
            return true;
        }
    }
    static const char* const parts[] = {"advertising_id",   "android_id", "device_id", "appsflyer_id",
                                        "customer_user_id", "user_id",    "email",     "phone"};
    for (const char* part : parts) {
        if (lower.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string AttributionSdk::ForLog(const std::string& payload) {
    constexpr std::size_t valueLimit = 64;
    constexpr std::size_t lineLimit = 1024;
    Json data = Json::parse(payload, nullptr, false);
    if (!data.is_object()) {
        return "(" + std::to_string(payload.size()) + " bytes that are not a JSON object)";
    }
    Json shown = Json::object();
    for (auto& [key, value] : data.items()) {
        const std::string name = AttributionCut(key, valueLimit);
        if (IsIdentifyingKey(key) && !value.is_null()) {
            shown[name] = "***";
        } else if (value.is_string()) {
            shown[name] = AttributionCut(value.get<std::string>(), valueLimit);
        } else if (value.is_structured()) {
            shown[name] = AttributionCut(AttributionDump(value), valueLimit);
        } else {
            shown[name] = value;
        }
    }
    return AttributionCut(AttributionDump(shown), lineLimit);
}

void AttributionSdk::AFLog(const std::string& tag, const std::string& payload) {
    ownLog_.emplace_back(tag, payload);
}

}  // namespace Platform::Sdk::Attribution
