#include "game/gameplay/ScreenShells.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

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

ZK_REFLECT(UILevelUp, engine::Behaviour);
ZK_REFLECT(UINewHero, engine::Behaviour);
