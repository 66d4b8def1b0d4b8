#pragma once
// The channels of the audio player ("Audio setting"): each a named route into a mixer group, with the mixer that
// holds its "V_" + name volume parameter and whether its sounds stop when a scene is left.

#include "engine/assets/ScriptableAsset.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Object.h"
#include "game/Intro/Audio/Audio.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioSetting : public engine::ScriptableAsset
{
public:
    static constexpr const char* AssetName = "Audio setting";

    class AudioType
    {
    public:
        std::string name;
        bool isDestroyOnLoad = false;
        engine::Ref<engine::AudioMixer> audioMixer;
        engine::Ref<engine::AudioMixerGroup> audioMixerGroup;
        // Run time: the slots sounding on this channel, in the order they were taken.
        std::vector<std::shared_ptr<Audio>> listCurrentAud;
    };

    std::vector<AudioType> listAudioTypes;

    std::vector<AudioType>& ListAudioTypes() { return listAudioTypes; }
    // Empties every channel's current list.
    void Init();
    // The first channel of that name; none when there is no such channel.
    AudioType* GetAudioType(std::string_view name);
};
