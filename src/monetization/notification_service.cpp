/*
 * Schedules and cancels local notifications on one channel through the platform's notification
 * centre. The overload that takes hours works out a UTC time and hands over to the one that takes
 * a time, which fills in missing icons and sends. The channel is registered in
 * SynchronizeWithServers, so that has to run before anything is scheduled: Android 8 and later
 * does not show a notification whose channel is unknown. The service keeps no list of pending ids
 * and asks the centre instead.
 */
#include "monetization/notification_service.h"

#include "platform/runtime/time_span.h"
#include "platform/sdk/notifications/notification_center.h"

namespace Korvel::Services::Engine {

namespace NotificationSdk = Platform::Sdk::Notifications;

NotificationService::NotificationService(std::shared_ptr<IAssetService> assetService,
                                         std::shared_ptr<Shared::IKorvelLogger> logger)
    : AssetService(std::move(assetService)), Logger(std::move(logger)) {}

Platform::Task<bool> NotificationService::SynchronizeWithServers(Platform::CancellationToken ct) {
    (void)ct;
    NotificationSdk::NotificationCenter& center = NotificationSdk::NotificationCenter::Current();
    if (!center.HasUserAuthorizedPermission(NotificationPermission)) {
        center.RequestUserPermission(NotificationPermission);
    }
    // Runs whether or not the permission is held, so the channel is already there if the player
    // grants it later.
    center.RegisterNotificationChannel({MainChannelId, MainChannelName,
                                        static_cast<NotificationSdk::Importance>(MainChannelImportance),
                                        MainChannelDescription});
    co_return true;
}

void NotificationService::ScheduleNotification(Platform::String title, Platform::String message,
                                               Platform::DateTime fireTimeUtc, int32_t id,
                                               Platform::String smallIcon, Platform::String largeIcon) {
    // A null icon falls back to the default; an empty string is passed on as it is.
    NotificationSdk::Notification notification{title.Value(), message.Value(),
                                   smallIcon.IsNull() ? DefaultAndroidSmallIcon : smallIcon.Value(), fireTimeUtc,
                                   largeIcon.IsNull() ? DefaultAndroidLargeIcon : largeIcon.Value()};
    NotificationSdk::NotificationCenter& center = NotificationSdk::NotificationCenter::Current();
    // The id the package picks is not returned, so a caller that wants to cancel or replace the
    // notification later must pass its own non-zero id.
    if (id == 0) {
        center.SendNotification(std::move(notification), MainChannelId);
        return;
    }
    // Without this a pending notification under the same id would still be there at the new send.
    // With any other status there is nothing waiting, and the send goes ahead directly.
    if (center.CheckScheduledNotificationStatus(id) == NotificationSdk::NotificationStatus::Scheduled) {
        CancelScheduledNotification(id);
    }
    center.SendNotificationWithExplicitID(std::move(notification), MainChannelId, id);
}

void NotificationService::ScheduleNotification(Platform::String title, Platform::String message, int32_t fireInHours,
                                               int32_t id, Platform::String smallIcon, Platform::String largeIcon) {
    // With 24 hours at 10:00 UTC the notification fires at 10:00 UTC the next day.
    ScheduleNotification(std::move(title), std::move(message),
                         Platform::DateTime::UtcNow() + Platform::TimeSpan::FromHours(fireInHours), id,
                         std::move(smallIcon), std::move(largeIcon));
}

void NotificationService::CancelScheduledNotification(int32_t notificationId) {
    NotificationSdk::NotificationCenter::Current().CancelScheduledNotification(notificationId);
}

void NotificationService::CancelAllScheduledNotifications() {
    NotificationSdk::NotificationCenter::Current().CancelAllScheduledNotifications();
}

}  // namespace Korvel::Services::Engine

namespace Korvel::Services::NotificationExtensions {

void ScheduleTestNotification(INotificationService& service) {
    service.ScheduleNotification("Test!", "Lorem ipsum!", Platform::DateTime::UtcNow() + Platform::TimeSpan::FromMinutes(1),
                                 0, Platform::String(), Platform::String());
}

}  // namespace Korvel::Services::NotificationExtensions
