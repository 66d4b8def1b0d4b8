#pragma once
// Editor annotation of a field: draw it read-only, or not at all, unless another field holds a value. It carries
// its three values only; the running game never reads it.

#include <any>
#include <string>
#include <utility>

namespace Tarn_Library::Common
{

enum class DisablingType
{
    ReadOnly = 2,
    DontDraw = 3,
};

class DrawIfAttribute
{
public:
    DrawIfAttribute(std::string comparedPropertyName, std::any comparedValue, DisablingType disablingType)
        : comparedPropertyName(std::move(comparedPropertyName)), comparedValue(std::move(comparedValue)),
          disablingType(disablingType)
    {
    }

    std::string comparedPropertyName;
    std::any comparedValue;
    DisablingType disablingType;
};

} // namespace Tarn_Library::Common
