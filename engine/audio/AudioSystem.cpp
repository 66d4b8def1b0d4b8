#include "engine/audio/AudioSystem.h"

#include "engine/assets/DataLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <memory>

namespace engine
{

AudioSystem::AudioSystem(Engine& engine) : engine_(engine)
{
    hook_ = engine_.AddStageHook(FrameStage::FrameBegin, [this] { Advance(); });
}

AudioSystem::~AudioSystem()
{
    engine_.RemoveStageHook(hook_);
}

AudioSystem& AudioSystem::Get()
{
    return Engine::Current().Service<AudioSystem>();
}

AudioClip* AudioSystem::Clip(std::string_view name)
{
    if (const auto it = clips_.find(name); it != clips_.end() && it->second) return it->second.Get();
    const std::string relative = "clips/" + std::string(name) + ".json";
    if (!DataLoader::Exists(relative))
    {
        Log::Errorf("Audio clip '{}': no file {}", name, relative);
        return nullptr;
    }
    const auto data = DataLoader::ReadJson(relative); // logs a malformed file itself
    if (!data) return nullptr;
    const auto length = data->is_object() ? data->find("length") : data->end();
    if (!data->is_object() || length == data->end() || !length->is_number() || length->get<float>() < 0)
    {
        Log::Errorf("{}: a clip is {{\"name\": TEXT, \"length\": SECONDS >= 0}}", relative);
        return nullptr;
    }
    std::string clipName(name);
    if (const auto n = data->find("name"); n != data->end())
    {
        if (n->is_string())
            clipName = n->get<std::string>();
        else
            Log::Errorf("{}: name: expected a text; the file name is used", relative);
    }
    AudioClip& clip = AudioClip::Create(std::move(clipName), length->get<float>());
    clips_[std::string(name)] = Ref<AudioClip>(clip);
    return &clip;
}

void AudioSystem::Add(AudioSource& source)
{
    if (std::none_of(sources_.begin(), sources_.end(), [&](const Ref<AudioSource>& s) { return s == &source; }))
        sources_.emplace_back(source);
}

void AudioSystem::Advance()
{
    const float real = engine_.time().unscaledDeltaTime;
    for (const Ref<AudioSource>& s : sources_)
        if (AudioSource* source = s.Get(); source && source->isActiveAndEnabled()) source->Advance(real);
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s || !s->isActiveAndEnabled(); });
}

} // namespace engine
