/*
 * Runs a timed effect: Play rewinds the clock, Update advances it, and at the full duration the
 * effect stops and raises onEnd. A Stop from outside, or from disabling, ends it without the
 * event.
 */
#include "addons/effects/UIParticle.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/ParticleSystem.h"

namespace addons::effects
{

void UIParticle::Play()
{
    playing_ = true;
    elapsed_ = 0;
    if (auto* particles = GetComponent<engine::ParticleSystem>()) particles->Play();
}

void UIParticle::Stop()
{
    if (!playing_) return;
    playing_ = false;
    if (auto* particles = GetComponent<engine::ParticleSystem>()) particles->Stop();
}

void UIParticle::Update()
{
    if (!playing_) return;
    elapsed_ += ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    if (elapsed_ < durationSeconds) return;
    // Stopped before the event, so a listener may call Play() again without that new run being
    // cancelled.
    Stop();
    onEnd.Invoke();
}

ZK_REFLECT(UIParticle, engine::Behaviour)
    .field("durationSeconds", &UIParticle::durationSeconds)
    .field("ignoreTimeScale", &UIParticle::ignoreTimeScale)
    .field("onEnd", &UIParticle::onEnd)
    .method("Play", &UIParticle::Play)
    .method("Stop", &UIParticle::Stop);

} // namespace addons::effects
