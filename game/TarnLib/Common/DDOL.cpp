/*
 * Keeps one registered host alive across scene loads and relays app notices to its events.
 * Instance creates the host on demand, while Awake registers one that a scene already holds.
 */
#include "game/TarnLib/Common/DDOL.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace Tarn_Library::Common
{

DDOL* DDOL::Instance()
{
    // 1.
    if (!_instance)
    {
        engine::SceneObject& object = engine::SceneObject::Create("DDOL");
        DDOL& host = object.AddComponent<DDOL>();
        _instance = &host;
        engine::DontDestroyOnLoad(object);
    }
    // 2.
    return _instance.Get();
}

void DDOL::Awake()
{
    // A second host stays an ordinary scene object.
    if (_instance) return;
    // Registered before anything else asks for it, so later Instance calls return this host
    // instead of creating another.
    _instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void DDOL::Update()
{
    OnUpdateE.Invoke();
}

void DDOL::OnApplicationPause(bool paused)
{
    // 1.
    if (paused)
    {
        state = AppState::PauseApp;
        OnAppPause.Invoke();
    }
    // 2.
    else if (state == AppState::OpenApp)
        OnBackToTheGame.Invoke();
    else
    {
        // OpenApp lasts only until the first pause, so pause, resume, pause, resume raises
        // OnAppPause and OnAppResume in turn and not OnBackToTheGame.
        state = AppState::ResumeApp;
        OnAppResume.Invoke();
    }
    // 3.
    OnApplicationPauseE.Invoke(paused);
}

void DDOL::OnApplicationQuit()
{
    OnApplicationQuitE.Invoke();
}

ZK_REFLECT(DDOL, engine::Behaviour).fullName("Tarn_Library.Common.DDOL").method("Preload", &DDOL::Preload);

} // namespace Tarn_Library::Common
