#pragma once
// Network reachability, and a routine that waits for it.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>

namespace Tarn_Library::Common
{

class InternetManager
{
public:
    // The device reports any reachability (mobile data or local network).
    static bool IsInternetAvailable();
    // Runs IEWaitInternet(callback) on the component.
    static engine::RoutineHandle WaitInternet(engine::Behaviour& component, std::function<void()> callback);
    // Waits until the network is reachable (tested once per frame from the next frame on), then calls callback.
    static engine::Routine IEWaitInternet(std::function<void()> callback);

private:
    // The one wait condition every waiter shares.
    static const std::function<bool()>& ieWaitInternet();
};

} // namespace Tarn_Library::Common
