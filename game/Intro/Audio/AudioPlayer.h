#pragma once
// Plays clips on named channels. A pool of sources on one persistent object ("Audio player" under DDOL) hands a
// free source to each sound and routes it to the channel's mixer group; a play configuration says how it loops,
// how loud it is and what happens to the sounds already on the channel. Sources go back to the pool when a sound
// ends (after the clip's length in game time), is stopped or fades out, and when a scene is left on channels marked
// isDestroyOnLoad. Freeing a slot also kills its fade without completing it, so a reused source is never touched by
// an old fade. Clips are matched by name.
//
//   AudioPlayer::Ins()->PlayAudioClip(clip, conf, [] { ... });   // conf.ChannelType names the channel

#include "engine/core/Component.h"
#include "engine/core/EditorEvent.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "game/Intro/Audio/Audio.h"
#include "game/Intro/Audio/AudioSetting.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace engine
{
class AudioClip;
}

class AudioPlayer : public engine::Behaviour
{
public:
    static constexpr const char* TemplateName = "Audio player";
    static constexpr float kFadeSeconds = 0.75f;

    // How one sound plays (editor data).
    class AudCommonConf
    {
    public:
        std::string ChannelType;
        bool Loop = false;
        bool StopAll = false;         // stop everything on the channel first
        bool IgnoreIfPlaying = false; // play nothing while the clip is on the channel
        bool CanStackPlay = false;    // off: the clip restarts instead of overlapping itself
        float Volume = 1;
        float Pitch = 1;
        // Raised when a non-looping sound completes. Copies carry its data bindings, not runtime listeners.
        engine::EditorEvent<> OnComplete;
    };

    // The player, built on first use; none (logged) while its template or settings asset is missing.
    static AudioPlayer* Ins();
    AudioSetting* Setting() const { return setting.Get(); }
    void Preload() {}

    // Plays the clip on the configuration's channel. onComplete (and the configuration's OnComplete) run when a
    // non-looping sound completes; never for a looping, ignored, stopped or faded sound.
    void PlayAudioClip(engine::AudioClip* clip, const AudCommonConf& conf, std::function<void()> onComplete = {});
    // Stops every sound of that clip name on the channel; no completion runs.
    void StopAudioClip(const std::string& clipName, const std::string& channel);
    // Fades the first sound of that name on the configuration's channel from its Volume to 0 over 0.75 s, then
    // stops it and calls onFadeComplete. Nothing happens (and no call back) when no such sound is on it.
    void StopEaseAudioClip(const std::string& clipName, const AudCommonConf& conf, const engine::Easing& ease,
                           std::function<void()> onFadeComplete = {});
    // Sets the channel volume (0 to 1) as decibels on the mixer parameter "V_" + channel; 0 or less is -80 dB.
    void ChangeVol(const std::string& channel, float value);

    engine::Ref<AudioSetting> setting;
    // Free slots, first in first out.
    std::deque<std::shared_ptr<Audio>> listAvailableAud;

private:
    using Slot = std::shared_ptr<Audio>;

    AudioSetting::AudioType* FindType(const std::string& channel, const char* prefix);
    // To the end of the free list, unless it is free already.
    void MoveToFree(const Slot& slot);
    // Off its channel: source stopped and cleared, end timer stopped, fade killed.
    void Detach(const Slot& slot);
    void StopChannel(AudioSetting::AudioType& type);
    void StopByName(AudioSetting::AudioType& type, const std::string& clipName);
    Slot TakeSlot();
    // Every channel marked isDestroyOnLoad goes silent.
    void StopOnSceneExit();

    static inline engine::Ref<AudioPlayer> ins;
};
