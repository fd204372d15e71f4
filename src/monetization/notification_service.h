#pragma once

#include <memory>

#include "content/i_asset_service.h"
#include "foundation/i_korvel_logger.h"
#include "monetization/i_notification_service.h"

namespace Korvel::Services::Engine {

// The device's local notifications on one channel, over the notification package.
class NotificationService final : public INotificationService {
public:
    static constexpr const char* MainChannelId = "main_channel";
    static constexpr const char* MainChannelName = "Main Channel";
    static constexpr const char* MainChannelDescription = "Generic notifications";
    static constexpr int MainChannelImportance = 4;
    static constexpr const char* DefaultAndroidSmallIcon = "icon_0";
    static constexpr const char* DefaultAndroidLargeIcon = "icon_1";
    static constexpr const char* NotificationPermission = "android.permission.POST_NOTIFICATIONS";

    NotificationService(std::shared_ptr<IAssetService> assetService, std::shared_ptr<Shared::IKorvelLogger> logger);

    // Asks for the permission where it is missing (without waiting for the answer), registers the main
    // channel and answers true.
    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) override;
    // Id 0 lets the package choose a new id; any other id replaces a notification pending under it.
    void ScheduleNotification(Platform::String title, Platform::String message, Platform::DateTime fireTimeUtc,
                              int32_t id, Platform::String smallIcon, Platform::String largeIcon) override;
    void ScheduleNotification(Platform::String title, Platform::String message, int32_t fireInHours, int32_t id,
                              Platform::String smallIcon, Platform::String largeIcon) override;
    void CancelScheduledNotification(int32_t notificationId);
    void CancelAllScheduledNotifications();

    std::shared_ptr<IAssetService> AssetService;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
};

}  // namespace Korvel::Services::Engine

namespace Korvel::Services::NotificationExtensions {

// "Test!" / "Lorem ipsum!" one minute from now, with id 0 and the default icons.
void ScheduleTestNotification(INotificationService& service);

}  // namespace Korvel::Services::NotificationExtensions
