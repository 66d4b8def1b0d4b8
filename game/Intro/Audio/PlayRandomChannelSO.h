#pragma once
// A sound asset that plays one of its clips, drawn uniformly at each play.

#include "engine/assets/ScriptableAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "game/Intro/Audio/AudioPlayer.h"

#include <string>
#include <vector>

class PlayRandomChannelSO : public engine::ScriptableAsset
{
public:
    std::vector<engine::Ref<engine::AudioClip>> Clip;
    std::vector<AudioPlayer::AudCommonConf> Confs;
    // The clip chosen last.
    int currentIndex = 0;

    // A random clip with the first configuration.
    void Play();
    // A random clip with the configuration at `index`; out of range logs "Out of index Conf: " + the name of the
    // clip chosen last.
    void Play(int index);
    // Stops the clip chosen last on the first configuration's channel.
    void Stop();
    void Stop(const std::string& channel);

private:
    std::string LastClipName() const;
};
