#pragma once

#include <cstdint>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"

namespace Korvel::Services {

// Local notifications as the view bundle carries them; the notification subsystem implements it.
class INotificationService {
public:
    virtual ~INotificationService() = default;
    // Asks for the notification permission where it is missing and registers the main channel.
    virtual Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) = 0;
    virtual void ScheduleNotification(Platform::String title, Platform::String message,
                                      Platform::DateTime fireTimeUtc, int32_t id, Platform::String smallIcon,
                                      Platform::String largeIcon) = 0;
    virtual void ScheduleNotification(Platform::String title, Platform::String message, int32_t fireInHours,
                                      int32_t id, Platform::String smallIcon, Platform::String largeIcon) = 0;
};

}  // namespace Korvel::Services
