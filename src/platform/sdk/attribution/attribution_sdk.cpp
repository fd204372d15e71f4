#include "platform/sdk/attribution/attribution_sdk.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

Dictionary<String, ObjectValue> AttributionSdk::CallbackStringToDictionary(const std::string& payload) {
    Dictionary<String, ObjectValue> map;
    const nlohmann::ordered_json data = nlohmann::ordered_json::parse(payload, nullptr, false);
    if (!data.is_object()) {
        return map;
    }
    for (const auto& [key, value] : data.items()) {
        ObjectValue converted;
        if (value.is_string()) {
            converted = ObjectValue(String(value.get<std::string>()));
        } else if (value.is_boolean()) {
            converted = ObjectValue(value.get<bool>());
        } else if (value.is_number_integer()) {
            converted = ObjectValue(value.get<int64_t>());
        } else if (value.is_number()) {
            converted = ObjectValue(value.get<double>());
        } else if (!value.is_null()) {
            converted = ObjectValue(String(value.dump()));
        }
        map.insert_or_assign(String(key), std::move(converted));
    }
    return map;
}

void AttributionSdk::AFLog(const std::string& tag, const std::string& payload) {
    ownLog_.emplace_back(tag, payload);
}

}  // namespace Platform::Sdk::Attribution
