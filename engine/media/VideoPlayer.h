#pragma once
// Video playback as state: a clip with a length from data plays in real time (the video clock ignores the time
// scale), raising loopPointReached at its end, then looping or stopping. A target render texture is where the
// frames would go; the player never clears it by itself.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>

namespace engine
{

class RenderTexture;
template <class T> struct FieldAccess;

// Clip metadata from data (data/clips): a name and a length in seconds.
class VideoClip final : public Object
{
public:
    VideoClip() = default;
    VideoClip(std::string name, double lengthSeconds) : name_(std::move(name)), length_(lengthSeconds) {}
    const std::string& name() const { return name_; }
    double length() const { return length_; }

    // The clip of data/clips/NAME.json, read once per engine and engine-owned; none (with an error) when missing
    // or malformed.
    static VideoClip* Load(std::string_view name);

private:
    friend struct FieldAccess<VideoClip>;
    std::string name_;
    double length_ = 0;
};

class VideoPlayer final : public Behaviour
{
public:
    VideoClip* clip() const { return clip_.Get(); }
    void SetClip(VideoClip* clip); // stops the current one
    RenderTexture* targetTexture() const { return targetTexture_.Get(); }
    void SetTargetTexture(RenderTexture* texture);
    bool isLooping() const { return isLooping_; }
    void SetIsLooping(bool on) { isLooping_ = on; }
    float playbackSpeed() const { return playbackSpeed_; }
    void SetPlaybackSpeed(float speed); // >= 0

    // Plays from the current time (0 after Stop); without a clip: logged, nothing plays.
    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    double time() const { return time_; }
    double length() const { return clip_ ? clip_->length() : 0.0; }

    Event<VideoPlayer&> loopPointReached;
    Event<VideoPlayer&> started;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend struct FieldAccess<VideoPlayer>;
    Ref<VideoClip> clip_;
    Ref<RenderTexture> targetTexture_;
    bool playOnAwake_ = true;
    bool isLooping_ = false;
    float playbackSpeed_ = 1.0f;

    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
};

} // namespace engine
