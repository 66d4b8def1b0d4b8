#pragma once
// The store's in-app review: request the flow, then launch it with the returned info. Both are asynchronous
// operations completed by the review worker thread after the sandbox's latency, with the sandbox's scripted
// results; a main-thread routine awaits them (engine WaitFor) and resumes on the main thread. No retry.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <variant>

namespace sdk::review
{

enum class ReviewErrorCode
{
    NoError,
    ErrorUnknown,
    PlayStoreNotFound,
    InvalidRequest,
};

std::string ToString(ReviewErrorCode code);

// The token a successful request hands to the launch.
class PlayReviewInfo
{
public:
    PlayReviewInfo() = default;
    bool IsValid() const { return id_ != 0; }

private:
    friend class ReviewManager;
    explicit PlayReviewInfo(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

// An operation that one worker completes and the main thread polls. Safe from any thread.
template <class T> class PlayAsyncOperation
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    bool isDone() const { return state_->done.load(std::memory_order_acquire); } // for engine WaitFor
    bool IsSuccessful() const { return isDone() && GetError() == ReviewErrorCode::NoError; }
    ReviewErrorCode GetError() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }
    template <class U = T>
    requires(!std::is_void_v<U>) U GetResult()
    const
    {
        std::lock_guard lock(state_->mutex);
        return state_->result;
    }

private:
    friend class ReviewManager;
    struct State
    {
        std::mutex mutex; // guards error and result
        ReviewErrorCode error = ReviewErrorCode::NoError;
        Stored result{};
        std::atomic<bool> done{false}; // set once, after error and result
    };
    void Complete(ReviewErrorCode error, Stored result) const
    {
        {
            std::lock_guard lock(state_->mutex);
            state_->error = error;
            state_->result = std::move(result);
        }
        state_->done.store(true, std::memory_order_release);
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class ReviewManager
{
public:
    ReviewManager(); // the review client
    PlayAsyncOperation<PlayReviewInfo> RequestReviewFlow();
    // InvalidRequest for an info that did not come from a successful request.
    PlayAsyncOperation<void> LaunchReviewFlow(const PlayReviewInfo& info);
};

} // namespace sdk::review
