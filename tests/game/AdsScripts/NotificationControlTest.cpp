/*
 * Checks the reminder notifications that the component schedules when the application pauses and
 * cancels when it resumes. Each test fixes the sandbox clock, creates the component, steps frames
 * so that the engine delivers its notices, and then reads the notification centre's list. The
 * clock has to be set before the component exists and before the pause, because each expected fire
 * time is counted from it. The parameterised suite covers how the time of day shifts or drops
 * entries.
 */
#include "game/AdsScripts/NotificationControl.h"

#include "engine/core/SceneObject.h"
#include "game/AdsScripts/MyAndroidNotification.h"
#include "sdk/notifications/NotificationCenter.h"
#include "sdk/sandbox/SandboxConfig.h"
#include "tests/testkit/SdkWorld.h"

#include <chrono>
#include <string>
#include <vector>

namespace
{

using sdk::notifications::NotificationCenter;

// The texts spelled as raw UTF-8 bytes, independently of the source's escapes.
const std::string Web = "\xF0\x9F\x95\xB8", Fire = "\xF0\x9F\x94\xA5", Rhino = "\xF0\x9F\xA6\x8F",
                  Spider = "\xF0\x9F\x95\xB7", Flags = "\xF0\x9F\x8E\x8C", Rocket = "\xF0\x9F\x9A\x80",
                  Apostrophe = "\xE2\x80\x99";
// This text closes the two-week slot as well as opening the series, so the expected lists below
// name it twice when the first day is present.
const std::string Text0 = Web + " The city needs you! A new event is live with rare rewards. Join the action! " + Web;
const std::string Text1 =
    "New missions have dropped! Get ready for epic battles and amazing rewards!" + Fire + Fire + Fire;
const std::string Text2 = "Can you defeat Rhino Boss? " + Rhino + " Prove your skills in today" + Apostrophe +
                          "s challenge for big rewards!" + Spider;
const std::string Text3 =
    Spider + " Check out Spider" + Apostrophe + "s amazing abilities. Start swinging!" + Flags + Flags;
const std::string Text4 =
    Rocket + Rocket + "Ready for the next chapter? New story missions are here. Dive back in!" + Rocket + Rocket;

// Only the fire time and the text vary between entries. The channel and the title are the same for
// the whole series and are checked while the list is read.
struct Scheduled
{
    std::string fireTime, text;
    bool operator==(const Scheduled&) const = default;
};

// GoogleTest finds this overload by argument lookup and uses it to print readable entries when two
// lists differ.
void PrintTo(const Scheduled& s, std::ostream* os)
{
    *os << s.fireTime << " " << s.text;
}

class NotificationControlTest : public zk::testkit::SdkWorld
{
protected:
    // Starts the sandbox wall clock at `start`, builds the component and delivers the launch notice.
    NotificationControl& StartAt(const std::string& start)
    {
        // The start time goes in before the component is added, so nothing the component does can
        // see another clock.
        SetSandboxJson(R"({"startTime": ")" + start + R"("})");
        NotificationControl& control = Make("Notifications").AddComponent<NotificationControl>();
        StepFrames(2);
        return control;
    }
    // The request alone does not reach the component; the engine hands over the notice during the
    // frame stepped here. Asking for the state already in force delivers nothing.
    void Pause(bool paused)
    {
        engine().RequestPause(paused);
        StepFrames(1);
    }
    // Order matters to callers, since the lists are compared element by element in the order the
    // notification centre returns them.
    static std::vector<Scheduled> Pending()
    {
        std::vector<Scheduled> out;
        for (const auto& n : NotificationCenter::ScheduledNotifications())
        {
            // The clock's own tick may be finer than a second, so the time is cut to whole seconds
            // before it is formatted as text.
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(n.notification.fireTime.time_since_epoch()).count();
            // These are non-fatal, so one wrong entry is reported and the rest of the list is
            // still collected.
            EXPECT_EQ(n.channelId, "default");
            EXPECT_EQ(n.notification.title, "Zarvok");
            out.push_back({sdk::sandbox::FormatDateTime(seconds), n.notification.text});
        }
        return out;
    }
};

TEST_F(NotificationControlTest, CreationRegistersTheChannelAndAsksForThePermission)
{
    StartAt("2024-06-03T12:00:00");
    const auto channels = NotificationCenter::Channels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].id, "default");
    EXPECT_EQ(channels[0].name, "Default Channel");
    EXPECT_EQ(channels[0].description, "generic");
    EXPECT_EQ(channels[0].importance, sdk::notifications::Importance::Default);
    // One request per creation is expected; the component asks without waiting for a pause.
    EXPECT_EQ(Trace().Sdk("notifications").Name("RequestPermission").Calls().Count(), 1u);
    EXPECT_TRUE(engine::FindFirst<MyAndroidNotification>() != nullptr);
}

// One start time with the full series that a pause a moment later must produce.
struct PauseCase
{
    const char* start;
    std::vector<Scheduled> expected;
};

class NotificationPauseTimes : public NotificationControlTest, public ::testing::WithParamInterface<PauseCase>
{
};

// StartAt steps only two frames, so the pause falls in the same second as the start and the
// expected times can be written exactly.
TEST_P(NotificationPauseTimes, SchedulesTheDaySeriesOutsideQuietHours)
{
    StartAt(GetParam().start);
    Pause(true);
    EXPECT_EQ(Pending(), GetParam().expected);
}

// The offsets are 1, 2, 3, 7, 14 and 28 days, so 3 June leads to 4, 5, 6, 10 and 17 June and 1
// July. A noon start keeps its time of day. At 18:55 the first-day entry is absent and the other
// five are unchanged. At 03:27 seven hours are added to each entry, giving 10:27, and at 09:59:30
// one hour is added, giving 10:59:30.
INSTANTIATE_TEST_SUITE_P(StartTimes, NotificationPauseTimes,
                         ::testing::Values(PauseCase{"2024-06-03T12:00:00",
                                                     {{"2024-06-04T12:00:00", Text0},
                                                      {"2024-06-05T12:00:00", Text1},
                                                      {"2024-06-06T12:00:00", Text2},
                                                      {"2024-06-10T12:00:00", Text3},
                                                      {"2024-06-17T12:00:00", Text0},
                                                      {"2024-07-01T12:00:00", Text4}}},
                                           PauseCase{"2024-06-03T18:55:00",
                                                     {{"2024-06-05T18:55:00", Text1},
                                                      {"2024-06-06T18:55:00", Text2},
                                                      {"2024-06-10T18:55:00", Text3},
                                                      {"2024-06-17T18:55:00", Text0},
                                                      {"2024-07-01T18:55:00", Text4}}},
                                           PauseCase{"2024-06-03T03:27:00",
                                                     {{"2024-06-04T10:27:00", Text0},
                                                      {"2024-06-05T10:27:00", Text1},
                                                      {"2024-06-06T10:27:00", Text2},
                                                      {"2024-06-10T10:27:00", Text3},
                                                      {"2024-06-17T10:27:00", Text0},
                                                      {"2024-07-01T10:27:00", Text4}}},
                                           PauseCase{"2024-06-03T09:59:30",
                                                     {{"2024-06-04T10:59:30", Text0},
                                                      {"2024-06-05T10:59:30", Text1},
                                                      {"2024-06-06T10:59:30", Text2},
                                                      {"2024-06-10T10:59:30", Text3},
                                                      {"2024-06-17T10:59:30", Text0},
                                                      {"2024-07-01T10:59:30", Text4}}}));

// The first entry's delay is 86400 + 25200 = 111600 seconds, which matches the 10:27 fire time
// that the same start gives in the suite above.
TEST_F(NotificationControlTest, LogsEachScheduleWithItsSeconds)
{
    StartAt("2024-06-03T03:27:00");
    Pause(true);
    EXPECT_TRUE(log().Contains("application pause True"));
    EXPECT_TRUE(log().Contains("Send Noti111600")); // one day and seven hours
}

TEST_F(NotificationControlTest, ResumeCancelsAndTheNextPauseSchedulesAFreshSeries)
{
    StartAt("2024-06-03T12:00:00");
    Pause(true);
    Pause(false);
    EXPECT_TRUE(NotificationCenter::ScheduledNotifications().empty());
    EXPECT_TRUE(log().Contains("application pause False"));
    // The two cancel calls have to come in pairs. Comparing their counts keeps the test
    // independent of how often the component cancels.
    EXPECT_EQ(Trace().Sdk("notifications").Name("CancelAllDisplayedNotifications").Count(),
              Trace().Sdk("notifications").Name("CancelAllScheduledNotifications").Count());
    Pause(true);
    // Six and not twelve, because the resume emptied the list before the second series was added.
    EXPECT_EQ(Pending().size(), 6u);
}

TEST_F(NotificationControlTest, TwoPausesScheduleTwoSeries)
{
    // The engine delivers one notice per change, so the second pause notice comes straight from the platform.
    NotificationControl& control = StartAt("2024-06-03T12:00:00");
    control.OnApplicationPause(true);
    control.OnApplicationPause(true);
    // A pause does not clear what is already scheduled: 6 + 6 = 12, with identical entries kept
    // side by side. Only a resume cancels.
    EXPECT_EQ(Pending().size(), 12u);
}

TEST_F(NotificationControlTest, RefusedPermissionStillSchedules)
{
    // StartAt writes nothing but the start time, so this test sets up its own sandbox with the
    // refusal in place before the component asks.
    SetSandboxJson(R"({"startTime": "2024-06-03T12:00:00", "notifications": {"permission": "denied"}})");
    Make("Notifications").AddComponent<NotificationControl>();
    // The extra second lets the permission request be answered; the status is checked before the
    // pause so that the refusal is known to be in force.
    StepSeconds(1);
    EXPECT_EQ(NotificationCenter::UserPermission(), sdk::notifications::PermissionStatus::Denied);
    Pause(true);
    EXPECT_EQ(Pending().size(), 6u);
}

TEST_F(NotificationControlTest, GetInstanceReturnsTheLiveComponentOrMakesOne)
{
    // No component exists yet, so the first call creates one. Comparing addresses shows that the
    // second call finds it again, and the controller reference shows that it was fully set up.
    NotificationControl& made = NotificationControl::GetInstance();
    EXPECT_EQ(&NotificationControl::GetInstance(), &made);
    EXPECT_TRUE(made.androidNotificationController.Get() != nullptr);
}

} // namespace
