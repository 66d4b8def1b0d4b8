#pragma once
// The HUD button showing how far the hero not in play is unlocked; it opens the unlock popup.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine
{
class Image;
class ParticleSystem;
class SceneObject;
} // namespace engine

class ButtonUnlockHero : public engine::Behaviour
{
public:
    static constexpr int kStep = 15;

    std::vector<engine::Ref<engine::SceneObject>> imageHeros; // 0 rope hero, 1 armoured hero
    engine::Ref<engine::ParticleSystem> effect;
    std::string currentHeroName = "iron";
    engine::Ref<engine::Image> currentHeroProcess;
    int targetValue = 0;
    int currentValue = 0;
    int index = 1;

    void Init();
    void OnHeroClick();
    void AddExp();
    void OnParticleFinish();

    void OnEnable() override;
    void Start() override;

private:
    engine::Routine InitLater();
};
