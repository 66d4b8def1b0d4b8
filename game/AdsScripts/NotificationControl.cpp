/*
 * Schedules a fresh set of reminders when the app is paused and clears them when it resumes. Awake
 * prepares the Android service by asking for permission and registering the channel;
 * OnApplicationPause then calls SetDayNotification for each day offset, which picks the due time
 * and passes the delay to SendNotiSpecial. The static _instance, set in Awake, lets the static
 * sender find the service.
 */
#include "game/AdsScripts/NotificationControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "game/AdsScripts/MyAndroidNotification.h"
#include "sdk/notifications/NotificationCenter.h"

#include <chrono>

namespace
{

using sdk::notifications::NotificationCenter;
using Clock = std::chrono::system_clock;

// Hour of day of a sandbox local time.
int HourOf(Clock::time_point t)
{
    // No time zone is applied, so the point must already hold local time; 18:50:30 leaves 18 h 50
    // min 30 s and returns 18.
    const auto sinceMidnight = t - std::chrono::floor<std::chrono::days>(t);
    return static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(sinceMidnight).count());
}

int MinuteOf(Clock::time_point t)
{
    const auto sinceHour = t - std::chrono::floor<std::chrono::hours>(t);
    return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(sinceHour).count());
}

} // namespace

const std::array<std::string, 5>& NotificationControl::NotificationTexts()
{
    static const std::array<std::string, 5> texts = {
        "\U0001F578 The city needs you! A new event is live with rare rewards. Join the action! \U0001F578",
        "New missions have dropped! Get ready for epic battles and amazing rewards!\U0001F525\U0001F525\U0001F525",
        "Can you defeat Rhino Boss? \U0001F98F Prove your skills in today\u2019s challenge for big rewards!\U0001F577",
        "\U0001F577 Check out Spider\u2019s amazing abilities. Start swinging!\U0001F38C\U0001F38C",
        "\U0001F680\U0001F680Ready for the next chapter? New story missions are here. Dive back "
        "in!\U0001F680\U0001F680",
    };
    return texts;
}

NotificationControl& NotificationControl::GetInstance()
{
    if (NotificationControl* alive = _instance.Get()) return *alive;
    // Reached when no component has run Awake yet or the last one is gone.
    return engine::Engine::Current().CreateObject("").AddComponent<NotificationControl>();
}

void NotificationControl::Awake()
{
    // 1.
    _instance = this;
    androidNotificationController = &gameObject().AddComponent<MyAndroidNotification>();
    androidNotificationController->RequestAuthorization();
    androidNotificationController->RegisterNotificationChannel();
    // Builds the static table now instead of at the first pause.
    NotificationTexts();
    engine::DontDestroyOnLoad(gameObject());
}

void NotificationControl::OnApplicationPause(bool pause)
{
    engine::Log::Info("application pause " + engine::ToText(pause));
    if (!pause)
    {
        // 4.
        if (MyAndroidNotification* android = androidNotificationController.Get())
        {
            // Clearing both kinds on return keeps the reminders of earlier pauses from piling up
            // with those of the next one.
            android->CancelDisplay();
            android->CancelScheduleNotification();
        }
        return;
    }
    // 2.
    const Clock::time_point now = NotificationCenter::Now();
    // A pause from 18:50 to 18:59 skips the one-day reminder only; 18:49 and 19:00 still schedule
    // it.
    if (!(HourOf(now) == 18 && MinuteOf(now) >= 50)) SetDayNotification(1, 0);
    SetDayNotification(2, 1);
    SetDayNotification(3, 2);
    SetDayNotification(7, 3);
    // Text 0 is used a second time here, while each other text serves one day.
    SetDayNotification(14, 0);
    SetDayNotification(28, 4);
}

void NotificationControl::SetDayNotification(int day, int textIndex)
{
    // 3.
    Clock::time_point target = NotificationCenter::Now() + std::chrono::days(day);
    // Whole hours are added, so the minutes survive: a target of 07:30 moves to 08:30, 09:30 and
    // then 10:30, where the loop ends. Targets from 10:00 to 23:59 stay as they are.
    while (HourOf(target) <= 9)
        target += std::chrono::hours(1);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(target - NotificationCenter::Now()).count();
    // at() throws for an index outside 0 to 4.
    SendNotiSpecial(GameName, NotificationTexts().at(static_cast<size_t>(textIndex)), seconds, "");
}

void NotificationControl::SendNotiSpecial(const std::string& title, const std::string& message, std::int64_t seconds,
                                          const std::string& /*callbackMessage*/)
{
    engine::Log::Info("Send Noti" + std::to_string(seconds));
    // Goes through GetInstance, so calling this with no component alive creates one.
    if (MyAndroidNotification* android = GetInstance().androidNotificationController.Get())
        android->SendNotification(title, message, seconds);
}

ZK_REFLECT(NotificationControl, engine::Behaviour);
