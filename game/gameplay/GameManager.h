#pragma once
// The hub of the city scene. It sets Instance itself when created (a later hub replaces an earlier one) and holds
// the hero level and the scene's break-time counter.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class BreakTime;

class GameManager : public engine::Behaviour
{
public:
    // The scene's hub, or none.
    static GameManager* Instance() { return instance_.Get(); }

    int level = 1; // hero level
    engine::Ref<BreakTime> breakAds;

    int GetCurrentLevel() const { return level; }

    void Awake() override;

private:
    static inline engine::Ref<GameManager> instance_;
};
