#include "bench/lib/Counter.h"

namespace bench
{

// Its own file, so the loop cannot see Counter and calls through the vtable as the engine's pass does.
void RunPlainUpdates(engine::Behaviour* const* items, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        items[i]->Update();
}

} // namespace bench
