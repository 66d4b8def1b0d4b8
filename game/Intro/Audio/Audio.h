#pragma once
// One pooled slot of the audio player: a source on the player's object, the end timer of a non-looping sound and
// the fade that is taking it out. A slot is either free or on exactly one channel.

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"

#include <functional>
#include <string>

class Audio
{
public:
    engine::Ref<engine::AudioSource> source;
    // End timer of a non-looping sound; empty otherwise.
    engine::RoutineHandle corou;
    bool isFadingOut = false;
    // The fade-out running on the source and what it calls back when done; empty otherwise.
    engine::TweenHandle fade;
    std::function<void()> fadeDone;

    // Name of the clip on the source; empty when it holds none.
    std::string NameClip() const;
};
