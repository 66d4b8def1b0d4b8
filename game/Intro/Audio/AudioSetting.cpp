/*
 * Finds channels by name and empties their slot lists.
 */
#include "game/Intro/Audio/AudioSetting.h"

#include "engine/core/Reflection.h"

void AudioSetting::Init()
{
    for (AudioType& type : listAudioTypes)
        type.listCurrentAud.clear();
}

// The pointer leads into listAudioTypes, so it is good only until that vector is resized. Names
// are compared exactly, including case.
AudioSetting::AudioType* AudioSetting::GetAudioType(std::string_view name)
{
    for (AudioType& type : listAudioTypes)
        if (type.name == name) return &type;
    return nullptr;
}

// listCurrentAud is left out because it is run-time state, not data.
ZK_REFLECT(AudioSetting::AudioType)
    .field("name", &AudioSetting::AudioType::name)
    .field("isDestroyOnLoad", &AudioSetting::AudioType::isDestroyOnLoad)
    .field("audioMixer", &AudioSetting::AudioType::audioMixer)
    .field("audioMixerGroup", &AudioSetting::AudioType::audioMixerGroup);

ZK_REFLECT(AudioSetting, engine::ScriptableAsset)
    .field("listAudioTypes", &AudioSetting::listAudioTypes)
    .method("Init", &AudioSetting::Init);
