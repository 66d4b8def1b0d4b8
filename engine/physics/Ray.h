#pragma once
// A half-line from an origin along a direction (normalised on construction; zero stays zero).

#include "engine/core/Math.h"

namespace engine
{

struct Ray
{
    Vector3 origin;
    Vector3 direction;

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
