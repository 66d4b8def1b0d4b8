/*
 * Holds the audio state of one engine: it caches clips by name and moves the sources forward from
 * a FrameBegin hook. Sources add themselves when enabled and are not removed on disable; Advance
 * drops them afterwards.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/assets/ClipFile.h"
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
    // The hook captures this, so it must not outlive the object.
    engine_.RemoveStageHook(hook_);
}

AudioSystem& AudioSystem::Get()
{
    return Engine::Current().Service<AudioSystem>();
}

AudioClip* AudioSystem::Clip(std::string_view name)
{
    // An entry whose clip was freed counts as a miss, and the file is read again.
    if (const auto it = clips_.find(name); it != clips_.end() && it->second) return it->second.Get();
    const auto file = ClipFile::Read(name, "Audio clip");
    if (!file) return nullptr;
    AudioClip& clip = AudioClip::Create(file->name, static_cast<float>(file->length));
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
    // Unscaled time, so slowing or stopping game time leaves playback running.
    const float real = engine_.time().unscaledDeltaTime;
    for (const Ref<AudioSource>& s : sources_)
        if (AudioSource* source = s.Get(); source && source->isActiveAndEnabled()) source->Advance(real);
    // Erased after the loop, since removing entries inside it would invalidate the iteration.
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s || !s->isActiveAndEnabled(); });
}

} // namespace engine
