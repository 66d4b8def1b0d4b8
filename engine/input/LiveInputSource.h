#pragma once
// Input state set by the app (a window, a terminal reader, a test): what is held now. Any thread may write;
// the input system reads it once per frame on the main thread.

#include "engine/input/InputSource.h"

#include <mutex>
#include <string_view>

namespace engine
{

class LiveInputSource final : public InputSource
{
public:
    void SetKey(KeyCode key, bool held);
    void SetMouseButton(int button, bool held); // 0 left, 1 right, 2 middle; others ignored
    void SetMousePosition(const Vector2& pixels);
    void AddScroll(const Vector2& delta);               // reported once, in the next frame
    void SetTouch(int fingerId, const Vector2& pixels); // puts a finger down or moves it
    void ReleaseTouch(int fingerId);
    void SetAxis(std::string_view axis, float value); // replaces the key-derived value until cleared
    void ClearAxis(std::string_view axis);
    // Releases every key, button, finger and axis.
    void Clear();

    void Sample(InputSnapshot& state) override;

private:
    mutable std::mutex mutex_; // guards every field below: writers may be on any thread
    std::bitset<kKeyCodeCount> keys_;
    std::optional<Vector2> mouse_;
    Vector2 scroll_;
    std::vector<InputSnapshot::Contact> contacts_;
    std::map<std::string, float, std::less<>> axes_;
};

} // namespace engine
