#pragma once
// The start-up kit's sound facade over six optional sound assets (asset "AudioManager"); a missing sound is skipped.

#include "engine/core/Object.h"
#include "game/Intro/Audio/PlayAudioChannelSO.h"
#include "game/Intro/Scripts/ResourceSOManager.h"

class AudioManager : public ResourceSOManager<AudioManager>
{
public:
    engine::Ref<PlayAudioChannelSO> BGM;     // game music
    engine::Ref<PlayAudioChannelSO> BGMMenu; // menu music
    engine::Ref<PlayAudioChannelSO> clickAud;
    engine::Ref<PlayAudioChannelSO> pop;
    engine::Ref<PlayAudioChannelSO> coin;
    engine::Ref<PlayAudioChannelSO> noMoneySound;

    void PlayBGM();
    void StopBGM();
    void PlayBGMMenu();
    void StopBGMMenu();
    void PlayClickSound();
    void PlayPop();
    void PlayCoin();
    void NoMoneySound();
    // Does nothing.
    void PlayConveyor() {}
};
