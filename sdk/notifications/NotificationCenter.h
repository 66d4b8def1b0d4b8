#pragma once
// Local notifications: the runtime permission (answered from the sandbox), channels, scheduling and cancelling.
// Main thread only; every call is traced. Channels, scheduled and displayed notifications and the permission are
// kept in the state directory (notifications.json) and survive an engine restart. A scheduled notification is
// displayed when the sandbox wall clock reaches its fire time.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace sdk::notifications
{

enum class Importance
{
    None = 0,
    Low = 2,
    Default = 3,
    High = 4,
};

struct NotificationChannel
{
    std::string id;
    std::string name;
    Importance importance = Importance::Default;
    std::string description;
};

struct Notification
{
    std::string title;
    std::string text;
    std::chrono::system_clock::time_point fireTime; // sandbox local time
};

struct ScheduledNotification
{
    int id = 0;
    std::string channelId;
    Notification notification;
};

enum class PermissionStatus
{
    NotRequested,
    Granted,
    Denied,
    DeniedDontAskAgain,
};

inline constexpr const char* kPostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";

class NotificationCenter
{
public:
    // Adds or replaces a channel.
    static void RegisterNotificationChannel(const NotificationChannel& channel);
    // Schedules a notification on a registered channel; its id, or -1 (logged) for an unknown channel.
    static int SendNotification(const Notification& notification, const std::string& channelId);
    static void CancelAllScheduledNotifications();
    static void CancelAllDisplayedNotifications();
    static std::vector<ScheduledNotification> ScheduledNotifications();
    static std::vector<ScheduledNotification> DisplayedNotifications();
    static std::vector<NotificationChannel> Channels();

    static PermissionStatus UserPermission();
    static bool HasUserAuthorizedPermission() { return UserPermission() == PermissionStatus::Granted; }
    // Asks the user; the sandbox's scripted answer arrives on the main thread after its latency. After "don't ask
    // again" the answer is immediate.
    static void RequestPermission(std::function<void(PermissionStatus)> answered = {});

    // The sandbox wall clock, as local time.
    static std::chrono::system_clock::time_point Now();
};

} // namespace sdk::notifications
