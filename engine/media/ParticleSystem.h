#pragma once
// A particle system as state: particles are counted with their remaining lifetimes, not drawn. Playing, it
// emits rateOverTime particles per second for `duration` seconds (repeating when looping), in the Update pass
// on scaled time (or real time with useUnscaledTime). Once it has stopped and its last particle has died, its
// stop action runs: disable or destroy the object, or raise onStopped and send "OnParticleSystemStopped".

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <vector>

namespace engine
{

template <class T> struct FieldAccess;

enum class ParticleSystemStopAction
{
    None,
    Disable,
    Destroy,
    Callback,
};

enum class ParticleSystemStopBehavior
{
    StopEmittingAndClear,
    StopEmitting,
};

class ParticleSystem final : public Behaviour
{
public:
    // The calls act on this system and, with withChildren, on every particle system below it.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Adds `count` particles now (up to maxParticles), playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    // Playing or with particles alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    float duration() const { return duration_; }
    void SetDuration(float seconds); // at least 0.05
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    float startLifetime() const { return startLifetime_; }
    void SetStartLifetime(float seconds);
    float rateOverTime() const { return rateOverTime_; }
    void SetRateOverTime(float perSecond);
    int maxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count);
    ParticleSystemStopAction stopAction() const { return stopAction_; }
    void SetStopAction(ParticleSystemStopAction action) { stopAction_ = action; }

    Event<ParticleSystem&> onStopped; // stop action Callback

protected:
    void OnEnable() override;
    void Update() override;

private:
    friend struct FieldAccess<ParticleSystem>;
    template <class F> void ForTree(bool withChildren, F&& f);
    void RunStopAction();

    float duration_ = 5.0f;
    bool loop_ = true;
    bool playOnAwake_ = true;
    float startLifetime_ = 5.0f;
    float rateOverTime_ = 10.0f;
    int maxParticles_ = 1000;
    bool useUnscaledTime_ = false;
    ParticleSystemStopAction stopAction_ = ParticleSystemStopAction::None;

    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool stopPending_ = false; // played since the last stop action
    float time_ = 0;
    float emitCarry_ = 0;
    std::vector<float> particles_; // remaining lifetimes
};

} // namespace engine
