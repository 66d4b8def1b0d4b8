#pragma once
// A joint-free ragdoll: the bone bodies below the character (kinematic while animated) are let go to fall on
// their own, while the character's capsule and animator stop.

#include "addons/controller/TpBehaviour.h"

namespace addons::controller
{

class TpRagdoll : public TpBehaviour
{
public:
    // A living character gets up again this long after its ragdoll started (0: it stays down).
    float recoverSeconds = 3;

    bool isActive() const { return active_; }
    void ActivateRagdoll();
    // Back to animation: bones kinematic again, capsule and animator on.
    void DeactivateRagdoll();

protected:
    void Awake() override;
    void Update() override;

private:
    void SetBones(bool ragdoll);
    bool active_ = false;
    float down_ = 0; // seconds since the ragdoll started
};

} // namespace addons::controller
