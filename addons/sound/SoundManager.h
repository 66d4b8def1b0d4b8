#pragma once
// The sound manager add-on: named sounds played at a point, at a transform or on an object, stopped by name or by
// object, and named playlists. A sound name is defined in the "Sound manager" settings asset (clip, loop, volume);
// a name it does not define plays the clip of that name (data/clips/NAME.json) once. A name without a clip is one
// error line and plays nothing.
//
// Each playing sound is a voice: an object with an AudioSource that removes itself when its clip ends. Voices at a
// point live in the active scene; voices on an object are its children and go with it.

#include "engine/assets/ScriptableAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class AudioSource;
class AudioClip;
class Transform;
} // namespace engine

namespace addons::sound
{

struct SoundDefinition
{
    std::string name;
    std::string clip; // clip name; empty: the sound's name
    bool loop = false;
    float volume = 1;
};

struct PlaylistDefinition
{
    std::string name;
    std::vector<std::string> clips; // played in order, then from the first again
};

// Settings asset "Sound manager".
class SoundLibrary final : public engine::ScriptableAsset
{
public:
    std::vector<SoundDefinition> sounds;
    std::vector<PlaylistDefinition> playlists;

    const SoundDefinition* FindSound(std::string_view name) const;
    const PlaylistDefinition* FindPlaylist(std::string_view name) const;
};

// One playing sound (or playlist) on its own object.
class SoundVoice final : public engine::Behaviour
{
public:
    const std::string& soundName() const { return soundName_; }
    engine::AudioSource& source() const { return *source_; }
    // The object it was started at or follows; none for a point.
    const engine::Transform* anchor() const { return anchor_.Get(); }
    bool isPlaylist() const { return !playlist_.empty(); }
    // Ends the sound and removes the voice.
    void Stop();

    void Update() override;

private:
    friend class SoundManager;
    std::string soundName_;
    engine::Ref<engine::AudioSource> source_;
    engine::Ref<const engine::Transform> anchor_;
    std::vector<engine::Ref<engine::AudioClip>> playlist_;
    size_t playlistIndex_ = 0;
};

class SoundManager
{
public:
    // ---- Playing (each returns the voice, or none when the name has no clip) -------------------------------
    // Flat (non-positional) sound placed at `position`.
    static SoundVoice* PlaySound(std::string_view name, const engine::Vector3& position, float volume = 1);
    // Positional sound at the transform's position (it does not follow).
    static SoundVoice* PlaySound3D(std::string_view name, const engine::Transform& at, float volume = 1);
    // Positional sound on `object`: it follows it and ends with it.
    static SoundVoice* PlaySoundAt(std::string_view name, engine::Transform& object, float volume = 1);
    // Starts the named playlist (flat, looping through its clips); a playlist already playing goes on.
    static SoundVoice* StartPlaylist(std::string_view name);

    // ---- Stopping ------------------------------------------------------------------------------------------
    // Every voice of that sound or playlist name.
    static void StopAll(std::string_view name);
    // Every voice started at or following `object`.
    static void StopAllAt(const engine::Transform& object);

    // ---- State ---------------------------------------------------------------------------------------------
    // Live voices of that name (ended ones excluded).
    static int PlayingCount(std::string_view name);
    static std::vector<SoundVoice*> Voices();

private:
    struct Placement
    {
        engine::Vector3 position;
        const engine::Transform* at = nullptr; // anchor without following
        engine::Transform* follow = nullptr;   // anchor and parent
        float spatialBlend = 0;
    };
    static SoundVoice* PlayNamed(std::string_view name, float volume, const Placement& where);
    static SoundVoice* StartVoice(std::string_view name, engine::AudioClip& clip, bool loop, float volume,
                                  const Placement& where);
};

} // namespace addons::sound
