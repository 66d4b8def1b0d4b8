/*
 * Plays video clips as a clock without decoding frames. VideoClip::Load reads a clip's name and
 * length and caches it per engine; VideoPlayer advances time_ in Update and raises events at the
 * start and at the clip's end. Playing and paused exclude each other, and Stop clears both and
 * rewinds.
 */
#include "engine/media/VideoPlayer.h"

#include "engine/assets/ClipFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/Texture2D.h"

#include <cmath>
#include <map>
#include <memory>

namespace engine
{
namespace
{

// Video clips read from data, by file name, for the engine's lifetime.
struct VideoClips final : EngineService
{
    explicit VideoClips(Engine&) {}
    std::map<std::string, Ref<VideoClip>, std::less<>> byName;
};

} // namespace

VideoClip* VideoClip::Load(std::string_view name)
{
    Engine& engine = Engine::Current();
    auto& clips = engine.Service<VideoClips>().byName;
    // A cached Ref that has become empty counts as missing, so the clip is read again and its
    // entry replaced below.
    if (const auto it = clips.find(name); it != clips.end() && it->second) return it->second.Get();
    const auto file = ClipFile::Read(name, "Video clip");
    if (!file) return nullptr;
    auto& clip = static_cast<VideoClip&>(engine.Adopt(std::make_unique<VideoClip>(file->name, file->length)));
    clips[std::string(name)] = Ref<VideoClip>(clip);
    return &clip;
}

void VideoPlayer::SetClip(VideoClip* clip)
{
    // Stops first, so the old clip's position does not carry over; the new clip waits for Play.
    Stop();
    clip_.Reset(clip);
}

void VideoPlayer::SetTargetTexture(RenderTexture* texture)
{
    targetTexture_.Reset(texture);
}

void VideoPlayer::SetPlaybackSpeed(float speed)
{
    // Zero is allowed and holds the position. Negative speeds are refused, as Update checks just
    // the upper end of the clip.
    if (!std::isfinite(speed) || speed < 0)
    {
        Log::Errorf("VideoPlayer on '{}': playback speed {} is not >= 0; unchanged", gameObject().name(), speed);
        return;
    }
    playbackSpeed_ = speed;
}

void VideoPlayer::Play()
{
    if (!clip_)
    {
        Log::Errorf("VideoPlayer on '{}': Play without a clip", gameObject().name());
        return;
    }
    // A second Play while playing raises no event. After Pause, time_ is kept, so playback resumes
    // there and started is raised again.
    if (playing_) return;
    playing_ = true;
    paused_ = false;
    started.Invoke(*this);
}

void VideoPlayer::Pause()
{
    if (playing_)
    {
        playing_ = false;
        paused_ = true;
    }
}

void VideoPlayer::Stop()
{
    playing_ = paused_ = false;
    time_ = 0;
}

void VideoPlayer::OnEnable()
{
    if (playOnAwake_ && clip_) Play();
}

void VideoPlayer::OnDisable()
{
    Stop();
}

void VideoPlayer::Update()
{
    if (!playing_ || !clip_) return;
    const double length = clip_->length();
    // Unscaled time, so the game's time scale does not affect playback.
    time_ += static_cast<double>(Time::unscaledDeltaTime()) * playbackSpeed_;
    if (time_ < length) return;
    // Keeps the overshoot: with length 10, a time of 10.2 wraps to 0.2. A zero length must take
    // the other branch, since fmod by 0 gives NaN.
    if (isLooping_ && length > 0)
        time_ = std::fmod(time_, length);
    else
    {
        time_ = length;
        playing_ = false;
    }
    // Raised on each wrap and also when a clip without looping ends. It comes last, so handlers
    // see the updated state and may call Play or Stop. A frame spanning several loops raises it
    // once.
    loopPointReached.Invoke(*this);
}

template <> struct FieldAccess<VideoClip>
{
    static constexpr auto name = &VideoClip::name_;
    static constexpr auto length = &VideoClip::length_;
};

// Covers the settings; the running state playing_, paused_ and time_ is not registered.
template <> struct FieldAccess<VideoPlayer>
{
    static constexpr auto clip = &VideoPlayer::clip_;
    static constexpr auto targetTexture = &VideoPlayer::targetTexture_;
    static constexpr auto playOnAwake = &VideoPlayer::playOnAwake_;
    static constexpr auto isLooping = &VideoPlayer::isLooping_;
    static constexpr auto playbackSpeed = &VideoPlayer::playbackSpeed_;
};

ZK_REFLECT(VideoClip)
    .field("name", FieldAccess<VideoClip>::name)
    .field("length", FieldAccess<VideoClip>::length)
    .loadedByName(&VideoClip::Load, [](const VideoClip& clip) { return clip.name(); });
ZK_REFLECT(VideoPlayer, Behaviour)
    .field("clip", FieldAccess<VideoPlayer>::clip)
    .field("targetTexture", FieldAccess<VideoPlayer>::targetTexture)
    .field("playOnAwake", FieldAccess<VideoPlayer>::playOnAwake)
    .field("isLooping", FieldAccess<VideoPlayer>::isLooping)
    .field("playbackSpeed", FieldAccess<VideoPlayer>::playbackSpeed)
    .method("Play", &VideoPlayer::Play)
    .method("Stop", &VideoPlayer::Stop)
    .method("Pause", &VideoPlayer::Pause);

} // namespace engine
