/*
 * Plays and stops one clip through the audio player, using a configuration picked by index. It
 * keeps no handle to what it started: Stop looks the clip up by name, so it also ends the same
 * clip started on that channel by another asset.
 */
#include "game/Intro/Audio/PlayAudioChannelSO.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

std::string PlayAudioChannelSO::ClipName() const
{
    return Clip ? Clip->name() : std::string();
}

void PlayAudioChannelSO::Play()
{
    Play(0);
}

void PlayAudioChannelSO::Play(int index)
{
    if (index < 0 || index >= static_cast<int>(Confs.size()))
    {
        engine::Log::Error("Out of index Conf: " + ClipName());
        return;
    }
    if (AudioPlayer* player = AudioPlayer::Ins()) player->PlayAudioClip(Clip.Get(), Confs[static_cast<size_t>(index)]);
}

void PlayAudioChannelSO::Stop()
{
    if (Confs.empty())
    {
        engine::Log::Error("Out of index Conf: " + ClipName());
        return;
    }
    // A sound started with a configuration on another channel is not reached; that takes the
    // overload with a channel.
    Stop(Confs.front().ChannelType);
}

void PlayAudioChannelSO::Stop(const std::string& channel)
{
    if (AudioPlayer* player = AudioPlayer::Ins()) player->StopAudioClip(ClipName(), channel);
}

// Play and Stop are overloaded, so the casts pick the versions without arguments.
ZK_REFLECT(PlayAudioChannelSO, engine::ScriptableAsset)
    .field("Clip", &PlayAudioChannelSO::Clip)
    .field("Confs", &PlayAudioChannelSO::Confs)
    .method("Play", static_cast<void (PlayAudioChannelSO::*)()>(&PlayAudioChannelSO::Play))
    .method("Stop", static_cast<void (PlayAudioChannelSO::*)()>(&PlayAudioChannelSO::Stop));
