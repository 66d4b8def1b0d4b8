#pragma once
// The game-over view: a death shows it, 3 s of real time later its panel appears and the world slows to 0.02;
// the revive (after a rewarded video at "Revice", or at once without an ad facade) stands the hero up again, the
// replay reloads the city through the loading canvas. Hiding the view brings the time scale back to 1.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine
{
class SceneObject;
}

class GameOver : public engine::Behaviour
{
public:
    static constexpr float kPanelDelay = 3;    // s of real time from the death to the panel
    static constexpr float kSlowScale = 0.02f; // time scale behind the panel
    static constexpr float kReviveHealth = 100;
    static constexpr const char* kRevivePlacement = "Revice";

    engine::Ref<engine::SceneObject> view;

    // The hero died.
    void Init();
    void OnReviveClick();
    void OnReplayClick();
    // The revive, once its rewarded video has rewarded.
    void OnAdsDone();

    void OnDisable() override;

private:
    engine::Routine ShowPanel();
    void Hide();

    engine::RoutineHandle panel_;
};
