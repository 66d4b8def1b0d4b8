#pragma once
// Makes its image ignore clicks on pixels with an alpha below 0.1.

#include "engine/core/Component.h"

namespace Tarn_Library::Common
{

class AlphaHit : public engine::Behaviour
{
public:
    static constexpr float kMinimumAlpha = 0.1f;

    void Awake() override;
};

} // namespace Tarn_Library::Common
