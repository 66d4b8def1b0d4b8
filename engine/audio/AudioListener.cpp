/*
 * Forwards the global volume to the current engine's audio system, so all listeners share one
 * value.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine
{

float AudioListener::volume()
{
    return AudioSystem::Get().listenerVolume();
}

void AudioListener::SetVolume(float volume)
{
    // The value is still applied after the error: 1.5 becomes 1.
    if (volume < 0 || volume > 1) Log::Errorf("AudioListener: volume {} outside 0..1; clamped", volume);
    AudioSystem::Get().SetListenerVolume(Mathf::Clamp01(volume));
}

ZK_REFLECT(AudioListener, Behaviour);

} // namespace engine
