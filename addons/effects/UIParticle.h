#pragma once
// A one-shot UI effect: Play() starts it (and the particle system on its object, when there is one); after
// durationSeconds (real time unless ignoreTimeScale is off) it ends and raises onEnd. Playing again restarts it.

#include "engine/core/Component.h"
#include "engine/core/EditorEvent.h"

namespace addons::effects
{

class UIParticle final : public engine::Behaviour
{
public:
    // ---- Editor fields -------------------------------------------------------------------------------------
    float durationSeconds = 1;
    bool ignoreTimeScale = true;
    engine::EditorEvent<> onEnd;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }

    void Update() override;
    void OnDisable() override { Stop(); }

private:
    bool playing_ = false;
    float elapsed_ = 0;
};

} // namespace addons::effects
