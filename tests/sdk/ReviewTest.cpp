/*
 * Walks the two-step review flow, in which a request yields an info object and a launch uses it,
 * with the latency and the result scripted in the sandbox JSON.
 */
#include "sdk/review/ReviewManager.h"
#include "tests/testkit/SdkWorld.h"

#include <gtest/gtest.h>

using namespace sdk::review;
using zk::testkit::SdkWorld;

namespace
{

class ReviewTest : public SdkWorld
{
};

TEST_F(ReviewTest, RequestThenLaunchCompleteAfterTheSandboxLatency)
{
    SetSandboxJson(R"({"review": {"latencySeconds": 0.5}})");
    ReviewManager client;
    auto request = client.RequestReviewFlow();
    // 0.3 s is short of the 0.5 s latency; the second step makes 0.6 s and passes it.
    StepSeconds(0.3);
    EXPECT_FALSE(request.isDone());
    StepSeconds(0.3);
    ASSERT_TRUE(request.isDone());
    EXPECT_TRUE(request.IsSuccessful());
    auto launch = client.LaunchReviewFlow(request.GetResult());
    ASSERT_TRUE(StepUntil([&] { return launch.isDone(); }));
    EXPECT_EQ(launch.GetError(), ReviewErrorCode::NoError);
    EXPECT_EQ(Trace().Sdk("review").Callbacks()[0].thread, "review-worker");
}

TEST_F(ReviewTest, ErrorsComeFromTheSandboxAndABadInfoIsAnInvalidRequest)
{
    SetSandboxJson(R"({"review": {"requestResult": "PlayStoreNotFound", "latencySeconds": 0.1}})");
    ReviewManager client;
    auto request = client.RequestReviewFlow();
    ASSERT_TRUE(StepUntil([&] { return request.isDone(); }));
    EXPECT_EQ(request.GetError(), ReviewErrorCode::PlayStoreNotFound);
    // A failed request still returns an info object, but an invalid one. Passing it on does not
    // throw; the launch completes with InvalidRequest.
    EXPECT_FALSE(request.GetResult().IsValid());
    auto launch = client.LaunchReviewFlow(request.GetResult());
    ASSERT_TRUE(StepUntil([&] { return launch.isDone(); }));
    EXPECT_EQ(launch.GetError(), ReviewErrorCode::InvalidRequest);
}

} // namespace
