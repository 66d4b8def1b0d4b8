#pragma once
// Screens the hub opens, with only what the hub calls on them: the level-up screen and the hero-unlock popup.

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
