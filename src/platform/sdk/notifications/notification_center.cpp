#include "platform/sdk/notifications/notification_center.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/engine_log.h"

extern char** environ;

namespace Platform::Sdk::Notifications {

namespace {

using Json = nlohmann::ordered_json;

std::string Describe(const ScheduledNotification& notification) {
    return "notification " + std::to_string(notification.Id) + " \"" + notification.Content.Title + "\" at " +
           notification.Content.FireTime.ToString("o");
}

bool ToolOnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return false;
    }
    std::stringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / tool).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool ShowDesktopNotification(const std::string& title, const std::string& text) {
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!display || !ToolOnPath("notify-send")) {
        return false;
    }
    // The texts go to the tool as arguments of their own, never through a shell.
    std::string program = "notify-send";
    std::string separator = "--";
    std::string titleArgument = title;
    std::string textArgument = text;
    char* arguments[] = {program.data(), separator.data(), titleArgument.data(), textArgument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        return false;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

NotificationCenter::NotificationCenter(std::filesystem::path dataFolder, DesktopNotifier notifier)
    : file_(std::move(dataFolder) / FileName), notifier_(std::move(notifier)) {
    Load();
}

bool NotificationCenter::HasUserAuthorizedPermission(const std::string& permission) const {
    return granted_.contains(permission);
}

void NotificationCenter::RequestUserPermission(const std::string& permission) {
    permissionRequests_.push_back(permission);
    if (GrantOnRequest) {
        granted_.insert(permission);
        Save();
    }
}

void NotificationCenter::RegisterNotificationChannel(NotificationChannel channel) {
    const auto same = std::find_if(channels_.begin(), channels_.end(),
                                   [&](const NotificationChannel& known) { return known.Id == channel.Id; });
    if (same != channels_.end()) {
        *same = std::move(channel);
    } else {
        channels_.push_back(std::move(channel));
    }
    Save();
}

int32_t NotificationCenter::SendNotification(Notification notification, const std::string& channelId) {
    int32_t id = lastId_;
    do {
        id = id == INT32_MAX ? 1 : id + 1;
    } while (CheckScheduledNotificationStatus(id) == NotificationStatus::Scheduled);
    lastId_ = id;
    Schedule({id, channelId, std::move(notification)});
    return id;
}

void NotificationCenter::SendNotificationWithExplicitID(Notification notification, const std::string& channelId,
                                                        int32_t id) {
    std::erase_if(scheduled_, [id](const ScheduledNotification& pending) { return pending.Id == id; });
    Schedule({id, channelId, std::move(notification)});
}

void NotificationCenter::Schedule(ScheduledNotification notification) {
    delivered_.erase(notification.Id);
    EngineLog::Info("Scheduled " + Describe(notification) + " on channel " + notification.ChannelId);
    scheduled_.push_back(std::move(notification));
    Save();
}

NotificationStatus NotificationCenter::CheckScheduledNotificationStatus(int32_t id) const {
    if (std::any_of(scheduled_.begin(), scheduled_.end(),
                    [id](const ScheduledNotification& pending) { return pending.Id == id; })) {
        return NotificationStatus::Scheduled;
    }
    return delivered_.contains(id) ? NotificationStatus::Delivered : NotificationStatus::Unknown;
}

void NotificationCenter::CancelScheduledNotification(int32_t id) {
    if (std::erase_if(scheduled_, [id](const ScheduledNotification& pending) { return pending.Id == id; }) > 0) {
        Save();
    }
}

void NotificationCenter::CancelAllScheduledNotifications() {
    scheduled_.clear();
    Save();
}

void NotificationCenter::Update(DateTime now) {
    std::vector<ScheduledNotification> due;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (it->Content.FireTime.Ticks <= now.Ticks) {
            due.push_back(std::move(*it));
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    }
    if (due.empty()) {
        return;
    }
    Save();
    for (ScheduledNotification& notification : due) {
        delivered_.insert(notification.Id);
        if (!notifier_ || !notifier_(notification.Content.Title, notification.Content.Text)) {
            EngineLog::Info("Notification " + std::to_string(notification.Id) + ": " + notification.Content.Title +
                            " - " + notification.Content.Text);
        }
        shown_.push_back(std::move(notification));
    }
}

void NotificationCenter::Load() {
    std::ifstream in(file_);
    if (!in) {
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    const Json state = Json::parse(text.str(), nullptr, false);
    if (!state.is_object()) {
        EngineLog::Warning("Notification state " + file_.string() + " could not be read; starting without it");
        return;
    }
    try {
        lastId_ = state.value("LastId", 0);
        for (const auto& permission : state.value("Granted", Json::array())) {
            granted_.insert(permission.get<std::string>());
        }
        for (const auto& channel : state.value("Channels", Json::array())) {
            channels_.push_back({channel.at("Id").get<std::string>(), channel.at("Name").get<std::string>(),
                                 static_cast<Importance>(channel.at("Importance").get<int>()),
                                 channel.at("Description").get<std::string>()});
        }
        for (const auto& pending : state.value("Scheduled", Json::array())) {
            Notification content{pending.at("Title").get<std::string>(), pending.at("Text").get<std::string>(),
                                 pending.at("SmallIcon").get<std::string>(),
                                 DateTime(pending.at("FireTimeTicks").get<int64_t>(), DateTimeKind::Utc),
                                 pending.at("LargeIcon").get<std::string>()};
            scheduled_.push_back({pending.at("Id").get<int32_t>(), pending.at("ChannelId").get<std::string>(),
                                  std::move(content)});
        }
    } catch (const Json::exception& error) {
        EngineLog::Warning("Notification state " + file_.string() + " could not be read (" + error.what() +
                           "); starting without it");
        granted_.clear();
        channels_.clear();
        scheduled_.clear();
        return;
    }
    for (const ScheduledNotification& pending : scheduled_) {
        EngineLog::Info("Pending " + Describe(pending));
    }
}

void NotificationCenter::Save() const {
    if (file_.empty()) {
        return;
    }
    Json state;
    state["LastId"] = lastId_;
    state["Granted"] = Json(std::vector<std::string>(granted_.begin(), granted_.end()));
    Json channels = Json::array();
    for (const NotificationChannel& channel : channels_) {
        channels.push_back({{"Id", channel.Id},
                            {"Name", channel.Name},
                            {"Importance", static_cast<int>(channel.Importance)},
                            {"Description", channel.Description}});
    }
    state["Channels"] = std::move(channels);
    Json scheduled = Json::array();
    for (const ScheduledNotification& pending : scheduled_) {
        scheduled.push_back({{"Id", pending.Id},
                             {"ChannelId", pending.ChannelId},
                             {"Title", pending.Content.Title},
                             {"Text", pending.Content.Text},
                             {"SmallIcon", pending.Content.SmallIcon},
                             {"LargeIcon", pending.Content.LargeIcon},
                             {"FireTime", pending.Content.FireTime.ToString("o")},
                             {"FireTimeTicks", pending.Content.FireTime.Ticks}});
    }
    state["Scheduled"] = std::move(scheduled);
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    // Written whole to a temporary file first, so a crash never leaves half a state behind.
    const std::filesystem::path temporary = file_.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << state.dump(2) << '\n';
        if (!out) {
            EngineLog::Error("Could not save notifications to " + temporary.string());
            return;
        }
    }
    std::filesystem::rename(temporary, file_, error);
    if (error) {
        EngineLog::Error("Could not save notifications to " + file_.string() + ": " + error.message());
    }
}

}  // namespace Platform::Sdk::Notifications
