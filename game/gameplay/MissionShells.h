#pragma once
// The mission director as the screens and the tutorial call it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameMisison : public engine::Behaviour
{
public:
    static GameMisison* instance() { return instance_.Get(); }

    int startCalls = 0;

    // The director offers the next mission 5 s later when "FirstTut" is 1; the shell counts the calls.
    void StartMission() { ++startCalls; }

    void Awake() override { instance_ = this; }

private:
    static inline engine::Ref<GameMisison> instance_;
};
