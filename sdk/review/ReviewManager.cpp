/*
 * Simulates an in-app review client: each flow records its call, fixes its result from the
 * configuration at call time and schedules the completion on the review lane. The caller
 * immediately gets an operation that shares its state with the copy captured by the scheduled
 * callback, so completing that copy finishes the caller's one. A request must succeed first,
 * because launching needs the non-zero id it hands out.
 */
#include "sdk/review/ReviewManager.h"

#include "sdk/sandbox/Sandbox.h"

namespace sdk::review
{

using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;

namespace
{

// Inverts ToString by comparing each code's text exactly, case included; a name that matches
// nothing, such as an empty one, gives ErrorUnknown.
ReviewErrorCode CodeFrom(const std::string& name)
{
    for (const ReviewErrorCode c : {ReviewErrorCode::NoError, ReviewErrorCode::ErrorUnknown,
                                    ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::InvalidRequest})
        if (ToString(c) == name) return c;
    return ReviewErrorCode::ErrorUnknown;
}

// Numbers review infos per sandbox.
class ReviewState final : public sandbox::SandboxModule
{
public:
    explicit ReviewState(Sandbox&) {}
    std::atomic<std::uint64_t> nextInfo{0}; // requests may be answered on the worker
};

} // namespace

std::string ToString(ReviewErrorCode code)
{
    switch (code)
    {
    case ReviewErrorCode::NoError:
        return "NoError";
    case ReviewErrorCode::ErrorUnknown:
        return "ErrorUnknown";
    case ReviewErrorCode::PlayStoreNotFound:
        return "PlayStoreNotFound";
    case ReviewErrorCode::InvalidRequest:
        return "InvalidRequest";
    }
    return "ErrorUnknown";
}

ReviewManager::ReviewManager()
{
    if (Sandbox* sb = Sandbox::Acquire("ReviewManager")) sb->Record("review", TraceKind::Call, "CreateClient");
}

PlayAsyncOperation<PlayReviewInfo> ReviewManager::RequestReviewFlow()
{
    PlayAsyncOperation<PlayReviewInfo> op;
    Sandbox* sb = Sandbox::Acquire("ReviewManager.RequestReviewFlow");
    // Completing at once keeps a caller that waits on the operation from waiting forever when
    // there is no sandbox.
    if (!sb)
    {
        op.Complete(ReviewErrorCode::ErrorUnknown, {});
        return op;
    }
    sb->Record("review", TraceKind::Call, "RequestReviewFlow");
    const ReviewErrorCode result = CodeFrom(sb->config().review.requestResult);
    auto& state = sb->Module<ReviewState>();
    sb->ScheduleAfter(Lane::Review, sb->config().review.latencySeconds,
                      [sb, op, result, &state]
                      {
                          // Recorded before Complete, since a waiter may resume as soon as the
                          // operation is done.
                          sb->Record("review", TraceKind::Callback, "RequestReviewFlow", {{"error", ToString(result)}});
                          // The pre-increment makes the first id 1; 0 is what IsValid treats as no
                          // info.
                          op.Complete(result, result == ReviewErrorCode::NoError ? PlayReviewInfo(++state.nextInfo)
                                                                                 : PlayReviewInfo());
                      });
    return op;
}

PlayAsyncOperation<void> ReviewManager::LaunchReviewFlow(const PlayReviewInfo& info)
{
    PlayAsyncOperation<void> op;
    Sandbox* sb = Sandbox::Acquire("ReviewManager.LaunchReviewFlow");
    if (!sb)
    {
        op.Complete(ReviewErrorCode::ErrorUnknown, {});
        return op;
    }
    sb->Record("review", TraceKind::Call, "LaunchReviewFlow", {{"validInfo", info.IsValid()}});
    // An invalid info skips the scripted result, yet its InvalidRequest still arrives after the
    // usual latency.
    const ReviewErrorCode result =
        info.IsValid() ? CodeFrom(sb->config().review.launchResult) : ReviewErrorCode::InvalidRequest;
    sb->ScheduleAfter(Lane::Review, sb->config().review.latencySeconds,
                      [sb, op, result]
                      {
                          sb->Record("review", TraceKind::Callback, "LaunchReviewFlow", {{"error", ToString(result)}});
                          op.Complete(result, {});
                      });
    return op;
}

} // namespace sdk::review
