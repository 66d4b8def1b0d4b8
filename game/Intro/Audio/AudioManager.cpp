/*
 * Turns named calls into Play or Stop on sound assets. The calls go through two helpers that test
 * the reference first, and the asset then supplies the clip, channel and configuration, so no
 * playing state is kept here. Music has stop calls, the short sounds do not.
 */
#include "game/Intro/Audio/AudioManager.h"

#include "engine/core/Reflection.h"

namespace
{
void PlayIfSet(const engine::Ref<PlayAudioChannelSO>& sound)
{
    if (sound) sound->Play();
}

// Play and Stop without arguments both use the asset's first configuration, so they meet on the
// same channel.
void StopIfSet(const engine::Ref<PlayAudioChannelSO>& sound)
{
    if (sound) sound->Stop();
}
} // namespace

void AudioManager::PlayBGM()
{
    PlayIfSet(BGM);
}

void AudioManager::StopBGM()
{
    StopIfSet(BGM);
}

void AudioManager::PlayBGMMenu()
{
    PlayIfSet(BGMMenu);
}

void AudioManager::StopBGMMenu()
{
    StopIfSet(BGMMenu);
}

void AudioManager::PlayClickSound()
{
    PlayIfSet(clickAud);
}

void AudioManager::PlayPop()
{
    PlayIfSet(pop);
}

void AudioManager::PlayCoin()
{
    PlayIfSet(coin);
}

void AudioManager::NoMoneySound()
{
    PlayIfSet(noMoneySound);
}

// These strings are separate from the C++ names: renaming a member leaves its reflected name as it
// was until the string is edited too.
ZK_REFLECT(AudioManager, ResourceSOManager<AudioManager>)
    .field("BGM", &AudioManager::BGM)
    .field("BGMMenu", &AudioManager::BGMMenu)
    .field("clickAud", &AudioManager::clickAud)
    .field("pop", &AudioManager::pop)
    .field("coin", &AudioManager::coin)
    .field("noMoneySound", &AudioManager::noMoneySound)
    .method("PlayBGM", &AudioManager::PlayBGM)
    .method("StopBGM", &AudioManager::StopBGM)
    .method("PlayBGMMenu", &AudioManager::PlayBGMMenu)
    .method("StopBGMMenu", &AudioManager::StopBGMMenu)
    .method("PlayClickSound", &AudioManager::PlayClickSound)
    .method("PlayPop", &AudioManager::PlayPop)
    .method("PlayCoin", &AudioManager::PlayCoin)
    .method("NoMoneySound", &AudioManager::NoMoneySound)
    .method("PlayConveyor", &AudioManager::PlayConveyor);
