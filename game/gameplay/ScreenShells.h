#pragma once
// Screens and directors the hub opens, with only what the hub calls on them: the level-up screen, the hero-unlock
// popup, the first-run tutorial and its camera follower.

#include "engine/core/Component.h"

#include <string>

// Shows itself for the level reached.
class UILevelUp : public engine::Behaviour
{
public:
    int level = 0;

    void Init(int newLevel);
};

// Shows itself for the hero offered.
class UINewHero : public engine::Behaviour
{
public:
    std::string heroName;

    void Init(const std::string& hero);
};

class vTutorial : public engine::Behaviour
{
public:
    bool isPaused = false;

    void UnPauseGame() { isPaused = false; }
    void DoneTutorial();
};

// A camera that keeps looking at the hero while enabled.
class LookAtPlayer : public engine::Behaviour
{
};
