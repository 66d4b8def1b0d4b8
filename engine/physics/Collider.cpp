/*
 * Connects colliders to the physics world: enabling adds them, disabling removes them, and changes
 * to trigger, material or shape are passed on while they hold a world slot. It also manages
 * lifetime stamps, counters that outlive their collider so that a HitCollider can keep a stamp
 * pointer and the count it saw.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <deque>
#include <vector>

namespace engine
{
namespace
{

// Lifetime stamps of colliders that joined a world: a freed collider's stamp moves on and goes back to be
// reused. Never freed, so handles in static storage may still read theirs at exit.
struct StampPool
{
    // A deque, because colliders and handles keep pointers to its elements and emplace_back must
    // not move them.
    std::deque<uint32_t> stamps;
    std::vector<uint32_t*> spare;
};
StampPool& Stamps()
{
    static auto* pool = new StampPool;
    return *pool;
}

} // namespace

// Raising the count before the stamp is reused separates old handles from the next owner: a handle
// that recorded 5 finds 6, and the next collider starts at 6.
Collider::~Collider()
{
    if (!lifeStamp_) return;
    ++*lifeStamp_;
    Stamps().spare.push_back(lifeStamp_);
}

const uint32_t* Collider::LifeStamp()
{
    if (lifeStamp_) return lifeStamp_;
    StampPool& pool = Stamps();
    if (pool.spare.empty())
        lifeStamp_ = &pool.stamps.emplace_back(0);
    else
    {
        // A reused stamp keeps its count; resetting it could make an old handle match again.
        lifeStamp_ = pool.spare.back();
        pool.spare.pop_back();
    }
    return lifeStamp_;
}

// LifeStamp() may have to assign the stamp before its count is read. Members initialise in
// declaration order, so `stamp_` must be declared ahead of `generation_`.
HitCollider::HitCollider(Collider& collider)
    : collider_(&collider), stamp_(collider.LifeStamp()), generation_(*collider.lifeStamp_)
{
}

HitCollider::operator Ref<Collider>() const
{
    return Ref<Collider>(Get());
}

void Collider::SetIsTrigger(bool trigger)
{
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

// There is no equality test as in SetIsTrigger, so setting the same material still reports a
// change.
void Collider::SetMaterial(const PhysicsMaterial& material)
{
    material_ = material;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const
{
    if (!slot_) return nullptr;
    const PhysicsWorld* world = PhysicsWorld::Existing();
    return world ? world->AttachedBody(*this) : nullptr;
}

void Collider::OnEnable()
{
    if (PhysicsWorld* world = PhysicsWorld::Current("Collider")) world->AddCollider(*this);
}

void Collider::OnDisable()
{
    if (!slot_) return;
    if (PhysicsWorld* world = PhysicsWorld::Existing()) world->RemoveCollider(*this);
}

// Outside the world there is nothing to rebuild.
void Collider::ShapeChanged()
{
    if (!slot_) return;
    if (PhysicsWorld* world = PhysicsWorld::Existing()) world->ColliderChanged(*this);
}

SceneObject* Collision::gameObject() const
{
    Collider* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const
{
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

template <> struct FieldAccess<Collider>
{
    static constexpr auto isTrigger = &Collider::isTrigger_;
    static constexpr auto material = &Collider::material_;
};

ZK_REFLECT(PhysicsMaterial)
    .field("dynamicFriction", &PhysicsMaterial::dynamicFriction)
    .field("staticFriction", &PhysicsMaterial::staticFriction)
    .field("bounciness", &PhysicsMaterial::bounciness);
ZK_REFLECT(Collider, Behaviour)
    .field("isTrigger", FieldAccess<Collider>::isTrigger)
    .field("material", FieldAccess<Collider>::material);

} // namespace engine
