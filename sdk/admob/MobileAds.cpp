/*
 * Simulates SDK start-up by scheduling one delayed answer on the Admob lane, reporting a single
 * adapter as ready.
 */
#include "sdk/admob/MobileAds.h"

#include "sdk/sandbox/Sandbox.h"

namespace sdk::admob
{

using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done)
{
    Sandbox* sb = Sandbox::Acquire("MobileAds.Initialize");
    if (!sb) return;
    sb->Record("admob", TraceKind::Call, "MobileAds.Initialize");
    const double latency = sb->config().admob.initLatencySeconds;
    // The callback and latency are copied into the task, which outlives this call. No earlier
    // initialization is remembered, so repeated calls each schedule their own answer.
    sb->ScheduleAfter(Lane::Admob, latency,
                      [sb, latency, done = std::move(done)]
                      {
                          InitializationStatus status;
                          // The latency becomes whole milliseconds with any fraction dropped: 0.25
                          // seconds gives 250.
                          status.adapterStatusMap["com.google.android.gms.ads.MobileAds"] =
                              AdapterStatus{AdapterStatus::State::Ready, "", static_cast<int>(latency * 1000)};
                          sb->Record("admob", TraceKind::Callback, "MobileAds.Initialize", {{"ready", true}});
                          if (done) done(status);
                      });
}

} // namespace sdk::admob
