/*
 * Names a slot's clip, allowing for a missing source as well as a missing clip.
 */
#include "game/Intro/Audio/Audio.h"

#include "engine/audio/AudioClip.h"

std::string Audio::NameClip() const
{
    const engine::AudioClip* clip = source ? source->clip() : nullptr;
    return clip ? clip->name() : std::string();
}
