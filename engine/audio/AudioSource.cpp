/*
 * Keeps the playback state of one source: a play head for its clip and a list of one-shots, each
 * with its own countdown. OnEnable registers the source with the audio system, which then calls
 * Advance every frame while the source is active and enabled; OnDisable ends all playback. Pausing
 * freezes the heads without clearing them, so UnPause carries on from the same place.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{
// Play heads this close to the end count as there (frame times that add up to the length but for rounding).
constexpr float kEndEpsilon = 1e-5f;
} // namespace

void AudioSource::Play()
{
    if (!clip_)
    {
        Log::Errorf("AudioSource on '{}': Play without a clip", gameObject().name());
        return;
    }
    if (!isActiveAndEnabled())
    {
        Log::Errorf("AudioSource on '{}': Play on a disabled source", gameObject().name());
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0;
}

void AudioSource::PlayOneShot(AudioClip* shot, float volumeScale)
{
    if (!shot)
    {
        Log::Errorf("AudioSource on '{}': PlayOneShot without a clip", gameObject().name());
        return;
    }
    if (!isActiveAndEnabled())
    {
        Log::Errorf("AudioSource on '{}': PlayOneShot on a disabled source", gameObject().name());
        return;
    }
    // A paused source stays paused: the shot starts counting down only after UnPause or Play.
    oneShots_.push_back({Ref<AudioClip>(shot), volumeScale, shot->length()});
}

void AudioSource::Stop()
{
    playing_ = false;
    paused_ = false;
    time_ = 0;
    oneShots_.clear();
}

AudioClip* AudioSource::clip() const
{
    return clip_.Get();
}

void AudioSource::SetClip(AudioClip* clip)
{
    clip_.Reset(clip);
}

AudioMixerGroup* AudioSource::outputAudioMixerGroup() const
{
    return outputAudioMixerGroup_.Get();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group)
{
    outputAudioMixerGroup_.Reset(group);
}

void AudioSource::SetVolume(float volume)
{
    volume_ = Mathf::Clamp01(volume);
}

void AudioSource::SetSpatialBlend(float blend)
{
    spatialBlend_ = Mathf::Clamp01(blend);
}

void AudioSource::Pause()
{
    paused_ = true;
}

void AudioSource::UnPause()
{
    paused_ = false;
}

bool AudioSource::isPlaying() const
{
    return !paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::SetTime(float seconds)
{
    // Without a clip the range is 0..0, so the head goes to 0.
    const float length = clip_ ? clip_->length() : 0.0f;
    time_ = std::clamp(seconds, 0.0f, length);
}

float AudioSource::effectiveVolume() const
{
    if (mute_) return 0;
    const float group = outputAudioMixerGroup_ ? outputAudioMixerGroup_->gain() : 1.0f;
    // With volume 0.5, group gain 0.5 and listener volume 0.8 this gives 0.2. The volume is
    // clamped again because reflection exposes the field itself, past SetVolume. The group gain is
    // not clamped, so positive decibels can lift the result above 1.
    return Mathf::Clamp01(volume_) * group * AudioListener::volume();
}

Vector3 AudioSource::position() const
{
    return transform().position();
}

void AudioSource::Advance(float realSeconds)
{
    if (paused_) return;
    // The sign of the pitch is dropped, so -1 plays forward like 1, and pitch 0 holds the heads
    // still. A 0.5 second shot at pitch 2 ends after 0.25 real seconds.
    const float clipSeconds = realSeconds * std::fabs(pitch_);
    if (playing_)
    {
        const AudioClip* c = clip_.Get();
        time_ += clipSeconds;
        if (!c)
            Stop(); // its clip was freed
        else if (time_ >= c->length() - kEndEpsilon)
        {
            // Whole lengths are taken off, so a long frame may skip several loops: length 2 and
            // head 5.5 leave 1.5. A head just short of the end counts as a full loop and would
            // come out slightly negative, hence the max. A clip of almost no length stays at 0,
            // which avoids dividing by zero.
            if (loop_)
                time_ = c->length() > kEndEpsilon
                            ? std::max(0.0f, time_ - c->length() * std::floor((time_ + kEndEpsilon) / c->length()))
                            : 0.0f;
            else
            {
                // Only the clip ends; one-shots keep counting below.
                playing_ = false;
                time_ = 0;
            }
        }
    }
    for (OneShot& shot : oneShots_)
        shot.remaining -= clipSeconds;
    // Shots whose clip was freed go too, whatever time they had left.
    std::erase_if(oneShots_, [](const OneShot& s) { return s.remaining <= kEndEpsilon || !s.clip; });
}

void AudioSource::OnEnable()
{
    // Add skips a source already listed, so disabling and enabling again between two frames leaves
    // one entry.
    AudioSystem::Get().Add(*this);
    // Checks the clip first, so a source without one is enabled without Play's error.
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable()
{
    Stop();
}

template <> struct FieldAccess<AudioSource>
{
    static constexpr auto clip = &AudioSource::clip_;
    static constexpr auto volume = &AudioSource::volume_;
    static constexpr auto pitch = &AudioSource::pitch_;
    static constexpr auto loop = &AudioSource::loop_;
    static constexpr auto mute = &AudioSource::mute_;
    static constexpr auto spatialBlend = &AudioSource::spatialBlend_;
    static constexpr auto playOnAwake = &AudioSource::playOnAwake_;
    static constexpr auto outputAudioMixerGroup = &AudioSource::outputAudioMixerGroup_;
};

ZK_REFLECT(AudioSource, Behaviour)
    .field("clip", FieldAccess<AudioSource>::clip)
    .field("volume", FieldAccess<AudioSource>::volume)
    .field("pitch", FieldAccess<AudioSource>::pitch)
    .field("loop", FieldAccess<AudioSource>::loop)
    .field("mute", FieldAccess<AudioSource>::mute)
    .field("spatialBlend", FieldAccess<AudioSource>::spatialBlend)
    .field("playOnAwake", FieldAccess<AudioSource>::playOnAwake)
    .field("outputAudioMixerGroup", FieldAccess<AudioSource>::outputAudioMixerGroup);

} // namespace engine
