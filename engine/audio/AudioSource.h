#pragma once
// A sound source on an object: what it plays, where and how loud. State only (no device): the clip's play head
// advances in real time at |pitch| in every frame (FrameStage::FrameBegin); a non-looping clip and each one-shot
// end after length / |pitch| real seconds, a looping clip never ends. Disabling the source stops it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine
{

class AudioClip;
class AudioMixerGroup;

template <class T> struct FieldAccess;

class AudioSource final : public Behaviour
{
public:
    // ---- Settings (changes apply at once; a new clip plays at the next Play) ------------------------------
    AudioClip* clip() const;
    void SetClip(AudioClip* clip);
    // 0..1 (clamped).
    float volume() const { return volume_; }
    void SetVolume(float volume);
    float pitch() const { return pitch_; }
    void SetPitch(float pitch) { pitch_ = pitch; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    // 0 flat, 1 fully positional (clamped).
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    // Plays the clip whenever the source is enabled; off unless set.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    // Where it is routed; none (clear): straight to the listener.
    AudioMixerGroup* outputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);

    // ---- Playing ------------------------------------------------------------------------------------------
    // Plays `clip` from its start; without a clip: an error.
    void Play();
    // Plays a clip over whatever sounds, at volume x volumeScale, until it ends or the source stops.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);
    // Ends the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // The clip or a one-shot sounds (and the source is not paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip; 0 when stopped.
    float time() const { return time_; }
    void SetTime(float seconds);

    // How loud it sounds now: volume, mute, its group's level and the listener's volume together.
    float effectiveVolume() const;
    // World position it sounds from.
    Vector3 position() const;

    struct OneShot
    {
        Ref<AudioClip> clip;
        float volumeScale = 1;
        float remaining = 0; // clip seconds left
    };
    const std::vector<OneShot>& oneShots() const { return oneShots_; }

    // ---- Engine use ---------------------------------------------------------------------------------------
    void Advance(float realSeconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct FieldAccess<AudioSource>;
    Ref<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    float spatialBlend_ = 0;
    bool playOnAwake_ = false;
    Ref<AudioMixerGroup> outputAudioMixerGroup_;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    std::vector<OneShot> oneShots_;
};

} // namespace engine
