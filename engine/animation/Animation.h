#pragma once
// The simple clip player: named clips with lengths, one playing at a time, advanced in scaled time in step 6.

#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// One clip of an Animation component (a data record).
struct AnimationClipInfo
{
    std::string name;
    float length = 1; // seconds
    bool loop = false;
};

template <class T> struct FieldAccess;

class Animation final : public Behaviour
{
public:
    const std::vector<AnimationClipInfo>& clips() const { return clips_; }
    // Replaces the clips; whatever plays stops.
    void SetClips(std::vector<AnimationClipInfo> clips);

    // Starts the named clip from its beginning; false (and an error) when there is no such clip.
    bool Play(std::string_view clip);
    void Stop();
    bool IsPlaying(std::string_view clip) const;
    bool isPlaying() const { return playing_ >= 0; }
    // Seconds into the playing clip; 0 when stopped.
    float time() const { return playing_ >= 0 ? time_ : 0.0f; }

    // ---- Engine use ---------------------------------------------------------------------------------------
    void Advance(float deltaSeconds);

    void OnEnable() override;

private:
    friend struct FieldAccess<Animation>;
    std::vector<AnimationClipInfo> clips_;
    int playing_ = -1;
    float time_ = 0;
};

} // namespace engine
