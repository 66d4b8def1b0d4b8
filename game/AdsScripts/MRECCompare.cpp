#include "game/AdsScripts/MRECCompare.h"

void MRECCompare::ShowMrec(engine::SceneObject* /*target*/, engine::Camera* /*camera*/)
{
    Show();
}

void MRECCompare::ShowMrec(engine::SceneObject* /*target*/)
{
    Show();
}

void MRECCompare::HideMrec() {}
