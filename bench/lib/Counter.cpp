/*
 * Adds one to a reflected count on each Update call.
 */
#include "bench/lib/Counter.h"

#include "engine/core/Reflection.h"

namespace bench
{

void Counter::Update()
{
    ++count;
}

ZK_REFLECT(Counter, engine::Behaviour).field("count", &Counter::count);

} // namespace bench
