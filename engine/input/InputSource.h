#pragma once
// A pluggable provider of raw input state. The input system asks every attached source once per frame, in
// step 3, to write what it holds into one snapshot; edges (down this frame, touch phases) are derived from it.

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

#include <bitset>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

struct InputSnapshot
{
    struct Contact
    {
        int fingerId = 0;
        Vector2 position; // pixels from the bottom-left
    };

    std::bitset<kKeyCodeCount> keys;                // held keys and buttons (sources are OR-ed)
    std::optional<Vector2> mousePosition;           // written by a source that tracks the mouse; the last writer wins
    Vector2 scrollDelta;                            // summed over the sources
    std::vector<Contact> contacts;                  // fingers down now
    std::map<std::string, float, std::less<>> axes; // axis values that replace the key-derived ones
};

class InputSource
{
public:
    virtual ~InputSource() = default;
    // Adds this source's current state to `state`; called once per frame on the main thread.
    virtual void Sample(InputSnapshot& state) = 0;
};

} // namespace engine
