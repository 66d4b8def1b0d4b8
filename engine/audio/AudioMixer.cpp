/*
 * Resolves mixer parameters in two layers: the data value of an exposed parameter, and an override
 * set at run time that wins over it. Setting, reading and clearing start with Find, so a name that
 * is not exposed is refused. GroupGain turns the resolved decibels into a linear factor, which
 * AudioMixerGroup::gain passes on to the sources routed to it.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Reflection.h"

#include <cmath>

namespace engine
{

const AudioMixerParameter* AudioMixer::Find(std::string_view name) const
{
    for (const AudioMixerParameter& p : exposedParameters_)
        if (p.name == name) return &p;
    return nullptr;
}

void AudioMixer::SetExposedParameters(std::vector<AudioMixerParameter> parameters)
{
    exposedParameters_ = std::move(parameters);
    // Overrides are keyed by name, so one kept here would apply to a new parameter of the same
    // name.
    overrides_.clear();
}

bool AudioMixer::SetFloat(std::string_view name, float decibels)
{
    if (!Find(name)) return false;
    overrides_.insert_or_assign(std::string(name), decibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const
{
    const AudioMixerParameter* p = Find(name);
    // The caller's value is left untouched on failure.
    if (!p) return false;
    const auto it = overrides_.find(name);
    decibels = it != overrides_.end() ? it->second : p->value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name)
{
    if (!Find(name)) return false;
    if (const auto it = overrides_.find(name); it != overrides_.end()) overrides_.erase(it);
    return true;
}

float AudioMixer::GroupGain(std::string_view group) const
{
    float gain = 1;
    for (const AudioMixerParameter& p : exposedParameters_)
        if (!p.group.empty() && p.group == group)
        {
            float decibels = p.value;
            GetFloat(p.name, decibels);
            // Parameters on one group multiply: -6 dB gives about 0.501, two of them about 0.251.
            gain *= std::pow(10.0f, decibels / 20.0f);
        }
    return gain;
}

float AudioMixerGroup::gain() const
{
    // groupName() rather than the field, so an unnamed group is matched by its asset name.
    return mixer_ ? mixer_->GroupGain(groupName()) : 1.0f;
}

ZK_REFLECT(AudioMixerParameter)
    .field("name", &AudioMixerParameter::name)
    .field("group", &AudioMixerParameter::group)
    .field("value", &AudioMixerParameter::value);

template <> struct FieldAccess<AudioMixer>
{
    static constexpr auto exposedParameters = &AudioMixer::exposedParameters_;
};

template <> struct FieldAccess<AudioMixerGroup>
{
    static constexpr auto mixer = &AudioMixerGroup::mixer_;
    static constexpr auto groupName = &AudioMixerGroup::groupName_;
};

ZK_REFLECT(AudioMixer, ScriptableAsset).field("exposedParameters", FieldAccess<AudioMixer>::exposedParameters);

ZK_REFLECT(AudioMixerGroup, ScriptableAsset)
    .field("mixer", FieldAccess<AudioMixerGroup>::mixer)
    .field("groupName", FieldAccess<AudioMixerGroup>::groupName);

} // namespace engine
