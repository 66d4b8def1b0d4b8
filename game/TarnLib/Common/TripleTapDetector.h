#pragma once
// Raises onTripleTap after three taps in the top-right corner of the screen (right of 80 % of the width, above
// 80 % of the height), each within tapThreshold game seconds of the one before.

#include "engine/core/Component.h"
#include "engine/core/EditorEvent.h"

namespace Tarn_Library::Common
{

class TripleTapDetector : public engine::Behaviour
{
public:
    engine::EditorEvent<> onTripleTap;
    int tapCount = 0;
    float lastTapTime = 0; // game seconds
    float tapThreshold = 0.5f;

    void Update() override;

private:
    void HandleTap(float time);
};

} // namespace Tarn_Library::Common
