#include "engine/core/Object.h"

#include <atomic>

namespace engine
{

Object::Object() : life_(std::make_shared<char>(0))
{
    static std::atomic<uint64_t> nextId{0};
    instanceId_ = ++nextId;
}

} // namespace engine
