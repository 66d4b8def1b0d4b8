/*
 * Checks how notifications are scheduled, displayed, cancelled and kept across a restart, with the
 * user's permission answer scripted in JSON. Scheduled entries, channels and the id counter are
 * stored in notifications.json under stateDir(), and Restart() reads that file again. Tests use
 * this in two ways: they schedule, restart and compare, or they remove or overwrite the file
 * before restarting. Time moves by stepping, so a notification hours away can be scheduled without
 * waiting for it.
 */
#include "sdk/notifications/NotificationCenter.h"
#include "tests/testkit/SdkWorld.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace sdk::notifications;
using zk::testkit::SdkWorld;
using namespace std::chrono_literals;

namespace
{

class NotificationsTest : public SdkWorld
{
protected:
    NotificationsTest()
    {
        // The fixed start time keeps fire times the same from run to run. The channel has to be
        // registered here because sending to an unknown channel is refused with -1.
        SetSandboxJson(R"({"startTime": "2024-06-03T12:00:00",
                           "notifications": {"permission": "granted", "answerLatencySeconds": 0.5}})");
        NotificationCenter::RegisterNotificationChannel({"default", "Default Channel", Importance::Default, "generic"});
    }
    // Counts from the notification centre's own clock, the one that the steps move, so a fire time
    // 10 s ahead is reached by stepping 10 s.
    static Notification At(std::chrono::seconds fromNow, std::string text)
    {
        return {"Zarvok", std::move(text), NotificationCenter::Now() + fromNow};
    }
};

TEST_F(NotificationsTest, ScheduledNotificationsSurviveARestart)
{
    const int a = NotificationCenter::SendNotification(At(24h, "day 1"), "default");
    const int b = NotificationCenter::SendNotification(At(48h, "day 2"), "default");
    EXPECT_NE(a, b);
    Restart();
    const auto scheduled = NotificationCenter::ScheduledNotifications();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[1].notification.text, "day 2");
    EXPECT_EQ(scheduled[1].channelId, "default");
    // The constructor does not run again on Restart(), so this channel came back from the store.
    ASSERT_EQ(NotificationCenter::Channels().size(), 1u);
    EXPECT_EQ(NotificationCenter::Channels()[0].description, "generic");
    // The id counter is stored too; starting over could hand out an id that a scheduled
    // notification still holds.
    EXPECT_GT(NotificationCenter::SendNotification(At(1h, "later"), "default"), b) << "ids keep counting";
}

TEST_F(NotificationsTest, ANotificationIsDisplayedAtItsFireTimeAndCancelsClearBothLists)
{
    NotificationCenter::RequestPermission();
    StepSeconds(1);
    ASSERT_TRUE(NotificationCenter::HasUserAuthorizedPermission());
    NotificationCenter::SendNotification(At(10s, "soon"), "default");
    NotificationCenter::SendNotification(At(3600s, "later"), "default");
    // After 9 s the 10 s notification is still waiting. After 2 s more it has moved from the
    // scheduled list to the displayed one, leaving the one an hour away.
    StepSeconds(9, 0.5);
    EXPECT_TRUE(NotificationCenter::DisplayedNotifications().empty());
    StepSeconds(2, 0.5);
    ASSERT_EQ(NotificationCenter::DisplayedNotifications().size(), 1u);
    EXPECT_EQ(NotificationCenter::ScheduledNotifications().size(), 1u);

    NotificationCenter::CancelAllDisplayedNotifications();
    NotificationCenter::CancelAllScheduledNotifications();
    EXPECT_TRUE(NotificationCenter::DisplayedNotifications().empty());
    EXPECT_TRUE(NotificationCenter::ScheduledNotifications().empty());
    Restart();
    EXPECT_TRUE(NotificationCenter::ScheduledNotifications().empty()) << "the cancel was stored";
}

TEST_F(NotificationsTest, PermissionFollowsTheScriptedAnswer)
{
    struct Case
    {
        const char* answer;
        PermissionStatus status;
    };
    for (const Case& c : {Case{"granted", PermissionStatus::Granted}, Case{"denied", PermissionStatus::Denied},
                          Case{"dontAskAgain", PermissionStatus::DeniedDontAskAgain}})
    {
        // Without this, the restart would read back the answer stored by the previous case. The
        // removal has to come before Restart(), which loads the file.
        std::filesystem::remove(stateDir() + "/notifications.json");
        Restart();
        SetSandboxJson(std::string(R"({"notifications": {"answerLatencySeconds": 0.5, "permission": ")") + c.answer +
                       "\"}}");
        // Starts at a status that no case expects, so a callback that does not run fails the
        // check.
        PermissionStatus answered = PermissionStatus::NotRequested;
        NotificationCenter::RequestPermission([&](PermissionStatus s) { answered = s; });
        // 0.3 s falls short of the 0.5 s answer latency, and the second step brings the total to
        // 0.6 s, just past it.
        StepSeconds(0.3);
        EXPECT_EQ(NotificationCenter::UserPermission(), PermissionStatus::NotRequested) << c.answer;
        StepSeconds(0.3);
        EXPECT_EQ(answered, c.status) << c.answer;
        EXPECT_EQ(NotificationCenter::UserPermission(), c.status) << c.answer;
    }
}

TEST_F(NotificationsTest, DeniedNotificationsAreNotDisplayedAndUnknownChannelsAreRefused)
{
    SetSandboxJson(R"({"notifications": {"permission": "denied", "answerLatencySeconds": 0}})");
    NotificationCenter::RequestPermission();
    StepFrames(2);
    // Sending is still accepted when permission is denied. At its fire time the notification
    // leaves the scheduled list without being displayed.
    NotificationCenter::SendNotification(At(1s, "quiet"), "default");
    StepSeconds(2);
    EXPECT_TRUE(NotificationCenter::DisplayedNotifications().empty());
    EXPECT_TRUE(NotificationCenter::ScheduledNotifications().empty());
    EXPECT_EQ(NotificationCenter::SendNotification(At(1s, "x"), "nope"), -1);
    EXPECT_TRUE(log().Contains("no channel \"nope\""));
}

TEST_F(NotificationsTest, ACorruptStoreIsReportedWithItsPositionAndStartsEmpty)
{
    NotificationCenter::SendNotification(At(24h, "day 1"), "default");
    std::ofstream(stateDir() + "/notifications.json", std::ios::trunc) << "{\"scheduled\": [\n  {\"id\": }\n]}";
    log().Clear();
    Restart();
    EXPECT_TRUE(NotificationCenter::ScheduledNotifications().empty());
    ASSERT_EQ(log().Errors().size(), 1u);
    EXPECT_NE(log().Errors()[0].find("notifications.json: line 2, column 10"), std::string::npos) << log().Errors()[0];
}

} // namespace
