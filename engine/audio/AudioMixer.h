#pragma once
// Mixer settings assets. A mixer exposes float parameters in decibels, each optionally attenuating one group; a
// group is its own asset naming its mixer, so sources and settings can refer to it:
//
//   assets/Main Mixer.json     {"type": "AudioMixer", "fields": {"exposedParameters": [
//                                  {"name": "V_music", "group": "music", "value": 0}]}}
//   assets/Main Mixer/music.json {"type": "AudioMixerGroup",
//                                  "fields": {"mixer": {"asset": "Main Mixer"}, "groupName": "music"}}

#include "engine/assets/ScriptableAsset.h"
#include "engine/core/Object.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// One exposed parameter (a data record).
struct AudioMixerParameter
{
    std::string name;
    std::string group; // the group whose level it sets; empty: none
    float value = 0;   // decibels until set
};

template <class T> struct FieldAccess;

class AudioMixer final : public ScriptableAsset
{
public:
    const std::vector<AudioMixerParameter>& exposedParameters() const { return exposedParameters_; }
    // Replaces the exposed parameters; values set before are dropped.
    void SetExposedParameters(std::vector<AudioMixerParameter> parameters);

    // False when the parameter is not exposed.
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;
    // Back to its data value; false when not exposed.
    bool ClearFloat(std::string_view name);

    // Linear gain of a group from the parameters that attenuate it (1 at 0 dB).
    float GroupGain(std::string_view group) const;

private:
    friend struct FieldAccess<AudioMixer>;
    const AudioMixerParameter* Find(std::string_view name) const;
    std::vector<AudioMixerParameter> exposedParameters_;
    std::map<std::string, float, std::less<>> overrides_;
};

class AudioMixerGroup final : public ScriptableAsset
{
public:
    AudioMixer* mixer() const { return mixer_.Get(); }
    void SetMixer(AudioMixer* mixer) { mixer_.Reset(mixer); }
    // The group's name in its mixer; the asset's name when none is set.
    const std::string& groupName() const { return groupName_.empty() ? name() : groupName_; }
    void SetGroupName(std::string name) { groupName_ = std::move(name); }
    // The group's level in its mixer; 1 without a mixer.
    float gain() const;

private:
    friend struct FieldAccess<AudioMixerGroup>;
    Ref<AudioMixer> mixer_;
    std::string groupName_;
};

} // namespace engine
