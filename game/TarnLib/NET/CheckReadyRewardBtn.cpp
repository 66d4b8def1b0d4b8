/*
 * Mirrors rewarded-ad readiness into two events by alternating between two states. OnEnable enters
 * the current state, which raises its event and starts a Watch; when readiness flips, that Watch
 * enters the other state. OnDisable ends the polling.
 */
#include "game/TarnLib/NET/CheckReadyRewardBtn.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/TarnLib/NET/AdsManager.h"

namespace Tarn_Library::NET
{

void CheckReadyRewardBtn::OnEnable()
{
    // 1.
    if (AdsManager::IsRewardedReady())
        ReadyAds();
    else
        NotReadyAds();
}

void CheckReadyRewardBtn::OnDisable()
{
    // 4.
    StopRoutine(readyWatcher);
    StopRoutine(notReadyWatcher);
}

void CheckReadyRewardBtn::ReadyAds()
{
    // 2.
    if (debuggable) engine::Log::Info("On ready RW");
    onReadyAds.Invoke();
    // Each state has its own handle, so a Watch that switches state stops the other state's
    // watcher and not the routine it is running in.
    StopRoutine(readyWatcher);
    readyWatcher = StartRoutine(Watch(true));
}

void CheckReadyRewardBtn::NotReadyAds()
{
    // 3.
    if (debuggable) engine::Log::Info("On not ready RW");
    onNotReadyAds.Invoke();
    StopRoutine(notReadyWatcher);
    notReadyWatcher = StartRoutine(Watch(false));
}

engine::Routine CheckReadyRewardBtn::Watch(bool ready)
{
    co_await engine::WaitRealSeconds(refreshTime);
    while (AdsManager::IsRewardedReady() == ready)
    {
        // Gives up at least one frame per pass, so a refreshTime of 0 cannot spin the loop.
        co_await engine::NextFrame();
        co_await engine::WaitRealSeconds(refreshTime);
    }
    if (ready)
        NotReadyAds();
    else
        ReadyAds();
}

ZK_REFLECT(CheckReadyRewardBtn, engine::Behaviour)
    .fullName("Tarn_Library.NET.CheckReadyRewardBtn")
    .field("onReadyAds", &CheckReadyRewardBtn::onReadyAds)
    .field("onNotReadyAds", &CheckReadyRewardBtn::onNotReadyAds)
    .field("refreshTime", &CheckReadyRewardBtn::refreshTime)
    .field("debuggable", &CheckReadyRewardBtn::debuggable);

} // namespace Tarn_Library::NET
