/*
 * Chains clips by starting the next one from the completion callback of the last. Play builds an
 * order of clip indices and plays its first entry; each completion then moves the position on and
 * plays again. The chain therefore lives only in that callback: a stopped or faded sound ends it,
 * and a looping Conf never leaves its first clip.
 */
#include "game/Intro/Audio/PlayListAudioChannelSO.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/TarnLib/Common/RandomNoRepeat.h"

#include <numeric>

void PlayListAudioChannelSO::Play()
{
    current = 0;
    const int count = static_cast<int>(Clip.size());
    if (count == 0)
    {
        listOrder.clear();
        engine::Log::Errorf("PlayListAudioChannelSO \"{}\": no clips to play", name());
        return;
    }
    // The order holds indices, not clips: three clips start as 0, 1, 2.
    std::vector<int> indices(static_cast<size_t>(count));
    std::iota(indices.begin(), indices.end(), 0);
    if (Shuffle)
    {
        Tarn_Library::Common::RandomNoRepeat<int> bag(indices);
        for (int& slot : indices)
            slot = bag.Random();
    }
    listOrder = std::move(indices);
    PlayCurrent();
}

void PlayListAudioChannelSO::PlayCurrent()
{
    // Both the position and the index are checked on every step, since Clip and the order are
    // public and can change between two sounds.
    if (current < 0 || current >= static_cast<int>(listOrder.size())) return;
    const int index = listOrder[static_cast<size_t>(current)];
    if (index < 0 || index >= static_cast<int>(Clip.size())) return;
    AudioPlayer* player = AudioPlayer::Ins();
    if (!player) return;
    // The callback runs after the clip's length, when this asset may be gone, so it holds a
    // reference it can test instead of a bare pointer.
    const engine::Ref<PlayListAudioChannelSO> self(this);
    player->PlayAudioClip(Clip[static_cast<size_t>(index)].Get(), Conf,
                          [self]
                          {
                              if (!self || self->listOrder.empty()) return;
                              // With three entries the position goes 0, 1, 2 and then (2 + 1) % 3
                              // = 0. A single entry simply repeats.
                              self->current = (self->current + 1) % static_cast<int>(self->listOrder.size());
                              self->PlayCurrent();
                          });
}

std::string PlayListAudioChannelSO::CurrentClipName() const
{
    if (current < 0 || current >= static_cast<int>(listOrder.size())) return {};
    const int index = listOrder[static_cast<size_t>(current)];
    if (index < 0 || index >= static_cast<int>(Clip.size())) return {};
    const engine::AudioClip* clip = Clip[static_cast<size_t>(index)].Get();
    return clip ? clip->name() : std::string();
}

void PlayListAudioChannelSO::Stop()
{
    // Stops on TypeChannel, while playing and fading use Conf's channel, so the two must name the
    // same channel for the sound to be found.
    if (AudioPlayer* player = AudioPlayer::Ins()) player->StopAudioClip(CurrentClipName(), TypeChannel);
}

void PlayListAudioChannelSO::StopEase(const engine::Easing& ease, std::function<void()> onFadeComplete)
{
    if (AudioPlayer* player = AudioPlayer::Ins())
        player->StopEaseAudioClip(CurrentClipName(), Conf, ease, std::move(onFadeComplete));
}

ZK_REFLECT(PlayListAudioChannelSO, engine::ScriptableAsset)
    .field("Clip", &PlayListAudioChannelSO::Clip)
    .field("TypeChannel", &PlayListAudioChannelSO::TypeChannel)
    .field("Shuffle", &PlayListAudioChannelSO::Shuffle)
    .field("Volume", &PlayListAudioChannelSO::Volume)
    .field("Pitch", &PlayListAudioChannelSO::Pitch)
    .field("Conf", &PlayListAudioChannelSO::Conf)
    .method("Play", &PlayListAudioChannelSO::Play)
    .method("Stop", &PlayListAudioChannelSO::Stop);
