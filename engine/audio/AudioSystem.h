#pragma once
// Per-engine audio state: the listener's volume, the clips read from data, and the enabled sources, whose play
// heads it advances by the frame's real time at the start of every frame (FrameStage::FrameBegin).

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class AudioClip;
class AudioSource;

class AudioSystem final : public EngineService
{
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    static AudioSystem& Get();

    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float volume) { listenerVolume_ = volume; }

    // The clip of data/clips/NAME.json, read on first use.
    AudioClip* Clip(std::string_view name);
    void Add(AudioSource& source);
    void Advance();

private:
    Engine& engine_;
    int hook_ = 0;
    float listenerVolume_ = 1;
    std::map<std::string, Ref<AudioClip>, std::less<>> clips_;
    std::vector<Ref<AudioSource>> sources_;
};

} // namespace engine
