/*
 * Plays one clip drawn at random from a list, with a configuration picked by index. The drawn
 * position is kept in currentIndex, which is the only link from Stop back to the sound. Stop
 * therefore reaches the last drawn clip alone; earlier draws still sounding play on.
 */
#include "game/Intro/Audio/PlayRandomChannelSO.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"

std::string PlayRandomChannelSO::LastClipName() const
{
    if (currentIndex < 0 || currentIndex >= static_cast<int>(Clip.size())) return {};
    const engine::AudioClip* clip = Clip[static_cast<size_t>(currentIndex)].Get();
    return clip ? clip->name() : std::string();
}

void PlayRandomChannelSO::Play()
{
    Play(0);
}

void PlayRandomChannelSO::Play(int index)
{
    // Checked before the draw, so a bad index leaves currentIndex on the clip drawn last.
    if (index < 0 || index >= static_cast<int>(Confs.size()))
    {
        engine::Log::Error("Out of index Conf: " + LastClipName());
        return;
    }
    if (Clip.empty())
    {
        engine::Log::Errorf("PlayRandomChannelSO \"{}\": no clips to play", name());
        return;
    }
    // Used as an index without a further check, so the size has to be an exclusive bound: three
    // clips give 0, 1 or 2. Draws are independent, so the same clip can come up twice running.
    currentIndex = engine::Random::Range(0, static_cast<int>(Clip.size()));
    if (AudioPlayer* player = AudioPlayer::Ins())
        player->PlayAudioClip(Clip[static_cast<size_t>(currentIndex)].Get(), Confs[static_cast<size_t>(index)]);
}

void PlayRandomChannelSO::Stop()
{
    if (Confs.empty())
    {
        engine::Log::Error("Out of index Conf: " + LastClipName());
        return;
    }
    Stop(Confs.front().ChannelType);
}

void PlayRandomChannelSO::Stop(const std::string& channel)
{
    if (AudioPlayer* player = AudioPlayer::Ins()) player->StopAudioClip(LastClipName(), channel);
}

// currentIndex is not reflected, as it is run-time state.
ZK_REFLECT(PlayRandomChannelSO, engine::ScriptableAsset)
    .field("Clip", &PlayRandomChannelSO::Clip)
    .field("Confs", &PlayRandomChannelSO::Confs)
    .method("Play", static_cast<void (PlayRandomChannelSO::*)()>(&PlayRandomChannelSO::Play))
    .method("Stop", static_cast<void (PlayRandomChannelSO::*)()>(&PlayRandomChannelSO::Stop));
