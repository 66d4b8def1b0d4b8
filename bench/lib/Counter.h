#pragma once
// A behaviour that counts its updates, and a plain loop over behaviours, for the engine-frame benchmark.
//
// Both live in a shared library of their own, as the game's behaviours do, so that the engine's pass and the plain
// loop call Update from the same distance. Calls from a shared library into the executable are a far jump, which
// costs this machine's branch prediction about a nanosecond a call on its own.

#include "engine/core/Component.h"

#include <cstddef>
#include <cstdint>

namespace bench
{

class Counter : public engine::Behaviour
{
public:
    int64_t count = 0;
    void Update() override;
};

// Calls each item's Update once, in order.
void RunPlainUpdates(engine::Behaviour* const* items, size_t n);

} // namespace bench
