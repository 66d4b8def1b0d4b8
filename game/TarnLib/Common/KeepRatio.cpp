/*
 * Computes two candidate sizes from the sample rect, one matching its width and one its height,
 * and picks between them by mode. All preconditions are tested before the rect is touched, so a
 * refused resize changes nothing. The work is done in Start when enabled and on each call of
 * Resize; the sample is not watched in between.
 */
#include "game/TarnLib/Common/KeepRatio.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Tarn_Library::Common
{

using engine::Vector2;

engine::RectTransform* KeepRatio::RectTrans()
{
    if (!rectTrans) rectTrans = GetComponent<engine::RectTransform>();
    return rectTrans.Get();
}

void KeepRatio::Start()
{
    if (playAwake) Resize();
}

void KeepRatio::Resize()
{
    engine::RectTransform* own = RectTrans();
    if (!own) return ReportOnce("it has no RectTransform");
    if (!sampleRect) return ReportOnce("sampleRect is not set");
    const float w = sampleRect->width();
    const float h = sampleRect->height();
    const float x = sampleRatio.x;
    const float y = sampleRatio.y;
    if (x == 0 || y == 0) return ReportOnce("sampleRatio has a zero side");
    // FullSample divides by the sample's width and FullObject by its height; the other two modes
    // divide only by the ratio's sides.
    if ((mode == Mode::FullSample && w == 0) || (mode == Mode::FullObject && h == 0))
        return ReportOnce("the sample rect has a zero side");

    // 1.
    own->SetAnchorMin(Vector2(0.5f, 0.5f));
    // With both anchors on one point the size delta is the rect's full size, independent of the
    // parent's.
    own->SetAnchorMax(Vector2(0.5f, 0.5f));
    // 2.
    const Vector2 fullWidth(w, w / x * y);
    const Vector2 fullHeight(h / y * x, h);
    switch (mode)
    {
    case Mode::FullWidth:
        own->SetSizeDelta(fullWidth);
        break;
    case Mode::FullHeight:
        own->SetSizeDelta(fullHeight);
        break;
    case Mode::FullSample:
        // For a 16:9 ratio and a 1000 by 1000 sample, 0.5625 is not above 1, so the height is
        // matched and about 1778 by 1000 covers the sample.
        own->SetSizeDelta(y / x > h / w ? fullWidth : fullHeight);
        break;
    case Mode::FullObject:
        // With the same numbers 1.78 is above 1, so the width is matched and 1000 by 562.5 fits
        // inside.
        own->SetSizeDelta(x / y > w / h ? fullWidth : fullHeight);
        break;
    }
}

void KeepRatio::ReportOnce(const char* what)
{
    if (reported) return;
    reported = true;
    engine::Log::Errorf("KeepRatio on '{}': {}; the rect is left as it is", gameObject().name(), what);
}

ZK_REFLECT(KeepRatio, engine::Behaviour)
    .fullName("Tarn_Library.Common.KeepRatio")
    .field("sampleRect", &KeepRatio::sampleRect)
    .field("mode", &KeepRatio::mode)
    .field("sampleRatio", &KeepRatio::sampleRatio)
    .field("playAwake", &KeepRatio::playAwake)
    .method("Resize", &KeepRatio::Resize);

} // namespace Tarn_Library::Common
