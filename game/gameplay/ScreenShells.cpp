/*
 * Stores what a screen is to show and switches its object on; finishing the tutorial only writes a
 * log line.
 */
#include "game/gameplay/ScreenShells.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

// The level is stored before activation, so code that runs on enabling already finds it.
void UILevelUp::Init(int newLevel)
{
    level = newLevel;
    gameObject().SetActive(true);
}

void UINewHero::Init(const std::string& hero)
{
    heroName = hero;
    gameObject().SetActive(true);
}

void vTutorial::DoneTutorial()
{
    engine::Log::Info("tutorial done");
}

ZK_REFLECT(UILevelUp, engine::Behaviour);
ZK_REFLECT(UINewHero, engine::Behaviour);
ZK_REFLECT(vTutorial, engine::Behaviour)
    .method("UnPauseGame", &vTutorial::UnPauseGame)
    .method("DoneTutorial", &vTutorial::DoneTutorial);
ZK_REFLECT(LookAtPlayer, engine::Behaviour);
