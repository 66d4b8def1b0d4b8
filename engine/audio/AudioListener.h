#pragma once
// The listener (usually on the main camera) and the global volume every source is heard at.

#include "engine/core/Component.h"

namespace engine
{

class AudioListener final : public Behaviour
{
public:
    // Global volume, 0..1 (values outside are clamped, logged); 1 for a new engine.
    static float volume();
    static void SetVolume(float volume);
};

} // namespace engine
