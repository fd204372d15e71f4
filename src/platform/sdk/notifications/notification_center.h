#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/date_time.h"
#include "platform/sdk/sdk_instance.h"

// The local-notification package as the game calls it: the runtime permission, channels, and
// notifications scheduled by id.
//
// This stand-in keeps the permission, the channels and the pending notifications in
// "notifications.json" in the data folder (when it has one) and lists the pending ones in the engine
// log when it opens. Update shows the due ones: as a desktop notification where the machine has
// one, else as a line in the engine log.
namespace Platform::Sdk::Notifications {

enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string Id;
    std::string Name;
    Notifications::Importance Importance = Notifications::Importance::Default;
    std::string Description;
    bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    DateTime FireTime;
    std::string LargeIcon;
    bool operator==(const Notification&) const = default;
};

struct ScheduledNotification {
    int32_t Id = 0;
    std::string ChannelId;
    Notification Content;
    bool operator==(const ScheduledNotification&) const = default;
};

enum class NotificationStatus { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

class NotificationCenter : public SdkInstance<NotificationCenter> {
public:
    static constexpr const char* FileName = "notifications.json";
    // A state file larger than this, nested too deep or holding anything but a JSON object is
    // refused and set aside; the center starts without it.
    static constexpr std::uintmax_t MaxFileBytes = 16u << 20;
    // Shows one notification on the desktop; false when the machine has no way to.
    using DesktopNotifier = std::function<bool(const std::string& title, const std::string& text)>;

    NotificationCenter() = default;
    // Reads what an earlier run left in the folder; of entries with one id, the later one holds.
    explicit NotificationCenter(std::filesystem::path dataFolder, DesktopNotifier notifier = {});

    bool HasUserAuthorizedPermission(const std::string& permission) const;
    // Answered at once with the scripted GrantOnRequest; nothing waits for the answer.
    void RequestUserPermission(const std::string& permission);
    void RegisterNotificationChannel(NotificationChannel channel);

    // Schedules under a new id of the package's choosing and answers it.
    int32_t SendNotification(Notification notification, const std::string& channelId);
    // Replaces a pending notification of the same id.
    void SendNotificationWithExplicitID(Notification notification, const std::string& channelId, int32_t id);
    NotificationStatus CheckScheduledNotificationStatus(int32_t id) const;
    void CancelScheduledNotification(int32_t id);
    void CancelAllScheduledNotifications();

    // Shows and removes every notification whose fire time is not after `now`.
    void Update(DateTime now);

    // Scripting.
    bool GrantOnRequest = true;

    // What was asked and what is pending, in scheduling order.
    const std::vector<std::string>& PermissionRequests() const { return permissionRequests_; }
    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }
    const std::vector<ScheduledNotification>& Shown() const { return shown_; }

private:
    void Load();
    void Save() const;
    void Schedule(ScheduledNotification notification);

    std::filesystem::path file_;
    DesktopNotifier notifier_;
    std::set<std::string> granted_;
    std::vector<std::string> permissionRequests_;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    std::vector<ScheduledNotification> shown_;
    std::set<int32_t> delivered_;
    int32_t lastId_ = 0;
};

// A desktop notification through the desktop's notification tool ("notify-send"), where there is a
// display and the tool is installed.
bool ShowDesktopNotification(const std::string& title, const std::string& text);

}  // namespace Platform::Sdk::Notifications
