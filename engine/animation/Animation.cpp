/*
 * Keeps a play head over a list of named clips: an index, -1 when stopped, and the seconds since
 * the clip began. OnEnable registers the component with the AnimationSystem, whose frame pass
 * calls Advance until the clip ends. Nothing here poses an object; the state is there to be read.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

#include <cmath>

namespace engine
{

bool Animation::Play(std::string_view clip)
{
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == clip)
        {
            playing_ = static_cast<int>(i);
            time_ = 0;
            return true;
        }
    Log::Errorf("Animation on '{}': no clip '{}'", gameObject().name(), clip);
    return false;
}

void Animation::SetClips(std::vector<AnimationClipInfo> clips)
{
    clips_ = std::move(clips);
    // The index belongs to the old list, so it must not outlive the swap.
    Stop();
}

void Animation::Stop()
{
    playing_ = -1;
    time_ = 0;
}

bool Animation::IsPlaying(std::string_view clip) const
{
    return playing_ >= 0 && playing_ < static_cast<int>(clips_.size()) &&
           clips_[static_cast<size_t>(playing_)].name == clip;
}

void Animation::Advance(float deltaSeconds)
{
    if (playing_ < 0) return;
    const AnimationClipInfo& clip = clips_[static_cast<size_t>(playing_)];
    time_ += deltaSeconds;
    if (time_ < clip.length - 1e-5f) // frame times that add up to the length end it
        return;
    // A 1 s loop at 0.9 advanced by 0.25 goes on at 0.15. A loop of zero length stops, since fmod
    // by zero gives NaN.
    if (clip.loop && clip.length > 0)
        time_ = std::fmod(time_, clip.length);
    else
        Stop();
}

void Animation::OnEnable()
{
    Engine::Current().Service<AnimationSystem>().Add(*this);
}

ZK_REFLECT(AnimationClipInfo)
    .field("name", &AnimationClipInfo::name)
    .field("length", &AnimationClipInfo::length)
    .field("loop", &AnimationClipInfo::loop);

template <> struct FieldAccess<Animation>
{
    static constexpr auto clips = &Animation::clips_;
};

ZK_REFLECT(Animation, Behaviour).field("clips", FieldAccess<Animation>::clips);

} // namespace engine
