#pragma once
// A sound asset: one clip with its play configurations (the first is the default), played on the audio player.

#include "engine/assets/ScriptableAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "game/Intro/Audio/AudioPlayer.h"

#include <string>
#include <vector>

class PlayAudioChannelSO : public engine::ScriptableAsset
{
public:
    engine::Ref<engine::AudioClip> Clip;
    std::vector<AudioPlayer::AudCommonConf> Confs;

    // With the first configuration, no callback.
    void Play();
    // With the configuration at `index`; out of range logs "Out of index Conf: " + the clip's name.
    void Play(int index);
    // Stops the clip on the first configuration's channel.
    void Stop();
    void Stop(const std::string& channel);

private:
    std::string ClipName() const;
};
