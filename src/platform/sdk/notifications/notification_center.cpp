#include "platform/sdk/notifications/notification_center.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <type_traits>
#include <unordered_map>

#include "platform/engine/data_file.h"
#include "platform/engine/engine_log.h"
#include "platform/runtime/format.h"

extern char** environ;

namespace Platform::Sdk::Notifications {

namespace {

using Json = JsonToken;

// Lines about single notifications a start logs at most; the rest are counted.
constexpr int LoadLinesShown = 20;

std::string Describe(const ScheduledNotification& notification) {
    return "notification " + std::to_string(notification.Id) + " \"" + BoundedText(notification.Content.Title) +
           "\" at " + notification.Content.FireTime.ToString("o");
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
    EngineLog::Info("Scheduled " + Describe(notification) + " on channel " + BoundedText(notification.ChannelId));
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
            EngineLog::Info("Notification " + std::to_string(notification.Id) + ": " +
                            BoundedText(notification.Content.Title) + " - " + BoundedText(notification.Content.Text));
        }
        shown_.push_back(std::move(notification));
    }
}

namespace {

// A whole number of the state file within [low, high], else none.
std::optional<int64_t> NumberIn(const Json& value, int64_t low, int64_t high) {
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(high)) {
        return std::nullopt;
    }
    const int64_t number = value.get<int64_t>();
    if (number < low || number > high) {
        return std::nullopt;
    }
    return number;
}

// Of the entries that share an id, the last one, in its place.
template <typename T, typename IdOf>
void KeepLastOfEachId(std::vector<T>& entries, IdOf idOf) {
    std::unordered_map<std::invoke_result_t<IdOf, const T&>, std::size_t> last;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        last[idOf(entries[i])] = i;
    }
    if (last.size() == entries.size()) {
        return;
    }
    std::vector<T> kept;
    kept.reserve(last.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (last[idOf(entries[i])] == i) {
            kept.push_back(std::move(entries[i]));
        }
    }
    entries = std::move(kept);
}

bool IsImportance(int64_t value) {
    return value == 0 || (value >= 2 && value <= 4);
}

}  // namespace

void NotificationCenter::Load() {
    std::optional<Json> read = DataFile::ReadJson(file_, MaxFileBytes, "Notification state");
    if (!read) {
        return;
    }
    if (!read->is_object()) {
        DataFile::SetAside(file_, "Notification state", "it does not hold a JSON object");
        return;
    }
    const Json& state = *read;
    // The file is outside input: an entry that does not hold is left out, with its reason, and
    // everything else in the file is kept.
    int refused = 0;
    const auto refuse = [this, &refused](const std::string& what, const std::string& why) {
        if (++refused <= LoadLinesShown) {
            EngineLog::Warning("Notification state " + file_.string() + ": " + BoundedText(what, 64) + " " + why +
                               "; it is left out");
        }
    };
    static const Json none = Json::array();
    const auto arrayOf = [&state, &refuse](const char* name) -> const Json& {
        const auto found = state.find(name);
        if (found == state.end()) {
            return none;
        }
        if (!found->is_array()) {
            refuse(name, "is not a list");
            return none;
        }
        return *found;
    };
    if (const auto last = state.find("LastId"); last != state.end()) {
        if (const auto id = NumberIn(*last, 0, INT32_MAX)) {
            lastId_ = static_cast<int32_t>(*id);
        } else {
            refuse("LastId", "is not a whole number from 0 to " + std::to_string(INT32_MAX));
        }
    }
    for (const auto& permission : arrayOf("Granted")) {
        if (permission.is_string()) {
            granted_.insert(permission.get<std::string>());
        } else {
            refuse("a permission", "is not a text");
        }
    }
    for (const auto& channel : arrayOf("Channels")) {
        try {
            const auto importance = NumberIn(channel.at("Importance"), 0, 4);
            if (!importance || !IsImportance(*importance)) {
                refuse("channel " + channel.at("Id").get<std::string>(), "has no known importance");
                continue;
            }
            channels_.push_back({channel.at("Id").get<std::string>(), channel.at("Name").get<std::string>(),
                                 static_cast<Importance>(*importance),
                                 channel.at("Description").get<std::string>()});
        } catch (const Json::exception&) {
            refuse("a channel", "lacks a member or has one of the wrong kind");
        }
    }
    for (const auto& pending : arrayOf("Scheduled")) {
        try {
            const auto id = NumberIn(pending.at("Id"), INT32_MIN, INT32_MAX);
            if (!id) {
                refuse("a scheduled notification", "has an id that is not a 32-bit whole number");
                continue;
            }
            const auto ticks = NumberIn(pending.at("FireTimeTicks"), 0, DateTime::MaxTicks);
            if (!ticks) {
                refuse("notification " + std::to_string(*id), "has a fire time out of range");
                continue;
            }
            Notification content{
                pending.at("Title").get<std::string>(), pending.at("Text").get<std::string>(),
                pending.at("SmallIcon").get<std::string>(), DateTime(*ticks, DateTimeKind::Utc),
                pending.at("LargeIcon").get<std::string>()};
            scheduled_.push_back(
                {static_cast<int32_t>(*id), pending.at("ChannelId").get<std::string>(), std::move(content)});
        } catch (const Json::exception&) {
            refuse("a scheduled notification", "lacks a member or has one of the wrong kind");
        }
    }
    // One id is one channel or one notification, as registering or scheduling it again makes it.
    KeepLastOfEachId(channels_, [](const NotificationChannel& channel) { return channel.Id; });
    KeepLastOfEachId(scheduled_, [](const ScheduledNotification& pending) { return pending.Id; });
    if (refused > LoadLinesShown) {
        EngineLog::Warning("Notification state " + file_.string() + ": " + std::to_string(refused - LoadLinesShown) +
                           " more entries are left out");
    }
    int listed = 0;
    for (const ScheduledNotification& pending : scheduled_) {
        if (++listed > LoadLinesShown) {
            EngineLog::Info("Pending: " + std::to_string(scheduled_.size() - LoadLinesShown) + " more notifications");
            break;
        }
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
        out << state.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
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
