#pragma once
// The MREC unit (MAX), placed centred on a target's screen point.

#include "game/AdsScripts/AdCompare.h"

namespace engine
{
class Camera;
class SceneObject;
} // namespace engine

class MRECCompare : public AdCompare
{
public:
    int mrecRetryAttempt = 0;
    bool isLoadedMrecMax = false;
    bool isShowingMrecMax = false;

    // Shows the MREC centred on the target as the camera sees it.
    virtual void ShowMrec(engine::SceneObject* target, engine::Camera* camera);
    // Shows the MREC centred on a target of an overlay canvas.
    virtual void ShowMrec(engine::SceneObject* target);
    virtual void HideMrec();
};
