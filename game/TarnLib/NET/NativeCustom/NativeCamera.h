#pragma once
// Registers the first camera that carries it as the camera of native ads; the registration ends with whichever
// NativeCamera is destroyed first. Main thread.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class Camera;
}

namespace Tarn_Library::NET::NativeCustom
{

class NativeCamera : public engine::Behaviour
{
public:
    static engine::Camera* Cam() { return cam.Get(); }
    static bool IsCamReady() { return isCamReady; }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<engine::Camera> cam;
    static inline bool isCamReady = false;
};

} // namespace Tarn_Library::NET::NativeCustom
