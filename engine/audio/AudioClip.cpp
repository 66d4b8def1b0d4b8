/*
 * Makes clips in two ways: Load asks the audio system, which reads each name's file on a miss and
 * calls back into Create, while Create builds the object and hands it to the current engine.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <memory>

namespace engine
{

AudioClip* AudioClip::Load(std::string_view name)
{
    return AudioSystem::Get().Clip(name);
}

AudioClip& AudioClip::Create(std::string name, float lengthSeconds)
{
    if (lengthSeconds < 0)
    {
        Log::Errorf("AudioClip '{}': negative length {}; 0 is used", name, lengthSeconds);
        lengthSeconds = 0;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name_ = std::move(name);
    clip->length_ = lengthSeconds;
    // Ownership moves to the engine here, so callers must not delete the clip.
    return static_cast<AudioClip&>(Engine::Current().Adopt(std::move(clip)));
}

// Takes the member pointers here as a friend, so the fields stay private.
template <> struct FieldAccess<AudioClip>
{
    static constexpr auto name = &AudioClip::name_;
    static constexpr auto length = &AudioClip::length_;
};

ZK_REFLECT(AudioClip)
    .field("name", FieldAccess<AudioClip>::name)
    .field("length", FieldAccess<AudioClip>::length)
    .loadedByName(&AudioClip::Load, [](const AudioClip& clip) { return clip.name(); });

} // namespace engine
