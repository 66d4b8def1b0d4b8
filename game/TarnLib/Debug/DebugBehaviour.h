#pragma once
// Base of the ad debug overlay's components and the ad test scripts. They exist only in debug builds, and there
// only while Tarn_SETUP::IsDebug is on: without it the component's creation hook destroys its object (one warning
// per object tree) before anything subscribes or writes, and every later hook does nothing.

#include "engine/core/Component.h"

namespace Tarn_Library::Debug
{

class DebugBehaviour : public engine::Behaviour
{
public:
    // The creation hook passed the gate.
    bool admitted() const { return admitted_; }
    // Called first in Awake, and by an owner that needs the component before its own Awake ran. False (the object
    // is on its way out) without the debug flag.
    bool Admit();

private:
    bool admitted_ = false;
};

} // namespace Tarn_Library::Debug
