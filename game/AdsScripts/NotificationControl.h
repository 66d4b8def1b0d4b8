#pragma once
// The game's re-engagement notifications: each time the app goes to the background it schedules up to six local
// notifications, 1, 2, 3, 7, 14 and 28 days ahead at the same clock time (moved out of 00:00-09:59 an hour at a
// time); each time it comes back it cancels every displayed and scheduled one. Kept across scene loads.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <array>
#include <cstdint>
#include <string>

class MyAndroidNotification;

class NotificationControl : public engine::Behaviour
{
public:
    static constexpr const char* GameName = "Zarvok";

    // The component; when there is none, a new unnamed object with one.
    static NotificationControl& GetInstance();
    // The five message texts (UTF-8), by index.
    static const std::array<std::string, 5>& NotificationTexts();

    // Logs "Send Noti" + seconds and schedules one notification `seconds` from now.
    static void SendNotiSpecial(const std::string& title, const std::string& message, std::int64_t seconds,
                                const std::string& callbackMessage);
    // Schedules text `textIndex` `day` days from now, outside the quiet hours.
    void SetDayNotification(int day, int textIndex);

    engine::Ref<MyAndroidNotification> androidNotificationController;

    void Awake() override;
    void OnApplicationPause(bool pause) override;

private:
    static inline engine::Ref<NotificationControl> _instance;
};
