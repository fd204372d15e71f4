#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "monetization/i_analytics_service.h"

namespace Korvel::Services {

// An analytics back-end that appends each event and player property as one JSON line to a file
// (the persistent data folder's "analytics.jsonl" in the game), so a person can read what the game
// reports. Numbers are written in the invariant form.
class JsonLinesAnalyticsService final : public IAnalyticsService {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    explicit JsonLinesAnalyticsService(std::filesystem::path file);

    // False when the file cannot be opened for appending.
    Platform::Task<bool> Connect() override;
    bool SendEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    bool SetUserProperty(const std::string& key, const AnalyticsValue& value) override;
    using IAnalyticsService::SetUserProperty;

    const std::filesystem::path& File() const { return file_; }

private:
    bool WriteLine(const std::string& line);

    std::filesystem::path file_;
    std::ofstream out_;
};

}  // namespace Korvel::Services
