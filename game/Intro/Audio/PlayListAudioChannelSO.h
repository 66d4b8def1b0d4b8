#pragma once
// A playlist asset: plays its clips one after another with one configuration, in order or in one shuffled order,
// and starts over after the last (without a new shuffle).

#include "engine/assets/ScriptableAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "game/Intro/Audio/AudioPlayer.h"

#include <functional>
#include <string>
#include <vector>

class PlayListAudioChannelSO : public engine::ScriptableAsset
{
public:
    std::vector<engine::Ref<engine::AudioClip>> Clip;
    std::string TypeChannel; // the channel Stop acts on
    bool Shuffle = false;
    float Volume = 1;
    float Pitch = 1;
    AudioPlayer::AudCommonConf Conf;
    // Run time: the play order and the position in it.
    std::vector<int> listOrder;
    int current = 0;

    // Starts from the first entry of a new order; an empty playlist logs and plays nothing.
    void Play();
    // Stops the current clip on TypeChannel.
    void Stop();
    // Fades the current clip out with Conf.
    void StopEase(const engine::Easing& ease, std::function<void()> onFadeComplete = {});

private:
    void PlayCurrent();
    std::string CurrentClipName() const;
};
