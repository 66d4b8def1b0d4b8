/*
 * Tries out one MREC in a scene. Awake settles admission, Start launches the routine only when
 * admitted, and UpdatePos serves later button presses. Left out when ZK_RELEASE is defined.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/NET/Sample/TestAdsMREC.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/media/Camera.h"
#include "game/TarnLib/NET/AdsManager.h"

namespace Tarn_Library::NET::Sample
{

void TestAdsMREC::Awake()
{
    Admit();
}

void TestAdsMREC::Start()
{
    if (admitted()) StartRoutine(ShowWhenReady());
}

engine::Routine TestAdsMREC::ShowWhenReady()
{
    const engine::Vector2 size = AdsManager::GetSizeMrec();
    if (engine::RectTransform* spot = mrecPos.Get()) spot->SetSizeDelta(size);
    engine::Log::Info(engine::FormatComposite("MREC size: {0} x {1}", size.x, size.y));
    // There is no timeout: if no MREC becomes ready, the routine stays here.
    co_await engine::WaitUntil([] { return AdsManager::IsMrecReady(); });
    engine::Log::Info("mrec ready");
    // Looked up again because the spot may have been destroyed during the wait; a pointer kept
    // from before it could dangle.
    if (engine::RectTransform* spot = mrecPos.Get()) AdsManager::ShowMrec(spot->gameObject(), engine::Camera::main());
}

void TestAdsMREC::UpdatePos()
{
    if (!admitted()) return;
    if (engine::RectTransform* spot = mrecPos.Get()) AdsManager::UpdatePos(spot->gameObject(), engine::Camera::main());
}

ZK_REFLECT(TestAdsMREC, engine::Behaviour)
    .fullName("Tarn_Library.NET.Sample.TestAdsMREC")
    .field("mrecPos", &TestAdsMREC::mrecPos)
    .method("UpdatePos", &TestAdsMREC::UpdatePos);

} // namespace Tarn_Library::NET::Sample
#endif
