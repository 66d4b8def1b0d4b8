/*
 * Keeps the input state that outside code sets and adds it to the snapshot on each sample. Setters
 * and Sample take the same mutex, so a writer on another thread can't change the state halfway
 * through a sample. Keys, fingers, axes and the mouse position persist from sample to sample until
 * changed, while scroll is used up by the sample that reads it.
 */
#include "engine/input/LiveInputSource.h"

#include <algorithm>

namespace engine
{

void LiveInputSource::SetKey(KeyCode key, bool held)
{
    const int i = static_cast<int>(key);
    if (i <= 0 || i >= kKeyCodeCount) return;
    std::lock_guard lock(mutex_);
    keys_.set(static_cast<size_t>(i), held);
}

void LiveInputSource::SetMouseButton(int button, bool held)
{
    // No lock here: SetKey takes the mutex, and std::mutex can't be locked twice by one thread.
    if (const auto key = KeyCodes::MouseButton(button)) SetKey(*key, held);
}

void LiveInputSource::SetMousePosition(const Vector2& pixels)
{
    std::lock_guard lock(mutex_);
    mouse_ = pixels;
}

void LiveInputSource::AddScroll(const Vector2& delta)
{
    std::lock_guard lock(mutex_);
    scroll_ = scroll_ + delta;
}

void LiveInputSource::SetTouch(int fingerId, const Vector2& pixels)
{
    std::lock_guard lock(mutex_);
    for (auto& c : contacts_)
        if (c.fingerId == fingerId)
        {
            c.position = pixels;
            return;
        }
    contacts_.push_back({fingerId, pixels});
}

void LiveInputSource::ReleaseTouch(int fingerId)
{
    std::lock_guard lock(mutex_);
    std::erase_if(contacts_, [fingerId](const auto& c) { return c.fingerId == fingerId; });
}

void LiveInputSource::SetAxis(std::string_view axis, float value)
{
    std::lock_guard lock(mutex_);
    axes_.insert_or_assign(std::string(axis), value);
}

void LiveInputSource::ClearAxis(std::string_view axis)
{
    std::lock_guard lock(mutex_);
    if (auto it = axes_.find(axis); it != axes_.end()) axes_.erase(it);
}

// The mouse position stays as it was.
void LiveInputSource::Clear()
{
    std::lock_guard lock(mutex_);
    keys_.reset();
    scroll_ = Vector2::zero();
    contacts_.clear();
    axes_.clear();
}

void LiveInputSource::Sample(InputSnapshot& state)
{
    std::lock_guard lock(mutex_);
    state.keys |= keys_;
    if (mouse_) state.mousePosition = mouse_;
    state.scrollDelta = state.scrollDelta + scroll_;
    // Resetting under the same lock makes each delta count once: adding 1 and 2 between samples
    // reports 3, then 0.
    scroll_ = Vector2::zero();
    state.contacts.insert(state.contacts.end(), contacts_.begin(), contacts_.end());
    for (const auto& [name, value] : axes_)
        state.axes.insert_or_assign(name, value);
}

} // namespace engine
