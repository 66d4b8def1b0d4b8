/*
 * Passes permission, channel, scheduling and cancelling on to the static NotificationCenter and
 * keeps no state of its own. SendNotification posts to ChannelId, so RegisterNotificationChannel
 * has to come first: current Android does not show a notification whose channel is unregistered.
 */
#include "game/AdsScripts/MyAndroidNotification.h"

#include "engine/core/Reflection.h"
#include "sdk/notifications/NotificationCenter.h"

#include <chrono>

using sdk::notifications::NotificationCenter;

void MyAndroidNotification::RequestAuthorization()
{
    if (!NotificationCenter::HasUserAuthorizedPermission()) NotificationCenter::RequestPermission();
}

void MyAndroidNotification::RegisterNotificationChannel()
{
    NotificationCenter::RegisterNotificationChannel(
        {ChannelId, "Default Channel", sdk::notifications::Importance::Default, "generic"});
}

void MyAndroidNotification::SendNotification(const std::string& title, const std::string& body, std::int64_t seconds)
{
    // The delay becomes an absolute due time here, so 0 means due now.
    const sdk::notifications::Notification notification{title, body,
                                                        NotificationCenter::Now() + std::chrono::seconds(seconds)};
    NotificationCenter::SendNotification(notification, ChannelId);
}

void MyAndroidNotification::CancelDisplay()
{
    NotificationCenter::CancelAllDisplayedNotifications();
}

void MyAndroidNotification::CancelScheduleNotification()
{
    NotificationCenter::CancelAllScheduledNotifications();
}

ZK_REFLECT(MyAndroidNotification, engine::Behaviour);
