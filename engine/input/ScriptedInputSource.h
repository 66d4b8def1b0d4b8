#pragma once
// Input fed by a script: changes are queued and applied one frame batch at a time, so that two changes of the
// same key, finger or axis never land in the same frame (a scripted tap is down in one frame, up in the next).
// Main thread only.

#include "engine/input/InputSource.h"

#include <deque>
#include <string_view>

namespace engine
{

class ScriptedInputSource final : public InputSource
{
public:
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // Down in the next sampled frame, up in the frame after.
    void KeyPress(KeyCode key);
    void TouchDown(int fingerId, const Vector2& pixels);
    void TouchMove(int fingerId, const Vector2& pixels);
    void TouchUp(int fingerId);
    // Down in the next sampled frame, up in the frame after, at the same point.
    void Tap(int fingerId, const Vector2& pixels);
    void SetAxis(std::string_view axis, float value);
    void ClearAxis(std::string_view axis);

    // Changes queued and not yet applied.
    bool pending() const { return !batches_.empty(); }
    bool IsHeld(KeyCode key) const;
    bool IsTouching(int fingerId) const;
    // Drops the queue and releases everything held.
    void Clear();

    void Sample(InputSnapshot& state) override;

private:
    struct Change
    {
        enum class Kind
        {
            KeyDown,
            KeyUp,
            TouchDown,
            TouchMove,
            TouchUp,
            AxisSet,
            AxisClear
        };
        Kind kind;
        KeyCode key = KeyCode::None;
        int fingerId = 0;
        Vector2 position;
        std::string axis;
        float value = 0;
        bool SameControl(const Change& other) const;
    };
    void Schedule(Change change);
    void Apply(const Change& change);

    std::deque<std::vector<Change>> batches_; // front = applied at the next Sample
    std::bitset<kKeyCodeCount> keys_;
    std::vector<InputSnapshot::Contact> contacts_;
    std::map<std::string, float, std::less<>> axes_;
};

} // namespace engine
