#pragma once
// The persistent host: parent of the persistent objects; turns the app's pause, resume, quit and frame notices into
// callback lists anyone may join.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Tarn_Library::Common
{

enum class AppState
{
    OpenApp = 0,
    PauseApp = 1,
    ResumeApp = 2,
};

class DDOL : public engine::Behaviour
{
public:
    // The registered host; created (object "DDOL", persistent) when there is none.
    static DDOL* Instance();
    // Does nothing: reaching it through Instance() only forces the host into existence.
    void Preload() {}

    engine::Event<bool> OnApplicationPauseE; // every pause or resume notice, with the pause flag
    engine::Event<> OnBackToTheGame;         // resume notice while the host has never seen a pause
    engine::Event<> OnAppPause;
    engine::Event<> OnAppResume; // resume notice after a pause
    engine::Event<> OnApplicationQuitE;
    engine::Event<> OnUpdateE;

    AppState state = AppState::OpenApp;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static inline engine::Ref<DDOL> _instance;
};

} // namespace Tarn_Library::Common
