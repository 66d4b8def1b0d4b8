#pragma once
// The build flags, placed in the scene data. Readers go through the static accessors, which read false while no
// live Tarn_SETUP exists. Release builds force IsDebug and IsHack off.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Tarn_Library::Common
{

class Tarn_SETUP : public engine::Behaviour
{
public:
    // The last component whose creation hook ran, or none once it is destroyed.
    static Tarn_SETUP* Ins() { return ins.Get(); }

    // Debug build: engine log output on, in-game debug console started, attribution source override allowed.
    static bool IsDebug();
    // Debug-only UI objects stay.
    static bool IsHack();
    // The AdMob side requests the network's published test units.
    static bool UseAdmobTestID();

    // Editor flags.
    bool isDebug = false;
    bool isHack = false;
    bool useAdmobTestID = false;

    void Awake() override;

private:
    static inline engine::Ref<Tarn_SETUP> ins;
};

} // namespace Tarn_Library::Common
