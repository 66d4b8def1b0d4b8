#pragma once
// The Android local-notification service as the game uses it: the runtime permission, the one channel
// "default", scheduling a notification some seconds ahead and cancelling every displayed or scheduled one.
// Main thread only.

#include "engine/core/Component.h"

#include <cstdint>
#include <string>

class MyAndroidNotification : public engine::Behaviour
{
public:
    static constexpr const char* ChannelId = "default";

    // Asks for "android.permission.POST_NOTIFICATIONS" when it is not granted; the answer is not awaited.
    void RequestAuthorization();
    // Registers the channel "default" ("Default Channel", "generic", default importance).
    void RegisterNotificationChannel();
    // Schedules one notification on the channel, due the current local time plus `seconds`.
    void SendNotification(const std::string& title, const std::string& body, std::int64_t seconds);
    void CancelDisplay();
    void CancelScheduleNotification();
};
