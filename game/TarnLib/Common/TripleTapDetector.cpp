/*
 * Update filters touches down to fresh ones in the corner, and HandleTap counts them by the gap
 * between neighbours.
 */
#include "game/TarnLib/Common/TripleTapDetector.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/media/Screen.h"

namespace Tarn_Library::Common
{

namespace
{
constexpr float kCornerFraction = 0.8f;
constexpr int kTaps = 3;
} // namespace

void TripleTapDetector::Update()
{
    // 1.
    if (engine::Input::touchCount() < 1) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase != engine::TouchPhase::Began) return;
    // On a screen 1000 wide x must exceed 800; 800 itself is dropped.
    if (touch.position.x <= static_cast<float>(engine::Screen::width()) * kCornerFraction) return;
    if (touch.position.y <= static_cast<float>(engine::Screen::height()) * kCornerFraction) return;
    HandleTap(engine::Time::time());
}

void TripleTapDetector::HandleTap(float time)
{
    // 2.
    if (time - lastTapTime > tapThreshold)
    {
        tapCount = 1;
        lastTapTime = time;
        return;
    }
    ++tapCount;
    lastTapTime = time;
    if (tapCount < kTaps) return;
    // Reset before the listeners run, so a fourth quick tap counts as one.
    tapCount = 0;
    onTripleTap.Invoke();
}

ZK_REFLECT(TripleTapDetector, engine::Behaviour)
    .fullName("Tarn_Library.Common.TripleTapDetector")
    .field("onTripleTap", &TripleTapDetector::onTripleTap)
    .field("tapThreshold", &TripleTapDetector::tapThreshold);

} // namespace Tarn_Library::Common
