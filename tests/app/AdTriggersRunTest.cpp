// zarvok run of data/scripts/ad_triggers.json on the ad-triggers demo scene: the traces of two runs on one device.
#include "tests/app/AppRun.h"
#include "tests/testkit/TestWorld.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Plays one script twice and reads both traces: the first run stands for a first launch and the
// second for a later one on the same device.
class AdTriggersRun : public zk::apptest::AppRun
{
protected:
    // `zarvok run --script data/scripts/ad_triggers.json --fast` on one state directory for every run.
    int Run(const std::string& traceName) const
    {
        // Only the trace name is set. The state directory keeps its default, so the second run
        // finds what the first one saved.
        return AppRun::Run(RepoScript("ad_triggers.json"), {.trace = traceName});
    }

    // Sequence numbers of the script's recorded steps of an action.
    static std::vector<std::uint64_t> ScriptSteps(const zk::testkit::TraceQuery& trace, const std::string& action)
    {
        std::vector<std::uint64_t> out;
        // Held in a variable so that the query lasts as long as the loop over its entries.
        const zk::testkit::TraceQuery steps = trace.Sdk("script");
        for (const auto& e : steps.Entries())
            if (e.data.value("action", std::string()) == action) out.push_back(e.seq);
        return out;
    }
    // Placements of the ad revenue reports of full-screen ads, in order (the banner's carry none in this scene).
    static std::vector<std::string> Placements(const zk::testkit::TraceQuery& trace)
    {
        std::vector<std::string> out;
        const zk::testkit::TraceQuery reports = trace.Sdk("adjust").Calls().Name("TrackAdRevenue");
        for (const auto& e : reports.Entries())
            if (const std::string placement = e.data.value("placement", std::string()); !placement.empty())
                out.push_back(placement);
        return out;
    }
};

TEST_F(AdTriggersRun, TheTraceShowsSourceNotificationsResumeAndBreakAdsThenTheLaunchAppOpen)
{
    // Started before the first run so that a failed run can show its first error line in the
    // message.
    zk::testkit::LogCapture log;
    ASSERT_EQ(Run("first.jsonl"), 0) << (log.Errors().empty() ? "" : log.Errors().front());
    const zk::testkit::TraceQuery first = Trace("first.jsonl");

    const auto property = first.Sdk("analytics").Name("SetUserProperty").Where("name", "tarn_network");
    ASSERT_EQ(property.Count(), 1u);
    EXPECT_EQ(property[0].data.value("value", std::string()), "organic");

    const std::vector<std::uint64_t> pauses = ScriptSteps(first, "pause"), resumes = ScriptSteps(first, "resume");
    // The single pause and resume are the borders used below, so both lists need their one entry
    // before index 0 is read.
    ASSERT_EQ(pauses.size(), 1u);
    ASSERT_EQ(resumes.size(), 1u);
    // Counts entries strictly between the pause and the resume; each comparison adds 0 or 1.
    const auto between = [&](const zk::testkit::TraceQuery& q)
    {
        size_t n = 0;
        for (const auto& e : q.Entries())
            n += e.seq > pauses[0] && e.seq < resumes[0];
        return n;
    };
    const zk::testkit::TraceQuery notifications = first.Sdk("notifications").Calls();
    EXPECT_EQ(between(notifications.Name("SendNotification")), 6u);
    bool cancelledAfterResume = false;
    const zk::testkit::TraceQuery cancels = notifications.Name("CancelAllScheduledNotifications");
    // Cancels at other times are allowed; one after the resume is enough.
    for (const auto& e : cancels.Entries())
        cancelledAfterResume |= e.seq > resumes[0];
    EXPECT_TRUE(cancelledAfterResume);

    const std::vector<std::string> placements = Placements(first);
    const auto resumeApp = std::find(placements.begin(), placements.end(), "resume_app");
    ASSERT_NE(resumeApp, placements.end());
    // The search starts at the resume ad, so a break ad shown only before it does not count.
    EXPECT_NE(std::find(resumeApp, placements.end(), "tarn_break_ads"), placements.end());
    EXPECT_EQ(std::count(placements.begin(), placements.end(), "open_app"), 0) << "the first launch skips it";

    ASSERT_EQ(Run("second.jsonl"), 0) << (log.Errors().empty() ? "" : log.Errors().front());
    const std::vector<std::string> second = Placements(Trace("second.jsonl"));
    ASSERT_FALSE(second.empty());
    // The app open ad has to come before any other full-screen ad with a placement, not merely
    // appear.
    EXPECT_EQ(second.front(), "open_app");
}

} // namespace
