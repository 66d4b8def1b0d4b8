/*
 * Shares one camera through static state that Awake fills and OnDestroy clears; after a clear, the
 * next NativeCamera to awake registers its own.
 */
#include "game/TarnLib/NET/NativeCustom/NativeCamera.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"

namespace Tarn_Library::NET::NativeCustom
{

void NativeCamera::Awake()
{
    if (cam) return;
    cam.Reset(GetComponent<engine::Camera>());
    isCamReady = true;
}

void NativeCamera::OnDestroy()
{
    cam.Reset();
    isCamReady = false;
}

ZK_REFLECT(NativeCamera, engine::Behaviour).fullName("Tarn_Library.NET.NativeCustom.NativeCamera");

} // namespace Tarn_Library::NET::NativeCustom
