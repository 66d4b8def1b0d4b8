/*
 * Simulates a particle effect as a list of remaining lifetimes, one float per particle. Play, Stop
 * and Pause only switch flags and reset timing, while Update ages the particles, emits new ones by
 * rate and detects the end of a run. Play and Emit arm stopPending_, and Update runs the stop
 * action once the system is no longer playing and the last particle is gone.
 */
#include "engine/media/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <cmath>

namespace engine
{

// Gives Play, Stop, Pause and Clear one shared way to act on this system alone or on each system
// that GetComponentsInChildren returns.
template <class F> void ParticleSystem::ForTree(bool withChildren, F&& f)
{
    if (!withChildren)
    {
        f(*this);
        return;
    }
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true))
        f(*p);
}

void ParticleSystem::Play(bool withChildren)
{
    ForTree(withChildren,
            [](ParticleSystem& p)
            {
                if (!p.playing_)
                {
                    // Only a start from the stopped state rewinds. Resuming after Pause keeps the
                    // run time and the fraction of a particle already earned.
                    if (!p.paused_)
                    {
                        p.time_ = 0;
                        p.emitCarry_ = 0;
                    }
                    p.playing_ = true;
                }
                p.paused_ = false;
                p.emitting_ = true;
                p.stopPending_ = true;
            });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior)
{
    ForTree(withChildren,
            [behavior](ParticleSystem& p)
            {
                // Particles that are not cleared keep ageing in Update, because only paused_ halts
                // it. stopPending_ is left alone, so the stop action still follows when they have
                // died.
                p.playing_ = p.emitting_ = p.paused_ = false;
                p.time_ = 0;
                if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.particles_.clear();
            });
}

void ParticleSystem::Pause(bool withChildren)
{
    ForTree(withChildren,
            [](ParticleSystem& p)
            {
                if (p.playing_)
                {
                    p.playing_ = false;
                    p.paused_ = true;
                }
            });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count)
{
    if (count < 0)
    {
        Log::Errorf("ParticleSystem on '{}': Emit({}) with a negative count ignored", gameObject().name(), count);
        return;
    }
    // The live count can exceed the maximum after SetMaxParticles lowers it, and a negative room
    // would turn into a huge size_t below. With a maximum of 100 and 95 alive, Emit(10) adds 5.
    const int room = std::max(0, maxParticles_ - particleCount());
    particles_.insert(particles_.end(), static_cast<size_t>(std::min(count, room)), startLifetime_);
    // Emit also works on a system that is not playing, and such a burst triggers the stop action
    // when its last particle dies.
    stopPending_ = true;
}

void ParticleSystem::OnEnable()
{
    if (playOnAwake_) Play(false);
}

void ParticleSystem::Update()
{
    if (paused_) return;
    const float dt = useUnscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (dt <= 0) return;
    // Ageing comes before emission so that new particles start with their full lifetime.
    for (float& left : particles_)
        left -= dt;
    std::erase_if(particles_, [](float left) { return left <= 0; });

    if (playing_ && emitting_)
    {
        const float before = time_;
        time_ += dt;
        float emitTime = dt;
        if (time_ >= duration_)
        {
            if (loop_)
                time_ = std::fmod(time_, duration_);
            else
            {
                // Emits only for the part of the frame inside the run. With duration 5, time 4.9
                // and a step of 0.3, a single run emits for 0.1 seconds and ends, while a looping
                // one emits for the full 0.3 and wraps to 0.2.
                emitTime = duration_ - before;
                time_ = duration_;
                emitting_ = false;
            }
        }
        // Carries the fraction over between frames. At rate 10 and steps of 0.016 each frame earns
        // 0.16, which would always round down to nothing; with the carry the seventh frame reaches
        // 1.12, emits one and keeps 0.12.
        emitCarry_ += rateOverTime_ * emitTime;
        const int n = static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= static_cast<float>(n);
        const int room = std::max(0, maxParticles_ - particleCount());
        // Particles that find no room are lost, not postponed, since the whole of n has already
        // left the carry.
        particles_.insert(particles_.end(), static_cast<size_t>(std::min(n, room)), startLifetime_);
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false; // the last particle of a finished run has died
    if (!playing_ && particles_.empty() && stopPending_) RunStopAction();
}

void ParticleSystem::RunStopAction()
{
    // Cleared before the action so that it runs once per arming, and so that a callback that calls
    // Play or Emit can arm it again.
    stopPending_ = false;
    switch (stopAction_)
    {
    case ParticleSystemStopAction::None:
        break;
    case ParticleSystemStopAction::Disable:
        gameObject().SetActive(false);
        break;
    case ParticleSystemStopAction::Destroy:
        Destroy(&gameObject());
        break;
    case ParticleSystemStopAction::Callback:
        onStopped.Invoke(*this);
        gameObject().SendMessage("OnParticleSystemStopped");
        break;
    }
}

void ParticleSystem::SetDuration(float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.05f)
        Log::Errorf("ParticleSystem on '{}': duration {} clamped to at least 0.05", gameObject().name(), seconds);
    // NaN and infinity also become 0.05, unlike in the lifetime and rate setters, which keep the
    // old value. The positive minimum also gives std::fmod in Update a non-zero divisor.
    duration_ = std::isfinite(seconds) ? std::max(seconds, 0.05f) : 0.05f;
}

void ParticleSystem::SetStartLifetime(float seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
    {
        Log::Errorf("ParticleSystem on '{}': start lifetime {} is not positive; unchanged", gameObject().name(),
                    seconds);
        return;
    }
    // Applies to particles emitted from now on; living ones keep their remaining time.
    startLifetime_ = seconds;
}

void ParticleSystem::SetRateOverTime(float perSecond)
{
    if (!std::isfinite(perSecond) || perSecond < 0)
    {
        Log::Errorf("ParticleSystem on '{}': rate {} is not >= 0; unchanged", gameObject().name(), perSecond);
        return;
    }
    rateOverTime_ = perSecond;
}

void ParticleSystem::SetMaxParticles(int count)
{
    // Lowering the limit removes no living particles; it only holds back emission until enough
    // have died.
    maxParticles_ = std::max(0, count);
}

// Lists the settings only. Run state such as the time, the flags and the living particles is not
// in the table below.
template <> struct FieldAccess<ParticleSystem>
{
    static constexpr auto duration = &ParticleSystem::duration_;
    static constexpr auto loop = &ParticleSystem::loop_;
    static constexpr auto playOnAwake = &ParticleSystem::playOnAwake_;
    static constexpr auto startLifetime = &ParticleSystem::startLifetime_;
    static constexpr auto rateOverTime = &ParticleSystem::rateOverTime_;
    static constexpr auto maxParticles = &ParticleSystem::maxParticles_;
    static constexpr auto useUnscaledTime = &ParticleSystem::useUnscaledTime_;
    static constexpr auto stopAction = &ParticleSystem::stopAction_;
};

ZK_REFLECT(ParticleSystem, Behaviour)
    .field("duration", FieldAccess<ParticleSystem>::duration)
    .field("loop", FieldAccess<ParticleSystem>::loop)
    .field("playOnAwake", FieldAccess<ParticleSystem>::playOnAwake)
    .field("startLifetime", FieldAccess<ParticleSystem>::startLifetime)
    .field("rateOverTime", FieldAccess<ParticleSystem>::rateOverTime)
    .field("maxParticles", FieldAccess<ParticleSystem>::maxParticles)
    .field("useUnscaledTime", FieldAccess<ParticleSystem>::useUnscaledTime)
    .field("stopAction", FieldAccess<ParticleSystem>::stopAction);

} // namespace engine
