#pragma once
// A joint-free ragdoll: the bone bodies below the character (kinematic while animated) are let go to fall on
// their own, while the character's capsule and animator stop.

#include "addons/controller/TpBehaviour.h"

namespace addons::controller
{

class TpRagdoll : public TpBehaviour
{
public:
    bool isActive() const { return active_; }
    void ActivateRagdoll();
    // Back to animation: bones kinematic again, capsule and animator on.
    void DeactivateRagdoll();

protected:
    void Awake() override;

private:
    void SetBones(bool ragdoll);
    bool active_ = false;
};

} // namespace addons::controller
