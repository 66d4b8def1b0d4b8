#pragma once
// Sizes its rect to a fixed aspect ratio against a sample rect, centred on it. A zero in the ratio or in the
// sample size it divides by leaves the rect unchanged (logged once).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine
{
class RectTransform;
}

namespace Tarn_Library::Common
{

class KeepRatio : public engine::Behaviour
{
public:
    enum class Mode
    {
        FullSample = 0, // covers the whole sample
        FullObject = 1, // fits inside the sample
        FullWidth = 2,
        FullHeight = 3,
    };

    engine::Ref<engine::RectTransform> sampleRect;
    Mode mode = Mode::FullSample;
    engine::Vector2 sampleRatio; // width and height of the wanted aspect
    bool playAwake = true;       // resize on the first frame

    engine::RectTransform* SampleRect() const { return sampleRect.Get(); }
    void SetSampleRect(engine::RectTransform* rect) { sampleRect.Reset(rect); }
    Mode Mode1() const { return mode; }
    void SetMode1(Mode value) { mode = value; }
    engine::Vector2 SampleRatio() const { return sampleRatio; }
    void SetSampleRatio(const engine::Vector2& ratio) { sampleRatio = ratio; }
    bool PlayAwake() const { return playAwake; }
    void SetPlayAwake(bool on) { playAwake = on; }
    // The own rect, looked up on first use.
    engine::RectTransform* RectTrans();

    // Anchors the own rect at the sample's centre and sizes it by the mode.
    void Resize();

    void Start() override;

private:
    // Logs a bad set-up once per component.
    void ReportOnce(const char* what);

    engine::Ref<engine::RectTransform> rectTrans;
    bool reported = false;
};

} // namespace Tarn_Library::Common
