/*
 * Moves slots between a free list and per-channel lists, and frees them when the end timer runs
 * out, on a stop or at the end of a fade. PlayAudioClip first settles what is already on the
 * channel, then takes a slot, sets up its source and, unless it loops, starts the timer. Freeing
 * pairs MoveToFree with Detach, which drops pending callbacks, so the timer and the fade run
 * theirs from captured copies afterwards. The channel lists belong to the settings asset and the
 * free list to the player; Ins joins the two before anything plays.
 */
#include "game/Intro/Audio/AudioPlayer.h"

#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/TarnLib/Common/DDOL.h"
#include "game/TarnLib/Common/DelayCallMaster.h"
#include "game/TarnLib/Common/LoadSceneManager.h"
#include "game/TarnLib/Common/LoadSource.h"
#include "game/TarnLib/Common/MotiqManager.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr const char* kPlayerError = "AUDIO PLAYER => CANNOT FIND TYPE: ";
constexpr const char* kVolumeError = "CANNOT FIND TYPE: ";
constexpr float kSilentDecibels = -80;
} // namespace

AudioPlayer* AudioPlayer::Ins()
{
    if (AudioPlayer* player = ins.Get()) return player;
    // 1.
    using Tarn_Library::Common::LoadSource;
    const engine::SceneObject* playerTemplate = LoadSource::LoadObject<engine::SceneObject>(TemplateName);
    if (!playerTemplate || !playerTemplate->GetComponent<AudioPlayer>())
    {
        engine::Log::Errorf("AudioPlayer: the template \"{}\" is missing or has no AudioPlayer; nothing can play",
                            TemplateName);
        return nullptr;
    }
    // Checked before the copy is made, so a failed call leaves no half-built player behind and the
    // next call tries again from the start.
    AudioSetting* settings = LoadSource::LoadObject<AudioSetting>(AudioSetting::AssetName);
    if (!settings)
    {
        engine::Log::Errorf("AudioPlayer: the settings asset \"{}\" is missing; nothing can play",
                            AudioSetting::AssetName);
        return nullptr;
    }
    engine::SceneObject& copy =
        engine::Instantiate(*playerTemplate, &Tarn_Library::Common::DDOL::Instance()->transform());
    AudioPlayer* player = copy.GetComponent<AudioPlayer>();
    ins = player;
    // 2.
    player->setting = settings;
    // The channel lists live in the settings asset, not in the player, so they are emptied here to
    // keep slots of an earlier player out of the new one.
    settings->Init();
    // 3.
    Tarn_Library::Common::LoadSceneManager::BeforeExitScene.Add(*player, [player] { player->StopOnSceneExit(); });
    return player;
}

AudioSetting::AudioType* AudioPlayer::FindType(const std::string& channel, const char* prefix)
{
    AudioSetting::AudioType* type = setting ? setting->GetAudioType(channel) : nullptr;
    if (!type) engine::Log::Error(prefix + channel);
    return type;
}

void AudioPlayer::PlayAudioClip(engine::AudioClip* clip, const AudCommonConf& conf, std::function<void()> onComplete)
{
    if (!clip)
    {
        engine::Log::Error("AUDIO PLAYER => NO CLIP TO PLAY ON: " + conf.ChannelType);
        return;
    }
    // 1.
    AudioSetting::AudioType* type = FindType(conf.ChannelType, kPlayerError);
    if (!type) return;
    // 2.
    if (conf.StopAll) StopChannel(*type);
    // 3.
    const std::string name = clip->name();
    // A sound that is fading out stays on its channel until the fade ends, so it still counts as
    // playing here.
    if (conf.IgnoreIfPlaying && std::any_of(type->listCurrentAud.begin(), type->listCurrentAud.end(),
                                            [&](const Slot& s) { return s->NameClip() == name; }))
        return;
    // 4.
    if (!conf.CanStackPlay) StopByName(*type, name);
    // 5.
    const Slot slot = TakeSlot();
    engine::AudioSource& source = *slot->source;
    source.SetOutputAudioMixerGroup(type->audioMixerGroup.Get());
    slot->isFadingOut = false;
    type->listCurrentAud.push_back(slot);
    // 6.
    source.SetClip(clip);
    source.SetLoop(conf.Loop);
    source.SetVolume(conf.Volume);
    source.SetPitch(conf.Pitch);
    if (source.isPlaying()) source.Stop();
    source.Play();
    // 7. Game time, not adjusted for pitch.
    if (conf.Loop) return;
    // The configuration's listeners as they are now; a copy of the configuration would carry only its bindings.
    auto raiseOnComplete = conf.OnComplete.Snapshot();
    // Held weakly, as the timer must not keep its own slot alive.
    const std::weak_ptr<Audio> weak = slot;
    // The wait is the clip's length as it stands: a 3 s clip completes after 3 s at Pitch 1 and at
    // Pitch 2 alike, and holds its slot until then.
    slot->corou = StartRoutine(Tarn_Library::Common::DelayCallMaster::WaitAndDoIE(
        clip->length(),
        [this, weak, raiseOnComplete = std::move(raiseOnComplete), onComplete = std::move(onComplete)]
        {
            const Slot s = weak.lock();
            // Once a fade has begun, the fade alone frees the slot. If the clip's length runs out
            // during it, neither completion callback runs.
            if (!s || s->isFadingOut) return;
            // The slot is freed before the callbacks because they may start the next sound. With
            // IgnoreIfPlaying, a callback replaying the same clip would be ignored if this slot
            // were still on the channel.
            MoveToFree(s);
            Detach(s);
            raiseOnComplete();
            if (onComplete) onComplete();
        },
        false));
}

// The pool grows by one source only when no slot is free and is not shrunk here. A new slot passes
// through the free list too, so both cases leave by the same pop.
AudioPlayer::Slot AudioPlayer::TakeSlot()
{
    if (listAvailableAud.empty())
    {
        engine::AudioSource& source = gameObject().AddComponent<engine::AudioSource>();
        source.SetPlayOnAwake(false);
        auto slot = std::make_shared<Audio>();
        slot->source = &source;
        listAvailableAud.push_back(std::move(slot));
    }
    Slot slot = listAvailableAud.front();
    listAvailableAud.pop_front();
    return slot;
}

void AudioPlayer::MoveToFree(const Slot& slot)
{
    // A slot listed twice would be handed to two sounds at once, the second taking the source from
    // the first.
    if (std::find(listAvailableAud.begin(), listAvailableAud.end(), slot) != listAvailableAud.end()) return;
    listAvailableAud.push_back(slot);
}

void AudioPlayer::Detach(const Slot& slot)
{
    // A slot does not record its channel, so every channel is searched.
    if (setting)
        for (AudioSetting::AudioType& type : setting->listAudioTypes)
            std::erase(type.listCurrentAud, slot);
    if (engine::AudioSource* source = slot->source.Get())
    {
        source->Stop();
        // With no clip the slot's name reads as empty, so callers that compare names must do so
        // before detaching.
        source->SetClip(nullptr);
        source->SetOutputAudioMixerGroup(nullptr);
    }
    StopRoutine(slot->corou);
    // The fade is killed without completing and its callback cleared, so whoever still wants that
    // callback must hold a copy.
    slot->fade.Kill(false);
    slot->fade = {};
    slot->fadeDone = nullptr;
    slot->isFadingOut = false;
}

void AudioPlayer::StopChannel(AudioSetting::AudioType& type)
{
    // A copy, because Detach erases from the very list being walked.
    const std::vector<Slot> slots = type.listCurrentAud;
    for (const Slot& s : slots)
        MoveToFree(s);
    for (const Slot& s : slots)
        Detach(s);
    type.listCurrentAud.clear();
}

void AudioPlayer::StopByName(AudioSetting::AudioType& type, const std::string& clipName)
{
    const std::vector<Slot> slots = type.listCurrentAud;
    for (const Slot& s : slots)
    {
        if (s->NameClip() != clipName) continue;
        Detach(s);
        MoveToFree(s);
    }
}

void AudioPlayer::StopAudioClip(const std::string& clipName, const std::string& channel)
{
    AudioSetting::AudioType* type = FindType(channel, kPlayerError);
    if (!type) return;
    StopByName(*type, clipName);
}

void AudioPlayer::StopEaseAudioClip(const std::string& clipName, const AudCommonConf& conf, const engine::Easing& ease,
                                    std::function<void()> onFadeComplete)
{
    AudioSetting::AudioType* type = FindType(conf.ChannelType, kPlayerError);
    if (!type) return;
    // The list is in the order the slots were taken, so this finds the oldest sound of that name;
    // newer copies play on.
    const auto it = std::find_if(type->listCurrentAud.begin(), type->listCurrentAud.end(),
                                 [&](const Slot& s) { return s->NameClip() == clipName; });
    if (it == type->listCurrentAud.end()) return;
    const Slot slot = *it;
    // A fade already running on the slot is replaced; its caller is still called back, first.
    auto done = std::make_shared<std::function<void()>>(std::move(onFadeComplete));
    if (slot->isFadingOut)
    {
        // Killed without completing, since completion would free the slot that the new fade is
        // about to use.
        slot->fade.Kill(false);
        *done = [earlier = slot->fadeDone, later = *done]
        {
            if (earlier) earlier();
            if (later) later();
        };
    }
    // Set before the tween starts, so that the end timer leaves the slot to the fade from now on.
    slot->isFadingOut = true;
    slot->fadeDone = *done;
    const engine::Ref<engine::AudioSource> source = slot->source;
    const std::weak_ptr<Audio> weak = slot;
    // The fade starts at conf.Volume, not at the source's present volume: with 0.8 it runs from
    // 0.8 to 0 whatever the source was at.
    slot->fade = Tarn_Library::Common::MotiqManager::Ins()
                     .TweenFloatTime(conf.Volume, 0, kFadeSeconds,
                                     [source](float volume)
                                     {
                                         if (source) source->SetVolume(volume);
                                     })
                     .SetEase(ease)
                     .OnComplete(
                         [this, weak, done]
                         {
                             const Slot s = weak.lock();
                             if (!s) return;
                             s->isFadingOut = false;
                             // The handle is emptied first so that Detach does not kill the tween
                             // whose completion is running.
                             s->fade = {};
                             s->fadeDone = nullptr;
                             MoveToFree(s);
                             Detach(s);
                             // Runs last, from the shared copy, as the slot's own was cleared
                             // above; by now the slot is free for a sound started here.
                             if (*done) (*done)();
                         });
}

void AudioPlayer::ChangeVol(const std::string& channel, float value)
{
    AudioSetting::AudioType* type = FindType(channel, kVolumeError);
    if (!type) return;
    // Amplitude to decibels: 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB. Zero needs its
    // own case because its logarithm is not finite.
    const float decibels = !(value > 0) ? kSilentDecibels : 20 * engine::Mathf::Log10(value); // NaN too
    const std::string parameter = "V_" + channel;
    if (!type->audioMixer)
    {
        engine::Log::Errorf("AudioPlayer: channel \"{}\" has no mixer for {}", channel, parameter);
        return;
    }
    if (!type->audioMixer->SetFloat(parameter, decibels))
        engine::Log::Errorf("AudioPlayer: the mixer of channel \"{}\" exposes no {}", channel, parameter);
}

void AudioPlayer::StopOnSceneExit()
{
    if (!setting) return;
    // Sounds cut here run no completion or fade callback. Channels without the flag play on, as
    // the player itself outlives the scene.
    for (AudioSetting::AudioType& type : setting->listAudioTypes)
        if (type.isDestroyOnLoad) StopChannel(type);
}

ZK_REFLECT(AudioPlayer::AudCommonConf)
    .field("ChannelType", &AudioPlayer::AudCommonConf::ChannelType)
    .field("Loop", &AudioPlayer::AudCommonConf::Loop)
    .field("StopAll", &AudioPlayer::AudCommonConf::StopAll)
    .field("IgnoreIfPlaying", &AudioPlayer::AudCommonConf::IgnoreIfPlaying)
    .field("CanStackPlay", &AudioPlayer::AudCommonConf::CanStackPlay)
    .field("Volume", &AudioPlayer::AudCommonConf::Volume)
    .field("Pitch", &AudioPlayer::AudCommonConf::Pitch)
    .field("OnComplete", &AudioPlayer::AudCommonConf::OnComplete);

ZK_REFLECT(AudioPlayer, engine::Behaviour).method("Preload", &AudioPlayer::Preload);
