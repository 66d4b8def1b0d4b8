/*
 * Moves a shared operation state to its end: Complete and Cancel both set done, and the first one
 * wins because later calls return early.
 */
#include "engine/assets/AsyncOperation.h"

#include <algorithm>

namespace engine
{

AsyncOperation AsyncOperation::Start()
{
    return AsyncOperation(std::make_shared<State>());
}

Event<>& AsyncOperation::completed() const
{
    static Event<> never; // the none operation's event: nothing ever raises it
    return state_ ? state_->completed : never;
}

void AsyncOperation::SetProgress(float progress)
{
    if (state_ && !state_->done) state_->progress = std::clamp(progress, 0.0f, 1.0f);
}

void AsyncOperation::Complete()
{
    if (!state_ || state_->done) return;
    state_->progress = 1;
    state_->done = true;
    // Raised last, so handlers already see the operation done at progress 1.
    state_->completed.Invoke();
}

void AsyncOperation::Cancel()
{
    if (!state_ || state_->done) return;
    state_->done = true;
    state_->cancelled = true;
}

} // namespace engine
