/*
 * Gives each new object its own lifetime anchor and an id counted from 1.
 */
#include "engine/core/Object.h"

#include "engine/core/LifeWatch.h"

#include <atomic>

namespace engine
{

Object::Object() : life_(std::make_shared<LifeWatch>())
{
    static std::atomic<uint64_t> nextId{0};
    instanceId_ = ++nextId;
}

} // namespace engine
