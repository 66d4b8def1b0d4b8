/*
 * Passes each call on to the tween after locking the weak pointer, so once the tween is gone
 * queries return false and control calls do nothing.
 */
#include "engine/tween/TweenHandle.h"

namespace engine
{

bool TweenHandle::isActive() const
{
    const auto t = tween_.lock();
    return t && t->isActive();
}

bool TweenHandle::isPlaying() const
{
    const auto t = tween_.lock();
    return t && t->isPlaying();
}

void TweenHandle::Pause() const
{
    if (const auto t = tween_.lock()) t->Pause();
}

void TweenHandle::Play() const
{
    if (const auto t = tween_.lock()) t->Play();
}

void TweenHandle::Kill(bool complete) const
{
    if (const auto t = tween_.lock()) t->Kill(complete);
}

} // namespace engine
