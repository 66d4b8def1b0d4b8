/*
 * Turns a sound name into an object that plays it, and keeps a registry so that running voices can
 * be found again. The public play calls only fill in a Placement. PlayNamed then resolves clip,
 * loop and volume, and StartVoice builds and registers the object. After that the voice's own
 * Update ends it or moves a playlist on. Stopping and counting search the registry by name or
 * anchor; its handles empty themselves when an object goes, so a voice never has to unregister.
 */
#include "addons/sound/SoundManager.h"

#include "engine/assets/Catalogue.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>

namespace addons::sound
{

namespace
{
constexpr std::string_view kLibraryName = "Sound manager";

// The voices started in this engine, in start order.
struct VoiceRegistry final : engine::EngineService
{
    explicit VoiceRegistry(engine::Engine& /*engine*/) {}
    std::vector<engine::Ref<SoundVoice>> voices;

    // Returns a separate list, so callers may stop voices while walking it. A voice with its
    // destruction pending is left out at once, but its handle stays in the registry until a later
    // call finds it empty.
    std::vector<SoundVoice*> Live()
    {
        std::erase_if(voices, [](const engine::Ref<SoundVoice>& v) { return !v; });
        std::vector<SoundVoice*> out;
        for (const auto& v : voices)
            if (!v->destroyPending()) out.push_back(v.Get());
        return out;
    }
};

VoiceRegistry& Registry()
{
    return engine::Engine::Current().Service<VoiceRegistry>();
}

// May be null. PlayNamed then treats every name as undefined, and StartPlaylist reports the
// playlist as missing.
const SoundLibrary* Library()
{
    return engine::Catalogue::LoadObject<SoundLibrary>(kLibraryName);
}

} // namespace

SoundVoice* SoundManager::StartVoice(std::string_view name, engine::AudioClip& clip, bool loop, float volume,
                                     const Placement& where)
{
    engine::SceneObject& object = engine::SceneObject::Create("Sound " + std::string(name));
    // With an object to follow, the placement's position is not used; PlaySoundAt leaves it at its
    // default.
    if (where.follow)
        object.transform().SetParent(where.follow, false);
    else
        object.transform().SetPosition(where.position);
    auto& source = object.AddComponent<engine::AudioSource>();
    source.SetClip(&clip);
    source.SetLoop(loop);
    source.SetVolume(volume);
    source.SetSpatialBlend(where.spatialBlend);
    auto& voice = object.AddComponent<SoundVoice>();
    voice.soundName_ = std::string(name);
    voice.source_ = source;
    // Both pointers are null for a point or a playlist, so StopAllAt, which compares with a real
    // object's address, never matches those voices.
    voice.anchor_.Reset(where.follow ? where.follow : where.at);
    source.Play();
    Registry().voices.emplace_back(voice);
    return &voice;
}

// The caller's volume multiplies the defined one: 0.5 in the library and 0.5 here play at 0.25. An
// undefined name counts as volume 1, not looped.
SoundVoice* SoundManager::PlayNamed(std::string_view name, float volume, const Placement& where)
{
    const SoundLibrary* library = Library();
    const SoundDefinition* def = library ? library->FindSound(name) : nullptr;
    const std::string clipName = def && !def->clip.empty() ? def->clip : std::string(name);
    engine::AudioClip* clip = engine::AudioSystem::Get().Clip(clipName); // a missing clip logs one error
    if (!clip) return nullptr;
    const float defVolume = def ? def->volume : 1.0f;
    return StartVoice(name, *clip, def && def->loop, defVolume * volume, where);
}

// The first entry wins when a name occurs twice. The result points into the vector, so it must not
// be kept across a change to the list.
const SoundDefinition* SoundLibrary::FindSound(std::string_view name) const
{
    const auto it =
        std::find_if(sounds.begin(), sounds.end(), [&](const SoundDefinition& s) { return s.name == name; });
    return it == sounds.end() ? nullptr : &*it;
}

const PlaylistDefinition* SoundLibrary::FindPlaylist(std::string_view name) const
{
    const auto it =
        std::find_if(playlists.begin(), playlists.end(), [&](const PlaylistDefinition& p) { return p.name == name; });
    return it == playlists.end() ? nullptr : &*it;
}

// The source is stopped first because the object is only marked for destruction here and could
// otherwise still be heard.
void SoundVoice::Stop()
{
    if (source_) source_->Stop();
    engine::Destroy(gameObject());
}

void SoundVoice::Update()
{
    if (!source_ || destroyPending()) return;
    if (source_->isPlaying()) return;
    if (playlist_.empty())
    {
        engine::Destroy(gameObject());
        return;
    }
    // A playlist moves on to its next live clip, from the first again after the last.
    for (size_t tried = 0; tried < playlist_.size(); ++tried)
    {
        // Advancing before the test makes the current clip the last one tried: with three clips
        // and index 2 the order is 0, 1, 2. A playlist of one clip therefore restarts itself.
        playlistIndex_ = (playlistIndex_ + 1) % playlist_.size();
        if (engine::AudioClip* next = playlist_[playlistIndex_].Get())
        {
            source_->SetClip(next);
            source_->Play();
            return;
        }
    }
    // Reached only when every clip handle has become empty.
    engine::Destroy(gameObject());
}

SoundVoice* SoundManager::PlaySound(std::string_view name, const engine::Vector3& position, float volume)
{
    return PlayNamed(name, volume, {position, nullptr, nullptr, 0});
}

SoundVoice* SoundManager::PlaySound3D(std::string_view name, const engine::Transform& at, float volume)
{
    return PlayNamed(name, volume, {at.position(), &at, nullptr, 1});
}

SoundVoice* SoundManager::PlaySoundAt(std::string_view name, engine::Transform& object, float volume)
{
    return PlayNamed(name, volume, {{}, nullptr, &object, 1});
}

SoundVoice* SoundManager::StartPlaylist(std::string_view name)
{
    // A plain sound of the same name does not count as the playlist already running.
    for (SoundVoice* v : Registry().Live())
        if (v->isPlaylist() && v->soundName() == name) return v;
    const SoundLibrary* library = Library();
    const PlaylistDefinition* def = library ? library->FindPlaylist(name) : nullptr;
    if (!def || def->clips.empty())
    {
        engine::Log::Errorf("SoundManager: no playlist '{}'", name);
        return nullptr;
    }
    std::vector<engine::AudioClip*> clips;
    for (const std::string& c : def->clips)
        if (engine::AudioClip* clip = engine::AudioSystem::Get().Clip(c)) clips.push_back(clip);
    if (clips.empty()) return nullptr;
    // The clip must not loop: Update moves on only once the source has stopped. Index 0 is the
    // clip started here, so the first advance goes to index 1.
    SoundVoice* voice = StartVoice(name, *clips.front(), false, 1, {});
    for (engine::AudioClip* c : clips)
        voice->playlist_.emplace_back(c);
    return voice;
}

void SoundManager::StopAll(std::string_view name)
{
    for (SoundVoice* v : Registry().Live())
        if (v->soundName() == name) v->Stop();
}

void SoundManager::StopAllAt(const engine::Transform& object)
{
    for (SoundVoice* v : Registry().Live())
        if (v->anchor() == &object) v->Stop();
}

// A voice whose clip has ended but whose Update has not yet removed it is still in Live, hence the
// extra isPlaying test.
int SoundManager::PlayingCount(std::string_view name)
{
    int count = 0;
    for (SoundVoice* v : Registry().Live())
        if (v->soundName() == name && v->source().isPlaying()) ++count;
    return count;
}

std::vector<SoundVoice*> SoundManager::Voices()
{
    return Registry().Live();
}

ZK_REFLECT(SoundDefinition)
    .field("name", &SoundDefinition::name)
    .field("clip", &SoundDefinition::clip)
    .field("loop", &SoundDefinition::loop)
    .field("volume", &SoundDefinition::volume);
ZK_REFLECT(PlaylistDefinition).field("name", &PlaylistDefinition::name).field("clips", &PlaylistDefinition::clips);
ZK_REFLECT(SoundLibrary, engine::ScriptableAsset)
    .field("sounds", &SoundLibrary::sounds)
    .field("playlists", &SoundLibrary::playlists);
ZK_REFLECT(SoundVoice, engine::Behaviour);

} // namespace addons::sound
