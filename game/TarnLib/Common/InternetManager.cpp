/*
 * Waits by suspending a coroutine on a shared predicate that polls the engine's reachability
 * state, then runs the callback once the predicate turns true. An empty callback is accepted, so
 * the routine can also serve as a plain wait.
 */
#include "game/TarnLib/Common/InternetManager.h"

#include "engine/media/Application.h"

namespace Tarn_Library::Common
{

bool InternetManager::IsInternetAvailable()
{
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

engine::RoutineHandle InternetManager::WaitInternet(engine::Behaviour& component, std::function<void()> callback)
{
    return component.StartRoutine(IEWaitInternet(std::move(callback)));
}

engine::Routine InternetManager::IEWaitInternet(std::function<void()> callback)
{
    co_await engine::WaitUntil(ieWaitInternet());
    if (callback) callback();
}

const std::function<bool()>& InternetManager::ieWaitInternet()
{
    // Being static, the function object stays valid after this call has returned its reference.
    static const std::function<bool()> condition = [] { return IsInternetAvailable(); };
    return condition;
}

} // namespace Tarn_Library::Common
