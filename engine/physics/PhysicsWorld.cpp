/*
 * Runs rigid bodies, static colliders and triggers on Bullet. Each collider and body has a slot
 * owned by Impl, and the Bullet object's user pointer leads to an ObjectRecord that names the
 * slots behind it. Changes only mark slots dirty; SyncStructure rebuilds them before a step or a
 * query. A step syncs structure and poses into Bullet, simulates, writes poses back, then compares
 * the touching pairs with the last step's to make enter, stay and exit events. Queries run
 * callbacks over the same objects and gather results in a HitSink or a list of overlaps.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <array>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

namespace engine
{
namespace detail
{

struct BodySlot;

// One Bullet collision object: a static collider, a trigger, or a body's solid shape.
struct ObjectRecord
{
    // The kind decides the pairing rules: triggers need a body on at least one side, solid pairs
    // need a dynamic body on at least one side.
    enum class Kind
    {
        Static,
        Trigger,
        Body,
    };
    Kind kind = Kind::Static;
    btCollisionObject* object = nullptr;
    BodySlot* body = nullptr;            // Body: the body itself; Trigger: the body it moves with (may be none)
    ColliderSlot* single = nullptr;      // the collider when the object's shape is that collider's own shape
    std::vector<ColliderSlot*> children; // compound child index -> collider
    uint32_t layerBits = 0;              // layers of the colliders it carries
    uint32_t collideMask = 0;            // layers any of them collides with
    bool inWorld = false;

    // The index is what Bullet reports with a hit or contact. For an object of one collider it is
    // ignored, because it may be -1 or, for a mesh, a triangle number rather than a child. For a
    // compound it selects the child; -1 or a number past the end gives nullptr, which callers have
    // to test.
    ColliderSlot* ColliderAt(int index) const
    {
        if (single) return single;
        if (index >= 0 && static_cast<size_t>(index) < children.size()) return children[static_cast<size_t>(index)];
        return nullptr;
    }
};

// The world's state for one collider, owned by Impl::colliders and reached from the collider
// through slot_. Its shape sits either in its own Bullet object (statics and triggers) or in its
// body's object; `record` points at whichever holds now, or is null between removal and rebuild.
struct ColliderSlot
{
    Collider* collider = nullptr;
    SceneObject* object = nullptr; // the collider's object and transform, fixed for its life
    Transform* transform = nullptr;
    uint64_t id = 0;
    uint64_t listensEpoch = ~0ull; // Impl::listenEpoch when `listens` was last confirmed
    bool listens = false;
    bool listensKnown = false; // `listens` was found for the component versions below
    bool joined = false;       // `listens` was found once (a collider new to the world has no pairs yet)
    uint32_t objectVersion = 0, bodyObjectVersion = 0;
    const SceneObject* bodyObject = nullptr; // the body's object when it is another one
    BodySlot* body = nullptr;                // the body it moves with
    ObjectRecord* record = nullptr;          // the Bullet object that carries its shape
    std::unique_ptr<btCollisionShape> shape;
    // The triangles a mesh shape points into rather than copies, so they have to live as long as
    // the shape is used.
    std::unique_ptr<btTriangleMesh> mesh;
    Vector3 offset; // centre in the object's frame, scaled
    float volume = 0;
    // Its own Bullet object (static colliders and triggers).
    std::unique_ptr<btCollisionObject> own;
    HitCollider hit; // what hits give back, just before the record
    ObjectRecord ownRecord;
    int layer = 0;
    uint32_t layerBit = 1;
    uint32_t collideMask = ~0u;
    bool trigger = false;
    // Set while the slot waits in Impl::dirtyColliders, so it is queued once however many changes
    // arrive.
    bool dirty = false;
    bool badPose = false;
    bool watching = false; // its transform reports changes to Impl::moved
    // The pose and scale last given to Bullet. A new reading is compared with them exactly, and a
    // different scale means a new shape.
    Vector3 pos;
    Quaternion rot;
    Vector3 scale{1, 1, 1};
    // The slot's place in both Impl::colliders and Impl::cadence; removal moves the last slot into
    // the gap and has to update this.
    size_t index = 0;
};

// The world's state for one rigid body, owned by Impl::bodies. Bullet keeps a body's origin at its
// centre of mass while the engine's transform has its own origin, so `com` is applied on the way
// in and taken off on the way out.
struct BodySlot
{
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr; // the body's transform, fixed for its life
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    ObjectRecord record;
    std::vector<ColliderSlot*> solids;
    Vector3 com; // centre of mass in the body's frame
    // The transform's pose as of the last sync or write-back. A dynamic body whose transform
    // differs from it was moved from outside physics, and that pose then goes to Bullet.
    Vector3 lastPos;
    Quaternion lastRot;
    // The velocity reported in collisions. For dynamic bodies it is taken before the step, since
    // the solver changes it on impact.
    Vector3 preVelocity;
    // Convex pieces swept for continuous collision, posed in the body's centre-of-mass frame, and the
    // smallest of their inner extents (a step shorter than half of it needs no sweep).
    std::vector<std::pair<const btConvexShape*, btTransform>> sweepShapes;
    float sweepExtent = 0;
    // The time step the damping was computed for; -1 forces a new computation at the next sync.
    float dampingDt = -1;
    bool dirty = false;
    bool kinematic = false;
    bool badPose = false;
    // Synced only when its transform reports a change or it is queued (forces, moves, property changes),
    // unless everyStep: kinematic, parented, with colliders on other objects, or with a bad pose.
    bool everyStep = true;
    bool ownSolids = true; // every solid collider is on the body's own object
    bool queued = false;   // in Impl::toSync
    bool frequent = false; // in Impl::frequent
    bool watching = false;
    int staticWatchers = 0; // static colliders that watch the same transform
    size_t index = 0;
};

} // namespace detail

namespace
{

using detail::BodySlot;
using detail::ColliderSlot;
using detail::ObjectRecord;

// The smallest size a shape may have, also used as the smallest scale and as the half length below
// which a capsule sweep becomes a sphere sweep.
constexpr float kMinExtent = 0.0001f;

btVector3 ToBt(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const glm::quat& q)
{
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q)
{
    // The two libraries order the components differently: Bullet takes x, y, z, w, while this
    // constructor takes w first. Swapping them would give a wrong rotation without an error.
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
btTransform Pose(const Vector3& p, const Quaternion& q)
{
    return btTransform(ToBt(q), ToBt(p));
}

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// World pose and scale; a root transform is read from its local values without calls.
struct PoseRead
{
    Vector3 pos;
    Quaternion rot;
    Vector3 scale;
};
// Without withScale, a transform with a parent comes back with a zero scale, which saves work;
// such callers must leave the scale unread.
PoseRead ReadPose(const Transform& t, bool withScale)
{
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    return {t.position(), t.rotation(), withScale ? t.lossyScale() : Vector3()};
}

// The result becomes a shift count and an index into Impl::rows, so a layer outside the valid
// range falls back to 0.
int LayerOf(const SceneObject& o)
{
    const int layer = o.layer();
    return layer >= 0 && layer < LayerMask::kLayerCount ? layer : 0;
}

// Gives a usable size and sets `bad` when it had to change the value; it never clears `bad`, so
// several calls can share one flag. A size of -2 becomes 2, 0 becomes 0.0001, and NaN or infinity
// becomes 0.0001.
float ClampExtent(float v, bool& bad)
{
    if (!std::isfinite(v) || v < kMinExtent)
    {
        bad = true;
        return std::isfinite(v) ? std::max(std::fabs(v), kMinExtent) : kMinExtent;
    }
    return v;
}

const char* KindName(ColliderShape::Kind kind)
{
    switch (kind)
    {
    case ColliderShape::Kind::Box:
        return "BoxCollider";
    case ColliderShape::Kind::Sphere:
        return "SphereCollider";
    case ColliderShape::Kind::Capsule:
        return "CapsuleCollider";
    case ColliderShape::Kind::Mesh:
        return "MeshCollider";
    }
    return "Collider";
}

// Builds the collider's Bullet shape at the given object scale.
void BuildShape(ColliderSlot& slot, const Vector3& scaleIn)
{
    const Collider& c = *slot.collider;
    const ColliderShape s = c.shape();
    const std::string& owner = c.gameObject().name();
    const char* kind = KindName(s.kind);
    Vector3 scale = scaleIn;
    // A zero or broken scale would make a flat or invalid shape. The sign is kept for values large
    // enough: -1 stays -1, while 0 becomes 0.0001.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(scale[i]) || std::fabs(scale[i]) < kMinExtent) scale[i] = kMinExtent;
    // Sizes take the scale without its sign, while the centre and mesh vertices take it with the
    // sign, so a negative scale mirrors them.
    const Vector3 absScale(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    slot.offset = Finite(s.center) ? Vector3(s.center * glm::vec3(scale)) : Vector3();
    if (!Finite(s.center)) Log::Errorf("{} on '{}': the centre is not finite; using (0, 0, 0)", kind, owner);
    slot.mesh.reset();

    switch (s.kind)
    {
    case ColliderShape::Kind::Box:
    {
        bool bad = false;
        Vector3 size(ClampExtent(s.size.x, bad), ClampExtent(s.size.y, bad), ClampExtent(s.size.z, bad));
        if (bad)
            Log::Errorf("{} on '{}': size ({}, {}, {}) clamped to at least {}", kind, owner, s.size.x, s.size.y,
                        s.size.z, kMinExtent);
        // Volumes weigh the colliders when RebuildBody looks for the centre of mass, and this one
        // uses full sizes. Bullet's box takes half of them: size (1, 2, 4) at scale 1 gives half
        // extents (0.5, 1, 2) and volume 8.
        const Vector3 full = size * glm::vec3(absScale);
        slot.shape = std::make_unique<btBoxShape>(ToBt(full * 0.5f));
        slot.volume = full.x * full.y * full.z;
        break;
    }
    case ColliderShape::Kind::Sphere:
    {
        bool bad = false;
        const float r0 = ClampExtent(s.radius, bad);
        if (bad) Log::Errorf("{} on '{}': radius {} clamped to at least {}", kind, owner, s.radius, kMinExtent);
        // A sphere cannot be stretched, so it takes the largest scale: radius 0.5 at scale (1, 2,
        // 3) gives 1.5.
        const float r = r0 * std::max({absScale.x, absScale.y, absScale.z});
        slot.shape = std::make_unique<btSphereShape>(r);
        slot.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
        break;
    }
    case ColliderShape::Kind::Capsule:
    {
        bool bad = false;
        const float r0 = ClampExtent(s.radius, bad);
        if (bad) Log::Errorf("{} on '{}': radius {} clamped to at least {}", kind, owner, s.radius, kMinExtent);
        int axis = s.direction;
        if (axis < 0 || axis > 2)
        {
            Log::Errorf("{} on '{}': direction {} is not 0, 1 or 2; using 1 (Y)", kind, owner, s.direction);
            axis = 1;
        }
        const float h0 = std::isfinite(s.height) ? s.height : 0.0f;
        const float a = absScale[axis];
        const float o1 = absScale[(axis + 1) % 3], o2 = absScale[(axis + 2) % 3];
        const float r = r0 * std::max(o1, o2);
        // Bullet's capsule height is the part between the cap centres, so both caps are taken off
        // the full height. Radius 0.5 and height 2 along Y at scale (1, 3, 1) give r = 0.5 and 6 -
        // 1 = 5. A height below two radii gives 0, which leaves a sphere.
        const float cylinder = std::max(0.0f, h0 * a - 2.0f * r);
        // Bullet has one capsule class per axis. Using them keeps the shape's frame aligned with
        // the object, so no extra rotation has to be carried in the pose.
        if (axis == 0)
            slot.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 2)
            slot.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        else
            slot.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        slot.volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
        break;
    }
    case ColliderShape::Kind::Mesh:
    {
        // The old shape goes first, so an empty mesh leaves the slot with none instead of with a
        // stale one. The volume is zero because meshes never join a body.
        slot.shape.reset();
        slot.volume = 0;
        static const std::vector<Vector3> noVertices;
        static const std::vector<int> noTriangles;
        const auto& v = s.vertices ? *s.vertices : noVertices;
        const auto& t = s.triangles ? *s.triangles : noTriangles;
        if (t.size() % 3 != 0)
            Log::Errorf("{} on '{}': {} triangle indices is not a multiple of 3; the last {} dropped", kind, owner,
                        t.size(), t.size() % 3);
        // 32-bit indices and three-component vertices.
        auto mesh = std::make_unique<btTriangleMesh>(true, false);
        int dropped = 0;
        // The condition i + 2 < size skips an incomplete triangle at the end: of 7 indices, those
        // at 0 to 5 are used.
        for (size_t i = 0; i + 2 < t.size(); i += 3)
        {
            const int i0 = t[i], i1 = t[i + 1], i2 = t[i + 2];
            // The lower bound is tested before the cast, because a negative index cast to size_t
            // would be huge and only then fail against the size.
            const auto ok = [&](int k) { return k >= 0 && static_cast<size_t>(k) < v.size() && Finite(v[k]); };
            if (!ok(i0) || !ok(i1) || !ok(i2))
            {
                ++dropped;
                continue;
            }
            const glm::vec3 sc = scale;
            // Vertices are stored already scaled, so a change of scale calls for a rebuild of the
            // whole shape.
            mesh->addTriangle(ToBt(v[i0] * sc), ToBt(v[i1] * sc), ToBt(v[i2] * sc), false);
        }
        if (dropped > 0) Log::Errorf("{} on '{}': {} triangles with bad vertex indices dropped", kind, owner, dropped);
        if (mesh->getNumTriangles() == 0)
        {
            Log::Errorf("{} on '{}': the mesh has no triangles; it collides with nothing", kind, owner);
            // Leaves slot.shape null. BuildCollider tests for that and gives the collider no
            // Bullet object.
            return;
        }
        slot.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        slot.mesh = std::move(mesh);
        break;
    }
    }
    // ChildPairAllowed gets shapes rather than objects from Bullet and finds the collider through
    // this pointer.
    if (slot.shape) slot.shape->setUserPointer(&slot);
}

// Narrow-phase filter between the children of compound shapes (a body's colliders on several layers).
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1)
{
    // The broadphase can only judge a compound by the layers of its children taken together, so
    // each pair of children is judged again here. One direction of the mask test is enough,
    // because SetLayerCollision writes both directions. Shapes without a slot pass.
    const auto* a = static_cast<const ColliderSlot*>(s0->getUserPointer());
    const auto* b = static_cast<const ColliderSlot*>(s1->getUserPointer());
    if (!a || !b) return true;
    if (a->body && a->body == b->body) return false;
    return (a->layerBit & b->collideMask) != 0;
}

const ObjectRecord* RecordOf(const btCollisionObject* o)
{
    return o ? static_cast<const ObjectRecord*>(o->getUserPointer()) : nullptr;
}

// Objects of the same body never pair. Layers have to agree both ways, then a trigger pair needs a
// body on at least one side and a solid pair needs a dynamic body. So two static triggers are
// never paired, and neither are a kinematic body and a static wall.
bool PairAllowed(const ObjectRecord& a, const ObjectRecord& b)
{
    if (a.body && a.body == b.body) return false;
    if (!(a.layerBits & b.collideMask) || !(b.layerBits & a.collideMask)) return false;
    if (a.kind == ObjectRecord::Kind::Trigger || b.kind == ObjectRecord::Kind::Trigger) return a.body || b.body;
    const auto dynamic = [](const ObjectRecord& r) { return r.kind == ObjectRecord::Kind::Body && !r.body->kinematic; };
    return dynamic(a) || dynamic(b);
}

// What the broadphase and queries need of an object without reaching its record: its layers and the layers
// it collides with are its proxy's group and mask, and these flags are its user index (objects of ours only;
// Bullet's default is -1).
constexpr int kDynamicBody = 1, kHasBody = 2, kTrigger = 4, kSingle = 8; // kSingle: carries one collider

int Group(const ObjectRecord& r)
{
    return static_cast<int>(r.layerBits);
}
int Mask(const ObjectRecord& r)
{
    return static_cast<int>(r.collideMask);
}

// PairAllowed from the proxies and user indices; the records only for two objects that both move with bodies.
struct BroadphaseFilter final : btOverlapFilterCallback
{
    // Bullet asks when two bounding boxes start to overlap and keeps the answer with the pair. A
    // change of layers or flags therefore has no effect on an existing pair until Refilter re-adds
    // the object.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int k0 = o0->getUserIndex(), k1 = o1->getUserIndex();
        if (k0 < 0 || k1 < 0) return false; // query objects and strays
        const int either = k0 | k1;
        // A pair with a trigger needs kHasBody on some side, another pair needs kDynamicBody. A
        // static collider (8) with a single-collider dynamic body (1 + 2 + 8 = 11) gives 11, which
        // has bit 1, so it passes; with a kinematic body (10) it gives 10, which lacks it.
        if (!(either & (either & kTrigger ? kHasBody : kDynamicBody))) return false;
        // Both may belong to the same body, such as a trigger inside its own body, and the flags
        // cannot tell that.
        if ((k0 & kHasBody) && (k1 & kHasBody)) return PairAllowed(*RecordOf(o0), *RecordOf(o1));
        return true;
    }
};

// The nearest collider a continuous body's shape meets along its step, approached head-on.
struct ContinuousSweep final : btCollisionWorld::ConvexResultCallback
{
    ContinuousSweep(const ObjectRecord& self, const btVector3& motion) : self(self), motion(motion) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* r = static_cast<const ObjectRecord*>(o->getUserPointer());
        // The body must not meet itself, and triggers do not stop motion.
        if (!r || r == &self || r->kind == ObjectRecord::Kind::Trigger) return false;
        return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) && PairAllowed(self, *r);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override
    {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface that the body moves along or away from does not block it. Without this, a body
        // resting on the floor could be stopped by the floor while sliding over it.
        if (n.dot(motion) >= 0) return m_closestHitFraction; // moving along or away
        const auto* rec = static_cast<const ObjectRecord*>(r.m_hitCollisionObject->getUserPointer());
        const ColliderSlot* slot =
            rec ? rec->ColliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        // The whole object passed on the layers of its children together; the child actually hit
        // may be on a layer that this body ignores.
        if (slot && (slot->trigger || !(slot->collideMask & self.layerBits) || !(slot->layerBit & self.collideMask)))
            return m_closestHitFraction;
        // The same callback object is reused for each piece of the body, so the fraction and
        // normal end up as those of the earliest hit among them.
        if (r.m_hitFraction < m_closestHitFraction)
        {
            m_closestHitFraction = r.m_hitFraction;
            normal = n.normalized();
        }
        return m_closestHitFraction;
    }
    const ObjectRecord& self;
    btVector3 motion;
    btVector3 normal{0, 0, 0};
};

// Bullet's world with continuous collision of our own around its integration: `before` may shorten a body's
// motion for the step (its velocity), `after` gives it back.
struct SweptWorld final : btDiscreteDynamicsWorld
{
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Empty until Impl sets them, hence the tests before the calls.
    std::function<void(btScalar)> before, after;

protected:
    // Bullet calls this after its solver has settled the velocities, so `before` works with the
    // velocity that would really move the body in this step.
    void integrateTransforms(btScalar timeStep) override
    {
        if (before) before(timeStep);
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        if (after) after(timeStep);
    }
};

// Two collider ids, the lower one in `a`. AddPair keeps that order, so a pair has the same key
// whichever side Bullet lists first.
struct PairKey
{
    uint64_t a = 0, b = 0;
    bool operator==(const PairKey&) const = default;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};
// PairKey -> index, open addressing; keeps its storage between steps.
class PairTable
{
public:
    // The slots are reset but the storage stays, so a table of steady size allocates nothing from
    // step to step.
    void Clear()
    {
        used_ = 0;
        std::fill(slots_.begin(), slots_.end(), Slot{});
    }
    // The index stored for the key, or inserts `index` and returns it.
    uint32_t FindOrAdd(const PairKey& key, uint32_t index)
    {
        // The table stays at most half full. That keeps probes short and leaves empty slots,
        // without which the search loops below would not end for a missing key. At 64 slots the
        // 33rd key makes it grow.
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        for (size_t i = Hash(key);; i = (i + 1) & (slots_.size() - 1))
        {
            Slot& s = slots_[i];
            if (s.index == kEmpty)
            {
                s = Slot{key, index};
                ++used_;
                return index;
            }
            if (s.key == key) return s.index;
        }
    }
    uint32_t Find(const PairKey& key) const
    {
        // Needed because the mask in the hash is size - 1, which makes no sense for a table with
        // no slots yet.
        if (slots_.empty()) return kEmpty;
        for (size_t i = Hash(key);; i = (i + 1) & (slots_.size() - 1))
        {
            const Slot& s = slots_[i];
            if (s.index == kEmpty || s.key == key) return s.index;
        }
    }
    static constexpr uint32_t kEmpty = ~0u;
    void swap(PairTable& o) noexcept
    {
        slots_.swap(o.slots_);
        std::swap(used_, o.used_);
    }

private:
    struct Slot
    {
        PairKey key;
        uint32_t index = kEmpty;
    };
    // The mask works only for sizes that are powers of two, which Grow keeps by starting at 64 and
    // doubling.
    size_t Hash(const PairKey& k) const
    {
        return static_cast<size_t>((k.a * 0x9E3779B97F4A7C15ull ^ k.b) * 0xBF58476D1CE4E5B9ull >> 20) &
               (slots_.size() - 1);
    }
    // A key's place depends on the table size, so the keys are inserted again rather than copied.
    // Those inserts cannot grow the table again, since it has just doubled.
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        used_ = 0;
        for (const Slot& s : old)
            if (s.index != kEmpty) FindOrAdd(s.key, s.index);
    }
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

// A touching pair after a step; `a` is the collider with the lower id. Removing a collider erases its pairs,
// so the slots stay valid.
struct PairState
{
    PairKey key;
    ColliderSlot* a = nullptr;
    ColliderSlot* b = nullptr;
    bool trigger = false;
};

// Where a touching pair's contact points are: a whole manifold (point -1) or one point of it.
struct PointRef
{
    const btPersistentManifold* manifold = nullptr;
    int point = -1;
    bool aIsBody0 = true;
    uint32_t touch = 0;
};

enum class Phase
{
    Enter,
    Stay,
    Exit
};

// A callback to deliver, made before any is delivered (callbacks may change the world).
struct ContactEvent
{
    Phase phase = Phase::Enter;
    bool trigger = false;
    HitCollider a, b;
    bool aListens = false, bListens = false;
    Collision forA, forB;
};

// Walks from the collider's object up through its parents, so naming a character's root leaves out
// the colliders of its limbs too.
bool Ignored(const ColliderSlot& slot, const SceneObject* ignore)
{
    if (ignore)
        for (const SceneObject* o = slot.object; o; o = o->ParentObject())
            if (o == ignore) return true;
    return false;
}

// Whether the broadphase passes an object on to shape tests: every collider it carries being the caster's
// leaves it out before any contact is worked out.
[[gnu::always_inline]] inline bool QueryAccepts(const btBroadphaseProxy& proxy, const PhysicsWorld::QueryFilter& f)
{
    // The group holds the layers of the object's colliders together. A body with colliders on
    // layers 0 and 3 passes a mask of layer 3, and the collider actually hit is tested again by
    // the other overload.
    if (!(proxy.m_collisionFilterGroup & f.layerMask)) return false;
    if (f.hitTriggers && !f.cast) return true; // the world holds objects of ours only
    const auto* o = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    const int kind = o->getUserIndex();
    if (kind < 0 || (!f.hitTriggers && (kind & kTrigger))) return false;
    if (!f.cast || !f.cast->ignore) return true;
    const ObjectRecord* rec = RecordOf(o);
    if (rec->single) return !Ignored(*rec->single, f.cast->ignore);
    // A body is passed on as soon as one of its colliders is not the caster's; the hits on the
    // others are dropped one by one later.
    return std::any_of(rec->children.begin(), rec->children.end(),
                       [&](const ColliderSlot* c) { return c && !Ignored(*c, f.cast->ignore); });
}

// The final test for one collider, needed because a compound is let through on behalf of any of
// its children. A null slot, from a child index that leads nowhere, is refused.
bool QueryAccepts(const ColliderSlot* slot, const PhysicsWorld::QueryFilter& f)
{
    if (!slot || !(slot->layerBit & static_cast<uint32_t>(f.layerMask)) || (!f.hitTriggers && slot->trigger))
        return false;
    if (!f.cast) return true;
    if (Ignored(*slot, f.cast->ignore)) return false;
    // The caller's own function comes last, so it is asked only about colliders that passed the
    // cheaper tests.
    return !f.cast->filter || f.cast->filter(*slot->collider);
}

// The broadphase test of every query callback; counts what it passes on.
[[gnu::always_inline]] inline bool PassToNarrowPhase(const btBroadphaseProxy* proxy, const btCollisionObject* self,
                                                     const PhysicsWorld::QueryFilter& f, int& passed)
{
    // `self` is the query's own temporary object, or null for rays and sweeps, which have none.
    if (proxy->m_clientObject == self || !QueryAccepts(*proxy, f)) return false;
    ++passed;
    return true;
}

// Keeps the nearest hit per collider (all) or overall (first).
struct HitSink
{
    struct Candidate
    {
        const ColliderSlot* slot = nullptr;
        Vector3 point;
        Vector3 normal;
        float distance = 0;
    };
    bool all = false;
    Candidate best;              // first-hit mode
    std::vector<Candidate> hits; // every-hit mode: the nearest per collider

    void Add(const ColliderSlot& slot, const Vector3& point, const Vector3& normal, float distance)
    {
        if (!all)
        {
            // The comparison is strict, so of two hits at the same distance the first one stays.
            if (!best.slot || distance < best.distance) best = Candidate{&slot, point, normal, distance};
            return;
        }
        // A collider may be reported several times, for example a mesh once per triangle, so an
        // existing entry is improved rather than joined by a second one.
        for (Candidate& c : hits)
            if (c.slot == &slot)
            {
                if (distance < c.distance) c = Candidate{&slot, point, normal, distance};
                return;
            }
        hits.push_back(Candidate{&slot, point, normal, distance});
    }
    static RaycastHit Hit(const Candidate& c) { return RaycastHit{c.point, c.normal, c.distance, c.slot->hit}; }
    bool First(RaycastHit& out) const
    {
        if (!best.slot) return false;
        out.point = best.point;
        out.normal = best.normal;
        out.distance = best.distance;
        out.collider = best.slot->hit;
        return true;
    }
    void Into(std::vector<RaycastHit>& out)
    {
        // The id settles equal distances. Without it the order would depend on how Bullet walks
        // its tree.
        std::sort(hits.begin(), hits.end(),
                  [](const Candidate& x, const Candidate& y)
                  { return x.distance != y.distance ? x.distance < y.distance : x.slot->id < y.slot->id; });
        for (const Candidate& c : hits)
            out.push_back(Hit(c));
    }
};

struct RayCallback final : btCollisionWorld::RayResultCallback
{
    RayCallback(const PhysicsWorld::QueryFilter& f, HitSink& sink, float length) : filter(f), length(length), sink(sink)
    {
        // Makes rays pass through triangles seen from behind.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return PassToNarrowPhase(proxy, nullptr, filter, passed);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override
    {
        const btCollisionObject* o = r.m_collisionObject;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const float distance = r.m_hitFraction * length;
        // An object of one collider passed the broadphase test as that collider: the nearest hit's collider
        // and point are worked out once the ray is done.
        if (!sink.all && !filter.cast && !r.m_localShapeInfo && (o->getUserIndex() & kSingle))
        {
            if (!nearest.object || distance < nearest.distance)
            {
                // The slot is left null, and only the object is remembered, so that a hit which a
                // nearer one replaces costs no visit to its record.
                nearest = Nearest{o, nullptr, r.m_hitFraction, n, distance};
                // The collider and its ref, for when the ray is done.
                __builtin_prefetch(o->getUserPointer());
                // ColliderSlot keeps `hit` right before `ownRecord`, so this address is that
                // handle for a static collider or trigger. If the two fields are moved apart, the
                // prefetch loses its use but results stay the same.
                __builtin_prefetch(static_cast<const char*>(o->getUserPointer()) - sizeof(HitCollider));
            }
        }
        else
        {
            const ObjectRecord* rec = RecordOf(o);
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const ColliderSlot* slot = rec ? rec->ColliderAt(child) : nullptr;
            // Returning the unchanged fraction makes Bullet go on as if nothing had been hit.
            if (!QueryAccepts(slot, filter)) return m_closestHitFraction;
            if (sink.all)
            {
                sink.Add(*slot, FromBt(from.lerp(to, r.m_hitFraction)), Vector3(FromBt(n)).normalized(), distance);
                m_collisionObject = o;
                // In this mode the ray is not shortened, otherwise Bullet would skip the colliders
                // behind this one.
                return m_closestHitFraction;
            }
            if (!nearest.object || distance < nearest.distance)
                nearest = Nearest{o, slot, r.m_hitFraction, n, distance};
        }
        m_collisionObject = o;
        // Shortens the ray to this hit, so Bullet skips what lies beyond it.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
    // The first-hit result into the sink.
    void Resolve()
    {
        // With every hit wanted, the sink was filled along the way. Otherwise the winner's slot is
        // looked up once here and its point is found on the segment: from (0, 0, 0) to (0, 0, 10),
        // a fraction of 0.3 gives (0, 0, 3).
        if (sink.all || !nearest.object) return;
        const ColliderSlot* slot = nearest.slot ? nearest.slot : RecordOf(nearest.object)->single;
        sink.best = HitSink::Candidate{slot, FromBt(from.lerp(to, nearest.fraction)),
                                       Vector3(FromBt(nearest.normal)).normalized(), nearest.distance};
    }
    struct Nearest
    {
        const btCollisionObject* object = nullptr;
        const ColliderSlot* slot = nullptr; // none yet for an object of one collider
        float fraction = 0;
        btVector3 normal;
        float distance = 0;
    };
    const PhysicsWorld::QueryFilter& filter;
    float length;
    btVector3 from, to;
    HitSink& sink;
    Nearest nearest;
    // Mutable because Bullet declares needsCollision const, and that is where the objects are
    // counted.
    mutable int passed = 0;
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback
{
    SweepCallback(const PhysicsWorld::QueryFilter& f, bool all, float length) : filter(f), length(length)
    {
        sink.all = all;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return PassToNarrowPhase(proxy, nullptr, filter, passed);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override
    {
        // A shape touching the collider at the start: left out, or with reportStartOverlaps a hit at distance 0
        // (a deeper start overlap found by the contact test is already in the sink and stays).
        const bool atStart = r.m_hitFraction <= 0.0f;
        // Refusing a start contact leaves the fraction as it was, so the sweep still finds what
        // lies further on.
        if (atStart && !(filter.cast && filter.cast->reportStartOverlaps)) return m_closestHitFraction;
        const ObjectRecord* rec = RecordOf(r.m_hitCollisionObject);
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderSlot* slot = rec ? rec->ColliderAt(child) : nullptr;
        if (!QueryAccepts(slot, filter)) return m_closestHitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Unlike a ray, a sweep gets its hit point from Bullet in world space, since it lies on
        // the surface touched and not on the path of the centre.
        sink.Add(*slot, FromBt(r.m_hitPointLocal), Vector3(FromBt(n)).normalized(),
                 atStart ? 0.0f : r.m_hitFraction * length);
        // In every-hit mode the sweep keeps its full length, so farther colliders are still
        // reported.
        if (sink.all) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
    PhysicsWorld::QueryFilter filter;
    float length;
    HitSink sink;
    mutable int passed = 0;
};

// Colliders a query shape overlaps: per collider its deepest point, the normal that separates the shape from
// it, and the distance of its nearest point from `center`.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback
{
    OverlapCallback(const PhysicsWorld::QueryFilter& f, const btCollisionObject& q, const Vector3& c)
        : filter(f), query(q), center(c)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return PassToNarrowPhase(proxy, &query, filter, passed);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override
    {
        // Bullet may list the query as either of the two objects. The collider index, the contact
        // point and the sign of the normal all depend on which it is.
        const bool queryIs0 = w0->getCollisionObject() == &query;
        const ObjectRecord* rec = RecordOf(queryIs0 ? w1->getCollisionObject() : w0->getCollisionObject());
        const ColliderSlot* slot = rec ? rec->ColliderAt(queryIs0 ? index1 : index0) : nullptr;
        if (!QueryAccepts(slot, filter)) return 0;
        const Vector3 p = FromBt(queryIs0 ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
        // Bullet's normal points from the second object to the first. It already points at the
        // query when that is the first, and is flipped otherwise, so it always shows the way out
        // of the collider.
        const Vector3 n = FromBt(queryIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        const float d = Vector3::Distance(p, center);
        for (Found& e : found)
            if (e.slot == slot)
            {
                // A contact distance is negative when shapes overlap, so the smaller value is the
                // deeper one: -0.3 replaces -0.1. The nearest point is kept apart, as it may come
                // from a different contact.
                if (cp.getDistance() < e.depth) e.point = p, e.normal = n, e.depth = cp.getDistance();
                e.nearest = std::min(e.nearest, d);
                return 0;
            }
        found.push_back(Found{slot, p, n, cp.getDistance(), d});
        return 0;
    }
    struct Found
    {
        const ColliderSlot* slot;
        Vector3 point;
        Vector3 normal;
        float depth;
        float nearest;
    };
    PhysicsWorld::QueryFilter filter;
    const btCollisionObject& query;
    Vector3 center;
    std::vector<Found> found;
    mutable int passed = 0;
};

} // namespace

// ---- The world ---------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl
{
    BroadphaseFilter filter; // outlives the broadphase that points at it
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SweptWorld world{&dispatcher, &broadphase, &solver, &config};
    // Continuous bodies whose motion this step was shortened, with their velocity and the surface they met.
    struct Shortened
    {
        BodySlot* body;
        btVector3 velocity;
        btVector3 normal;
    };
    std::vector<Shortened> shortened;

    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    // Per collider, when SyncPoses looks at it: kEveryStep, kOnReport (a root static: its transform reports
    // changes of pose, scale, parent and layer) or kNever (a body's solid collider: SyncBody watches its layer).
    std::vector<uint8_t> cadence;
    static constexpr uint8_t kEveryStep = 0, kOnReport = 1, kNever = 2;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::unordered_map<const SceneObject*, int> bodyObjects; // objects with bodies in the world, and how many
    std::vector<ColliderSlot*> dirtyColliders;
    // Transforms of static colliders that changed since the last step, and how many colliders watch each.
    std::vector<Transform*> moved;
    std::unordered_map<Transform*, int> watchers;
    std::vector<BodySlot*> dirtyBodies;
    std::vector<BodySlot*> toSync;   // bodies SyncPoses looks at next
    std::vector<BodySlot*> frequent; // bodies looked at every step (may hold some that no longer need it)
    std::vector<BodySlot*> moving;   // bodies with a MovePosition/MoveRotation this step
    std::vector<BodySlot*> writes;   // scratch of WriteBack
    float lastDt = -1;
    // One row per layer; bit b of rows[a] is set when the two layers collide. SetLayerCollision
    // keeps rows[a] and rows[b] in agreement.
    std::array<uint32_t, LayerMask::kLayerCount> rows;
    bool hitTriggers = true;
    Vector3 gravity{0, -9.81f, 0};
    std::vector<PairState> pairs; // touching after the last step
    PairTable pairIndex;
    std::vector<PairState> touches; // touching after this step
    PairTable touchIndex;
    std::vector<PointRef> points;
    uint64_t listenEpoch = 0;
    uint64_t lastSequence = 0;
    // Contacts are only collected while some collider has a listener, and only the pairs with a heard side are
    // kept. `listeners` counts the colliders whose cached `listens` is true; every collider was confirmed at
    // listenersEpoch. `gained` counts colliders already in the world that became heard since the last step:
    // their pairs of the last step are then taken from Bullet.
    int listeners = 0;
    uint64_t listenersEpoch = ~0ull;
    int gained = 0;
    bool tracking = true; // `pairs` holds the heard touching pairs of the last step
    // Every touching pair of the last step, taken before the first object left Bullet since.
    std::vector<PairState> snapshot;
    bool snapshotTaken = false;
    // Scratch of Diff, kept between steps.
    std::vector<uint32_t> start, cursor;
    std::vector<PointRef> grouped;
    std::vector<uint8_t> seen;
    std::vector<std::pair<uint32_t, Phase>> current;
    int steps = 0;
    int queryPassed = 0; // objects the last query passed on to shape tests

    Impl()
    {
        // A new world lets each layer collide with each other.
        rows.fill(~0u);
        world.setGravity(ToBt(gravity));
        // Bullet then refreshes the bounding boxes of active objects only, which saves work with
        // much static geometry. Whoever moves an inactive object has to call updateSingleAabb.
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // These two are globals of Bullet, not settings of this world. The function they point to
        // keeps no state and reads what it needs from the slots of the shapes.
        gCompoundChildShapePairCallback = &ChildPairAllowed;
        gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
        world.before = [this](btScalar dt) { LimitAndSweep(dt); };
        world.after = [this](btScalar) { RestoreShortened(); };
    }

    // ---- Speed limit and continuous collision -----------------------------------------------------------

    void LimitAndSweep(btScalar dt)
    {
        shortened.clear();
        ForEachAwakeBody(
            [&](BodySlot& b)
            {
                if (!b.record.inWorld || b.kinematic) return;
                btRigidBody& body = *b.body;
                btVector3 v = body.getLinearVelocity();
                const float limit = b.rb->maxLinearVelocity_;
                // A limit of 0 means no limit. A velocity of (30, 0, 0) with a limit of 10 is
                // scaled by 10 / 30 to (10, 0, 0), so the direction stays.
                if (limit > 0 && std::isfinite(limit) && v.length2() > limit * limit)
                {
                    v *= limit / v.length();
                    body.setLinearVelocity(v);
                }
                if (b.rb->collisionDetection_ != CollisionDetectionMode::Continuous || b.sweepShapes.empty()) return;
                const btVector3 motion = v * dt;
                // Compares squares to avoid a root: 0.25 is one half squared. With an inner extent
                // of 0.5, a step shorter than 0.25 is left to the normal contacts.
                if (motion.length2() < 0.25f * b.sweepExtent * b.sweepExtent) return;
                ContinuousSweep sweep(b.record, motion);
                const btTransform& pose = body.getWorldTransform();
                for (const auto& [shape, local] : b.sweepShapes)
                {
                    const btTransform from = pose * local;
                    btTransform to = from;
                    to.setOrigin(from.getOrigin() + motion);
                    world.convexSweepTest(shape, from, to, sweep, 0.0f);
                }
                if (!sweep.hasHit()) return;
                // Up to the surface, then the rest of the step slides along it.
                const btVector3& n = sweep.normal;
                // Takes off the part of the motion that would go past the surface. For motion (2,
                // -4, 0), normal (0, 1, 0) and fraction 0.25, 0.75 * -4 = -3 is removed along the
                // normal and (2, -1, 0) is left.
                const btVector3 allowed = motion - (1.0f - sweep.m_closestHitFraction) * motion.dot(n) * n;
                shortened.push_back(Shortened{&b, v, n});
                // Bullet moves a body by velocity times time, so the shortened motion is set as a
                // velocity. It is false for everything else, and RestoreShortened has to replace
                // it right after the integration.
                body.setLinearVelocity(allowed / dt);
            });
    }

    // Calls f(body) for each of our bodies that Bullet keeps awake, in Bullet's order.
    template <class F> void ForEachAwakeBody(F&& f)
    {
        const auto& dynamic = world.getNonStaticRigidBodies();
        for (int i = 0; i < dynamic.size(); ++i)
        {
            PrefetchAhead(dynamic, i);
            // A sleeping body is skipped. Its velocity and pose do not change, so it needs neither
            // a sweep nor a write-back.
            if (!dynamic[i]->isActive()) continue;
            const ObjectRecord* rec = RecordOf(dynamic[i]);
            if (rec && rec->kind == ObjectRecord::Kind::Body) f(*rec->body);
        }
    }

    // The shortened bodies keep their velocity less its part into the surface they met.
    void RestoreShortened()
    {
        for (const Shortened& s : shortened)
        {
            // Negative means moving into the surface. A velocity of (2, -4, 0) against normal (0,
            // 1, 0) becomes (2, 0, 0): the slide is kept and the impact is taken out without a
            // bounce.
            const btScalar into = s.velocity.dot(s.normal);
            s.body->body->setLinearVelocity(into < 0 ? s.velocity - into * s.normal : s.velocity);
        }
        shortened.clear();
    }

    // Linear and angular factors from the body's frozen axes.
    static void ApplyConstraints(BodySlot& b)
    {
        Rigidbody& rb = *b.rb; // fields from data arrive unchecked
        // Clears bits that are no known axis, and the lines after it bring the other fields into
        // range, so later code can use them unchecked.
        rb.constraints_ = rb.constraints_ & RigidbodyConstraints::FreezeAll;
        if (rb.collisionDetection_ != CollisionDetectionMode::Continuous)
            rb.collisionDetection_ = CollisionDetectionMode::Discrete;
        if (!std::isfinite(rb.maxLinearVelocity_) || rb.maxLinearVelocity_ < 0) rb.maxLinearVelocity_ = 0;
        const int c = static_cast<int>(rb.constraints_);
        // A factor of 0 stops forces and impulses from moving the body along that axis, 1 leaves
        // it free.
        const auto axis = [c](RigidbodyConstraints frozen) { return c & static_cast<int>(frozen) ? 0.0f : 1.0f; };
        b.body->setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX),
                                          axis(RigidbodyConstraints::FreezePositionY),
                                          axis(RigidbodyConstraints::FreezePositionZ)));
        b.body->setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                           axis(RigidbodyConstraints::FreezeRotationY),
                                           axis(RigidbodyConstraints::FreezeRotationZ)));
    }

    ~Impl()
    {
        // Removing objects would otherwise first collect the touching pairs for a step that will
        // not come.
        snapshotTaken = true; // nothing to keep
        // Slots are destroyed before the Bullet world, because they are declared after it, so
        // their objects have to leave it first.
        for (auto& c : colliders)
            RemoveOwn(*c);
        for (auto& b : bodies)
            if (b->record.inWorld) world.removeRigidBody(b->body.get());
    }

    // ---- Layers ---------------------------------------------------------------------------------------

    void RefreshLayer(ColliderSlot& s)
    {
        s.layer = LayerOf(s.collider->gameObject());
        s.layerBit = 1u << s.layer;
        // A copy of the row, so narrow-phase tests need no access to the table. It goes stale when
        // the table changes, which is why SetLayerCollision refreshes each collider.
        s.collideMask = rows[static_cast<size_t>(s.layer)];
    }

    static void RefreshRecordBits(ObjectRecord& r)
    {
        // Joins the bits of the colliders an object carries. Children on layers 1 and 4 give
        // layerBits 2 | 16 = 18. The joined bits may allow too much, and the tests per child make
        // up for that.
        r.layerBits = 0;
        r.collideMask = 0;
        const auto add = [&](const ColliderSlot* s)
        {
            r.layerBits |= s->layerBit;
            r.collideMask |= s->collideMask;
        };
        if (r.single) add(r.single);
        for (const ColliderSlot* s : r.children)
            add(s);
    }

    // Re-adds an object so the broadphase filters its pairs again.
    void Refilter(ObjectRecord& r)
    {
        // An object outside the world takes its new bits when it is added.
        if (!r.inWorld) return;
        KeepPairsBeforeRemoval();
        if (r.kind == ObjectRecord::Kind::Body)
        {
            world.removeRigidBody(r.body->body.get());
            world.addRigidBody(r.body->body.get(), Group(r), Mask(r));
            // Bullet gives a dynamic body the world's gravity as it is added, unless the body's
            // flag forbids it, so the body's own choice is set again.
            ApplyGravity(*r.body);
        }
        else
        {
            world.removeCollisionObject(r.object);
            world.addCollisionObject(r.object, Group(r), Mask(r));
        }
    }

    // ---- Attachment and structure ----------------------------------------------------------------------

    // The first body in the world on the nearest of the collider's object and its ancestors; only objects with
    // one are looked through.
    BodySlot* FindBody(const Collider& c) const
    {
        // Meshes stay static whatever they hang under.
        if (c.shape().kind == ColliderShape::Kind::Mesh) return nullptr;
        for (const SceneObject* o = &c.gameObject(); o; o = o->ParentObject())
            if (bodyObjects.contains(o))
                for (const auto& comp : o->components())
                    if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_) return rb->slot_;
        return nullptr;
    }

    // The work waits for SyncStructure, so several property changes in a row cost one rebuild.
    void MarkDirty(ColliderSlot& s)
    {
        if (!s.dirty)
        {
            s.dirty = true;
            dirtyColliders.push_back(&s);
        }
    }

    void MarkDirty(BodySlot& b)
    {
        if (!b.dirty)
        {
            b.dirty = true;
            dirtyBodies.push_back(&b);
        }
    }

    void WatchTransform(Transform& t)
    {
        // Several colliders and a body can share one transform. It is set to report with the first
        // watcher and released with the last.
        if (++watchers[&t] == 1) t.SetChangeList(&moved);
    }

    void UnwatchTransform(Transform& t)
    {
        const auto it = watchers.find(&t);
        if (--it->second > 0) return;
        watchers.erase(it);
        t.SetChangeList(nullptr);
        // The transform may be destroyed after this, so a report still waiting must not keep a
        // pointer to it.
        std::erase(moved, &t);
    }

    // The body on the object itself.
    static BodySlot* OwnBody(const SceneObject& o)
    {
        for (const auto& c : o.components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->slot_) return rb->slot_;
        return nullptr;
    }

    void Watch(ColliderSlot& s)
    {
        if (s.watching) return;
        s.watching = true;
        WatchTransform(*s.transform);
        // WriteBack reads this count to decide whether a body's own movement also has to be
        // reported for static colliders on the same object.
        if (BodySlot* b = OwnBody(*s.object)) ++b->staticWatchers;
    }

    void Unwatch(ColliderSlot& s)
    {
        if (!s.watching) return;
        s.watching = false;
        UnwatchTransform(*s.transform);
        if (BodySlot* b = OwnBody(*s.object)) --b->staticWatchers;
    }

    // May be called many times; the flag keeps the body in the list once until SyncPoses takes it
    // out.
    void Queue(BodySlot& b)
    {
        if (b.queued) return;
        b.queued = true;
        toSync.push_back(&b);
    }

    // Static colliders whose transforms (or layers) changed since the last step take their new pose now;
    // bodies so changed are queued.
    void SyncMoved()
    {
        if (moved.empty()) return;
        std::vector<Transform*> changed;
        // The list is emptied before the work starts, so reports that arrive meanwhile go into a
        // fresh list and the loop runs over a fixed one.
        changed.swap(moved);
        for (Transform* t : changed)
        {
            t->ChangeTaken();
            const auto& components = t->gameObject().components();
            const auto collider = [](const std::unique_ptr<Component>& c)
            {
                const auto* k = dynamic_cast<const Collider*>(c.get());
                return k ? k->slot_ : nullptr;
            };
            // The colliders when a static one watches the transform (a body alone leaves them to SyncBody).
            const bool statics = std::any_of(components.begin(), components.end(),
                                             [&](const auto& c)
                                             {
                                                 const ColliderSlot* s = collider(c);
                                                 return s && s->watching;
                                             });
            for (const auto& c : components)
                if (ColliderSlot* s = collider(c))
                {
                    if (statics) SyncAndPlace(*s);
                }
                else if (const auto* rb = dynamic_cast<const Rigidbody*>(c.get()); rb && rb->slot_)
                    Queue(*rb->slot_);
        }
    }

    void RemoveOwn(ColliderSlot& s)
    {
        if (s.own && s.ownRecord.inWorld)
        {
            // The contacts vanish together with the object, so the pairs are saved while Bullet
            // still has them.
            KeepPairsBeforeRemoval();
            world.removeCollisionObject(s.own.get());
        }
        s.ownRecord.inWorld = false;
        s.own.reset();
    }

    // Takes a body out of the Bullet world and empties its compound (its colliders' shapes may go away).
    void DetachBody(BodySlot& b)
    {
        if (b.record.inWorld)
        {
            // Bullet's velocities are stored in the body's fields, from which RebuildBody starts
            // it again. Without this, adding a collider to a flying body would stop it in mid-air.
            b.rb->velocity_ = FromBt(b.body->getLinearVelocity());
            b.rb->angularVelocity_ = FromBt(b.body->getAngularVelocity());
            KeepPairsBeforeRemoval();
            world.removeRigidBody(b.body.get());
            b.record.inWorld = false;
        }
        // Children are taken from the end, so the remaining ones need not move.
        if (b.compound)
            while (b.compound->getNumChildShapes() > 0)
                b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        for (ColliderSlot* s : b.solids)
            if (s->record == &b.record) s->record = nullptr;
        b.solids.clear();
        b.record.single = nullptr;
        b.record.children.clear();
        // The body is rebuilt at the next SyncStructure. A caller that is about to destroy it has
        // to take it out of dirtyBodies again.
        MarkDirty(b);
    }

    // Rebuilds the collider and finds at once whether it is heard (so the count of listeners stays known).
    void RebuildCollider(ColliderSlot& s)
    {
        BuildCollider(s);
        // The body the collider moves with may have changed, and behaviours on that body's object
        // hear its contacts too, so the cached answer is dropped.
        s.listensKnown = false;
        s.listensEpoch = ~0ull;
        Listens(s);
    }

    void BuildCollider(ColliderSlot& s)
    {
        s.dirty = false;
        // Looked at each step until SyncAndPlace finds that it needs less.
        cadence[s.index] = kEveryStep;
        Collider& c = *s.collider;
        BodySlot* oldBody = s.record && s.record->kind == ObjectRecord::Kind::Body ? s.record->body : nullptr;
        RemoveOwn(s);
        // The body still uses this collider's shape, so it has to let go of it before the shape is
        // replaced. It is then rebuilt, with this collider only if that still belongs to it.
        if (oldBody) DetachBody(*oldBody);
        s.record = nullptr;
        s.trigger = c.isTrigger();
        s.body = FindBody(c);
        RefreshLayer(s);
        if (c.shape().kind == ColliderShape::Kind::Mesh && c.GetComponentInParent<Rigidbody>())
            Log::Warningf("MeshCollider on '{}': a mesh collider never moves with a body; it stands static",
                          c.gameObject().name());

        // A solid collider of a body gets no object of its own. RebuildBody builds its shape,
        // because its place depends on the body's centre of mass.
        if (s.body && !s.trigger)
        {
            Unwatch(s); // the body's transform reports for it
            MarkDirty(*s.body);
            return;
        }

        const Transform& t = c.transform();
        s.pos = t.position();
        s.rot = t.rotation();
        s.scale = t.lossyScale();
        BuildShape(s, s.scale);
        // A mesh without triangles ends here, with neither an object nor a record, and takes part
        // in nothing.
        if (!s.shape) return;
        s.own = std::make_unique<btCollisionObject>();
        s.own->setCollisionShape(s.shape.get());
        s.own->setFriction(c.material().dynamicFriction);
        s.own->setRestitution(c.material().bounciness);
        s.ownRecord = ObjectRecord{};
        s.ownRecord.kind = s.trigger ? ObjectRecord::Kind::Trigger : ObjectRecord::Kind::Static;
        s.ownRecord.object = s.own.get();
        s.ownRecord.body = s.body;
        s.ownRecord.single = &s;
        RefreshRecordBits(s.ownRecord);
        s.own->setUserPointer(&s.ownRecord);
        int flags = s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (s.body)
        {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            // Kept awake, so Bullet refreshes its bounding box in each step as it follows the
            // body. A static object sleeps instead, and SyncCollider refreshes the box by hand
            // when it moves.
            s.own->setActivationState(DISABLE_DEACTIVATION);
        }
        else
        {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            s.own->setActivationState(ISLAND_SLEEPING);
        }
        s.own->setCollisionFlags(flags);
        s.badPose = !Finite(s.pos) || !Finite(s.rot);
        if (s.badPose)
            Log::Errorf("{} on '{}': the object's pose is not finite; the collider waits at the origin",
                        KindName(c.shape().kind), c.gameObject().name());
        // The offset is applied in the object's frame, so it turns with the object. It is already
        // scaled. For an object at (5, 0, 0) without rotation and an offset of (0, 1, 0), the
        // shape's centre is at (5, 1, 0).
        const btTransform pose = s.badPose
                                     ? btTransform::getIdentity()
                                     : Pose(s.pos, s.rot) * btTransform(btQuaternion::getIdentity(), ToBt(s.offset));
        s.own->setWorldTransform(pose);
        s.own->setInterpolationWorldTransform(pose);
        // Flags and user pointer have to be set before the object is added, since the broadphase
        // filter reads them as soon as it meets overlapping boxes.
        s.own->setUserIndex(kSingle | (s.trigger ? kTrigger : 0) | (s.body ? kHasBody : 0));
        world.addCollisionObject(s.own.get(), Group(s.ownRecord), Mask(s.ownRecord));
        s.ownRecord.inWorld = true;
        s.record = &s.ownRecord;
        // Only a static collider depends on reports. A trigger with a body is looked at in each
        // step anyway.
        if (!s.body)
            Watch(s);
        else
            Unwatch(s);
    }

    void ApplyGravity(BodySlot& b)
    {
        btRigidBody& body = *b.body;
        if (b.rb->useGravity_ && !b.kinematic)
        {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity));
        }
        else
        {
            // The flag also stops Bullet from putting the world's gravity back when the body is
            // added again.
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }

    void ApplyMass(BodySlot& b)
    {
        btRigidBody& body = *b.body;
        b.kinematic = b.rb->isKinematic_;
        // Bullet takes a mass of 0 for an object that cannot move, so a dynamic body needs a
        // positive one. NaN fails isfinite.
        if (!std::isfinite(b.rb->mass_) || b.rb->mass_ < 1e-7f)
        {
            Log::Errorf("Rigidbody on '{}': mass {} clamped to 0.0000001", b.rb->gameObject().name(), b.rb->mass_);
            b.rb->mass_ = 1e-7f;
        }
        if (b.kinematic)
        {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body has no mass: others bounce off it and nothing pushes it.
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setActivationState(DISABLE_DEACTIVATION);
        }
        else
        {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            if (body.getCollisionShape()) body.getCollisionShape()->calculateLocalInertia(b.rb->mass_, inertia);
            body.setMassProps(b.rb->mass_, inertia);
            // Has to be forced, because plain setActivationState leaves DISABLE_DEACTIVATION, set
            // while the body was kinematic, in place.
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        body.setUserIndex(kHasBody | (b.kinematic ? 0 : kDynamicBody) | (b.record.single ? kSingle : 0));
        ApplyConstraints(b);
        body.updateInertiaTensor();
        // The drag may have changed along with the rest, and SyncBody recomputes damping only for
        // a different time step.
        b.dampingDt = -1;
    }

    void RebuildBody(BodySlot& b)
    {
        b.dirty = false;
        Rigidbody& rb = *b.rb;
        if (b.record.inWorld) DetachBody(b);
        // DetachBody has just marked the body dirty and queued it again. Clearing the flag makes
        // SyncStructure skip that entry, otherwise it would rebuild the body without end.
        b.dirty = false;

        const Transform& t = rb.transform();
        Vector3 bodyPos = t.position();
        Quaternion bodyRot = t.rotation();
        b.badPose = !Finite(bodyPos) || !Finite(bodyRot);
        if (b.badPose)
        {
            Log::Errorf("Rigidbody on '{}': the object's pose is not finite; the body waits at the origin",
                        rb.gameObject().name());
            bodyPos = Vector3();
            bodyRot = Quaternion();
        }
        const btTransform bodyPose = Pose(bodyPos, bodyRot);
        const btTransform toBody = bodyPose.inverse();

        // Colliders still dirty are left out. Their own rebuild comes later, finds this body and
        // marks it dirty again.
        for (auto& cs : colliders)
            if (cs->body == &b && !cs->trigger && !cs->dirty && cs->collider->shape().kind != ColliderShape::Kind::Mesh)
                b.solids.push_back(cs.get());
        // Slots change places when colliders are removed, so the order is taken from the ids. It
        // decides which collider lends the body its material.
        std::sort(b.solids.begin(), b.solids.end(),
                  [](const ColliderSlot* x, const ColliderSlot* y) { return x->id < y->id; });

        std::vector<btTransform> locals;
        float totalVolume = 0;
        btVector3 weighted(0, 0, 0);
        for (ColliderSlot* s : b.solids)
        {
            const Transform& ct = s->collider->transform();
            s->pos = ct.position();
            s->rot = ct.rotation();
            s->scale = ct.lossyScale();
            BuildShape(*s, s->scale);
            const btTransform local =
                toBody * Pose(s->pos, s->rot) * btTransform(btQuaternion::getIdentity(), ToBt(s->offset));
            locals.push_back(local);
            totalVolume += s->volume;
            // Sum of centre times volume, as if all colliders had the same density.
            weighted += local.getOrigin() * s->volume;
        }

        b.record = ObjectRecord{};
        b.record.kind = ObjectRecord::Kind::Body;
        b.record.body = &b;
        btCollisionShape* shape = nullptr;
        // One collider on the body's own object, centred on it, can be used directly without a
        // compound. The limit is a squared length, so the centre may be off by up to a millionth
        // of a unit.
        const bool simple = b.solids.size() == 1 && &b.solids[0]->collider->gameObject() == &rb.gameObject() &&
                            locals[0].getOrigin().length2() < 1e-12f;
        if (simple)
        {
            b.com = Vector3();
            shape = b.solids[0]->shape.get();
            b.record.single = b.solids[0];
            b.solids[0]->record = &b.record;
        }
        else
        {
            if (!b.compound) b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
            // Volumes of 1 at x = 0 and 3 at x = 4 put the centre of mass at (0 + 12) / 4 = 3. If
            // the volumes add up to nothing, the plain mean of the centres avoids a division by
            // zero; with no colliders it is the body's origin.
            const btVector3 com = b.solids.empty()  ? btVector3(0, 0, 0)
                                  : totalVolume > 0 ? weighted / totalVolume
                                                    : [&]
            {
                btVector3 sum(0, 0, 0);
                for (const auto& l : locals)
                    sum += l.getOrigin();
                return sum / static_cast<btScalar>(locals.size());
            }();
            b.com = FromBt(com);
            for (size_t i = 0; i < b.solids.size(); ++i)
            {
                btTransform child = locals[i];
                // Children are placed relative to the centre of mass, since that is the origin of
                // the Bullet body. The order matches record.children, so Bullet's child index
                // leads to the right collider.
                child.setOrigin(child.getOrigin() - com);
                b.compound->addChildShape(child, b.solids[i]->shape.get());
                b.record.children.push_back(b.solids[i]);
                b.solids[i]->record = &b.record;
            }
            shape = b.compound.get();
        }
        RefreshRecordBits(b.record);
        CollectSweepShapes(b, locals);
        b.ownSolids = std::all_of(b.solids.begin(), b.solids.end(),
                                  [&](const ColliderSlot* s) { return s->object == &rb.gameObject(); });
        Queue(b);
        // Looked at every step until its next sync finds otherwise (WriteBack reads kinematic velocities).
        b.everyStep = true;
        if (!b.frequent)
        {
            b.frequent = true;
            frequent.push_back(&b);
        }

        const btTransform comPose = bodyPose * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
        if (!b.body)
        {
            // No motion state is given; poses are written to and read from the body directly. The
            // mass here is replaced by ApplyMass below.
            btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, shape);
            info.m_startWorldTransform = comPose;
            b.body = std::make_unique<btRigidBody>(info);
        }
        else
        {
            b.body->setCollisionShape(shape);
            b.body->setWorldTransform(comPose);
        }
        btRigidBody& body = *b.body;
        body.setInterpolationWorldTransform(comPose);
        body.setUserPointer(&b.record);
        b.record.object = &body;
        // Bullet keeps one friction and one bounciness per body, so the collider with the lowest
        // id decides for the whole body.
        const PhysicsMaterial m = b.solids.empty() ? PhysicsMaterial{} : b.solids[0]->collider->material();
        body.setFriction(m.dynamicFriction);
        body.setRestitution(m.bounciness);
        // Comes after the shape is set, because the inertia is computed from it, and before the
        // body is added, because Bullet sorts bodies into static and moving ones as they come in.
        ApplyMass(b);
        world.addRigidBody(&body, Group(b.record), Mask(b.record));
        b.record.inWorld = true;
        ApplyGravity(b);
        if (!b.kinematic)
        {
            // The factor zeroes frozen axes, so a body does not drift along an axis that was
            // frozen while it was moving.
            body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
            body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
        }
        else
        {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        b.lastPos = t.position();
        b.lastRot = t.rotation();
    }

    // The body's convex pieces in its centre-of-mass frame, for continuous collision.
    static void CollectSweepShapes(BodySlot& b, const std::vector<btTransform>& locals)
    {
        b.sweepShapes.clear();
        b.sweepExtent = std::numeric_limits<float>::max();
        const btTransform toCom(btQuaternion::getIdentity(), ToBt(-b.com));
        for (size_t i = 0; i < b.solids.size(); ++i)
        {
            const auto* convex = dynamic_cast<const btConvexShape*>(b.solids[i]->shape.get());
            // A piece that is not convex cannot be swept.
            if (!convex) continue;
            b.sweepShapes.emplace_back(convex, toCom * locals[i]);
            float extent = 0;
            if (const auto* box = dynamic_cast<const btBoxShape*>(convex))
            {
                const btVector3 h = box->getHalfExtentsWithMargin();
                // For half extents (0.5, 0.1, 1) this is 0.1, the depth at which the box could
                // slip through a thin wall soonest.
                extent = std::min({h.x(), h.y(), h.z()});
            }
            else if (const auto* capsule = dynamic_cast<const btCapsuleShape*>(convex))
                extent = capsule->getRadius();
            else if (const auto* sphere = dynamic_cast<const btSphereShape*>(convex))
                extent = sphere->getRadius();
            // A convex shape of another kind counts as 0 here, which makes the body sweep whenever
            // it moves.
            b.sweepExtent = std::min(b.sweepExtent, extent);
        }
        if (b.sweepShapes.empty()) b.sweepExtent = 0;
    }

    void SyncStructure()
    {
        // Colliders go first because rebuilding them marks bodies dirty. Rebuilding adds new
        // entries to both lists, so each round works on a swapped-out copy and the loop ends when
        // nothing new came in.
        while (!dirtyColliders.empty() || !dirtyBodies.empty())
        {
            std::vector<ColliderSlot*> cs;
            cs.swap(dirtyColliders);
            for (ColliderSlot* s : cs)
                if (s->dirty) RebuildCollider(*s);
            std::vector<BodySlot*> bs;
            bs.swap(dirtyBodies);
            for (BodySlot* b : bs)
                if (b->dirty) RebuildBody(*b);
        }
    }

    // ---- Per-step pose sync --------------------------------------------------------------------------

    void SyncCollider(ColliderSlot& s)
    {
        const Collider& c = *s.collider;
        const SceneObject& o = *s.object;
        // The layer may change without a call to the world, so it is compared here and the object
        // is filtered anew only on a difference.
        if (LayerOf(o) != s.layer)
        {
            RefreshLayer(s);
            if (s.record)
            {
                RefreshRecordBits(*s.record);
                Refilter(*s.record);
            }
        }
        // A solid collider of a body has no object to move; SyncBody takes care of its pose.
        if (!s.own) return;
        const PoseRead now = ReadPose(*s.transform, true);
        const Vector3& pos = now.pos;
        const Quaternion& rot = now.rot;
        if (!Finite(pos) || !Finite(rot))
        {
            if (!s.badPose)
                Log::Errorf("{} on '{}': the object's pose is not finite; the collider keeps its last pose",
                            KindName(c.shape().kind), o.name());
            s.badPose = true;
            return;
        }
        s.badPose = false;
        // The scale is part of the shape's size, so moving the object is not enough.
        if (now.scale != s.scale)
        {
            MarkDirty(s);
            RebuildCollider(s);
            return;
        }
        // A resting static collider ends here. One with a body goes on regardless, as its body
        // usually moved.
        if (!s.body && pos == s.pos && rot == s.rot) return;
        s.pos = pos;
        s.rot = rot;
        const btTransform pose = Pose(pos, rot) * btTransform(btQuaternion::getIdentity(), ToBt(s.offset));
        s.own->setWorldTransform(pose);
        if (!s.body)
        {
            s.own->setInterpolationWorldTransform(pose);
            // The object sleeps, so the step would leave its old bounding box in the tree and
            // pairs and queries would miss it at its new place.
            if (s.ownRecord.inWorld) world.updateSingleAabb(s.own.get());
        }
    }

    void SyncBody(BodySlot& b, float dt)
    {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        bool bitsChanged = false;
        // Their cadence is kNever, so this is the place where a layer change of a body's solid
        // collider is noticed.
        for (ColliderSlot* s : b.solids)
            if (LayerOf(*s->object) != s->layer)
            {
                RefreshLayer(*s);
                bitsChanged = true;
            }
        if (bitsChanged)
        {
            RefreshRecordBits(b.record);
            Refilter(b.record);
        }

        // Colliders on child objects follow their objects within the body.
        if (b.compound && !b.record.children.empty())
        {
            const Transform& t = rb.transform();
            const btTransform toCom =
                (Pose(t.position(), t.rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(b.com))).inverse();
            bool moved = false;
            for (size_t i = 0; i < b.record.children.size(); ++i)
            {
                ColliderSlot& s = *b.record.children[i];
                // A collider on the body's own object cannot move relative to the body.
                if (&s.collider->gameObject() == &rb.gameObject()) continue;
                const Transform& ct = s.collider->transform();
                const Vector3 p = ct.position();
                const Quaternion q = ct.rotation();
                if (!Finite(p) || !Finite(q) || (p == s.pos && q == s.rot && ct.lossyScale() == s.scale)) continue;
                if (ct.lossyScale() != s.scale)
                {
                    // A new size changes volume, inertia and centre of mass, so the body is
                    // rebuilt when SyncPoses ends instead of patched here.
                    MarkDirty(b);
                    continue;
                }
                s.pos = p;
                s.rot = q;
                // The last argument puts off the compound's bounding box, which is recomputed once
                // after the loop.
                b.compound->updateChildTransform(
                    static_cast<int>(i), toCom * Pose(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(s.offset)),
                    false);
                moved = true;
            }
            if (moved) b.compound->recalculateLocalAabb();
        }

        const PoseRead now = ReadPose(*b.transform, false);
        Vector3 pos = now.pos;
        Quaternion rot = now.rot;
        if (!Finite(pos) || !Finite(rot))
        {
            if (!b.badPose)
                Log::Errorf("Rigidbody on '{}': the object's pose is not finite; the body keeps its last pose",
                            rb.gameObject().name());
            b.badPose = true;
            pos = b.lastPos;
            rot = b.lastRot;
        }
        else
            b.badPose = false;
        const btTransform comOffset(btQuaternion::getIdentity(), ToBt(b.com));

        if (b.kinematic)
        {
            if (rb.movePosition_) pos = *rb.movePosition_;
            if (rb.moveRotation_) rot = *rb.moveRotation_;
            // Only the world pose is set. Bullet compares it with the interpolation pose of the
            // last step to derive the velocity with which a kinematic body pushes others; setting
            // both would make it look at rest.
            body.setWorldTransform(Pose(pos, rot) * comOffset);
            b.lastPos = pos;
            b.lastRot = rot;
        }
        else
        {
            // WriteBack left lastPos and lastRot equal to the transform, so a difference means
            // that something other than physics moved the object. For a dynamic body such a move
            // is a jump, which is why both poses are set and no velocity comes of it.
            if (pos != b.lastPos || rot != b.lastRot || rb.movePosition_ || rb.moveRotation_)
            {
                if (rb.movePosition_) pos = *rb.movePosition_;
                if (rb.moveRotation_) rot = *rb.moveRotation_;
                const btTransform pose = Pose(pos, rot) * comOffset;
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
                world.updateSingleAabb(&body);
                b.lastPos = pos;
                b.lastRot = rot;
            }
            // Tested first, since waking the body without need would keep it from ever falling
            // asleep.
            const bool push = rb.force_ != Vector3() || rb.torque_ != Vector3() || rb.velocityChange_ != Vector3() ||
                              rb.angularImpulse_ != Vector3() || rb.angularVelocityChange_ != Vector3();
            if (push)
            {
                body.activate(true);
                body.applyCentralForce(ToBt(rb.force_));
                body.applyTorque(ToBt(rb.torque_));
                // Bullet's force and torque calls apply the frozen-axis factors by themselves. A
                // velocity set directly does not pass through them, so they are multiplied in
                // here.
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.velocityChange_) * body.getLinearFactor());
                body.applyTorqueImpulse(ToBt(rb.angularImpulse_));
                body.setAngularVelocity(body.getAngularVelocity() +
                                        ToBt(rb.angularVelocityChange_) * body.getAngularFactor());
            }
            if (b.dampingDt != dt)
            {
                // v *= max(0, 1 - drag dt) per step, as Bullet's (1 - d)^dt.
                const auto damping = [dt](float drag)
                {
                    const float keep = std::max(0.0f, 1.0f - drag * dt);
                    // Bullet scales the velocity by (1 - d)^dt. A drag of 0.5 at 0.02 s should
                    // keep 0.99, so d = 1 - 0.99^50, about 0.395. When drag times dt reaches 1
                    // nothing is kept and d is 1.
                    return keep <= 0.0f ? 1.0f : 1.0f - std::pow(keep, 1.0f / dt);
                };
                body.setDamping(damping(rb.drag_), damping(rb.angularDrag_));
                b.dampingDt = dt;
            }
        }
        // Gathered forces act for one step. Those on a kinematic body are dropped, so they do not
        // burst out when it turns dynamic later.
        rb.force_ = rb.torque_ = rb.velocityChange_ = rb.angularImpulse_ = rb.angularVelocityChange_ = Vector3();
        if (b.kinematic) b.preVelocity = Vector3();
        // The targets are still needed until the step is over; WriteBack clears them.
        if (rb.movePosition_ || rb.moveRotation_) moving.push_back(&b);
        b.everyStep = b.kinematic || b.badPose || !b.ownSolids || b.transform->parent();
        if (b.everyStep && !b.frequent)
        {
            b.frequent = true;
            frequent.push_back(&b);
        }
    }

    static uint8_t CadenceOf(const ColliderSlot& s)
    {
        // In order: a solid collider of a body is left to SyncBody; a watched static without a
        // parent waits for a report; the rest is looked at in each step. A parented static falls
        // into the last group, because moving the parent changes its world pose too.
        if (!s.own && s.body) return kNever;
        return s.own && !s.body && s.watching && !s.transform->parent() ? kOnReport : kEveryStep;
    }

    // Syncs a collider and sets when it is looked at next.
    void SyncAndPlace(ColliderSlot& s)
    {
        const size_t i = s.index;
        SyncCollider(s);
        // Checks that the slot still stands at that index before writing there.
        if (i < colliders.size() && colliders[i].get() == &s) cadence[i] = CadenceOf(s);
    }

    void SyncPoses(float dt, bool all)
    {
        SyncMoved();
        for (size_t i = 0; i < colliders.size(); ++i)
            if (all || cadence[i] == kEveryStep) SyncAndPlace(*colliders[i]);
        // Damping depends on the time step, so a new one concerns each body, even those with
        // nothing else to sync.
        if (all || dt != lastDt)
        {
            for (const auto& b : bodies)
                Queue(*b);
            lastDt = dt;
        }
        for (size_t i = 0; i < frequent.size();)
        {
            BodySlot& b = *frequent[i];
            // Taken out by moving the last entry here, so i stays where it is and that entry is
            // looked at next.
            if (!b.everyStep)
            {
                b.frequent = false;
                frequent[i] = frequent.back();
                frequent.pop_back();
                continue;
            }
            Queue(b);
            ++i;
        }
        // In the bodies' order, as their layer changes re-add them to Bullet.
        std::vector<BodySlot*> due;
        due.swap(toSync);
        std::sort(due.begin(), due.end(), [](const BodySlot* x, const BodySlot* y) { return x->index < y->index; });
        for (BodySlot* b : due)
        {
            b->queued = false;
            // A body out of the world is waiting for its rebuild, which reads the transform
            // itself.
            if (b->record.inWorld) SyncBody(*b, dt);
        }
        SyncStructure(); // scale changes found above
    }

    // Bullet's bodies point at our records, which point at the engine's objects: fetch a few bodies ahead.
    static void PrefetchAhead(const btAlignedObjectArray<btRigidBody*>& bodies, int i)
    {
        // Two stages: the record is fetched four bodies ahead, so that reading it two bodies
        // ahead, to fetch what it points at, does not wait.
        if (i + 4 < bodies.size()) __builtin_prefetch(bodies[i + 4]->getUserPointer());
        if (i + 2 < bodies.size())
            if (const ObjectRecord* rec = RecordOf(bodies[i + 2]); rec && rec->kind == ObjectRecord::Kind::Body)
            {
                __builtin_prefetch(rec->body->rb);
                __builtin_prefetch(rec->body->transform);
            }
    }

    // Poses of the bodies Bullet moved (awake dynamic ones) and of kinematic bodies moved this step, in the
    // bodies' order when one of them has a parent (a body below another follows it).
    void WriteBack()
    {
        writes.clear();
        bool parented = false;
        for (BodySlot* b : moving)
        {
            b->rb->movePosition_.reset();
            b->rb->moveRotation_.reset();
            // A kinematic body's transform follows a move target only now, after the step, so the
            // object and its Bullet body end up at the same pose.
            if (b->kinematic && b->record.inWorld && !b->badPose) writes.push_back(b);
        }
        moving.clear();
        for (BodySlot* b : frequent)
            if (b->kinematic && b->record.inWorld && !b->badPose) b->preVelocity = FromBt(b->body->getLinearVelocity());
        ForEachAwakeBody(
            [&](BodySlot& b)
            {
                if (!b.kinematic && !b.badPose) writes.push_back(&b);
            });
        for (const BodySlot* b : writes)
            parented = parented || b->transform->parent();
        if (parented)
            std::sort(writes.begin(), writes.end(),
                      [](const BodySlot* x, const BodySlot* y) { return x->index < y->index; });

        // Remembers whether somebody else's changes were already waiting. If so, the list is left
        // whole, and the bodies' own writes cost one needless sync at the next step.
        const bool unreported = moved.empty();
        for (BodySlot* bp : writes)
        {
            BodySlot& b = *bp;
            const btTransform& pose = b.body->getWorldTransform();
            const Quaternion rot = FromBt(pose.getRotation());
            // Bullet's origin is the centre of mass. Going back by -com in the body's frame gives
            // the object's origin: with com (0, 1, 0), no rotation and a Bullet origin of (0, 3,
            // 0) the object stands at (0, 2, 0).
            const Vector3 pos = b.com == Vector3() ? FromBt(pose.getOrigin()) : FromBt(pose * ToBt(-b.com));
            if (!Finite(pos) || !Finite(rot)) continue;
            Transform& t = *b.transform;
            t.SetPositionAndRotation(pos, rot);
            // Read back rather than taken from pos and rot, because the way through a parent's
            // frame may round. The comparison in SyncBody is exact, and a rounding difference
            // would look like a move from outside.
            const PoseRead back = ReadPose(t, false); // what the next step compares against
            b.lastPos = back.pos;
            b.lastRot = back.rot;
        }
        // The bodies need no report of their own writes; static colliders on the same objects do.
        if (!unreported) return;
        moved.clear();
        for (BodySlot* b : writes)
            if (b->staticWatchers > 0)
                moved.push_back(b->transform);
            else
                b->transform->ChangeTaken();
    }

    // ---- Contacts ------------------------------------------------------------------------------------

    Vector3 VelocityOf(const ColliderSlot* s) const { return s && s->body ? s->body->preVelocity : Vector3(); }

    // Calls f(c0, c1, manifold, point, whole) for every contact point between two colliders (once per
    // manifold when `whole`: both sides carry one collider), in manifold order.
    template <class F> void ForEachContact(F&& f)
    {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i)
        {
            if (i + 4 < n)
            {
                const btPersistentManifold* ahead = dispatcher.getManifoldByIndexInternal(i + 4);
                __builtin_prefetch(ahead->getBody0());
                __builtin_prefetch(ahead->getBody1());
            }
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int count = m->getNumContacts();
            if (count == 0) continue;
            const ObjectRecord* r0 = RecordOf(m->getBody0());
            const ObjectRecord* r1 = RecordOf(m->getBody1());
            if (!r0 || !r1) continue;
            // With one collider on each side, the manifold's points all belong to the same pair,
            // so one call stands for them. A compound needs a call per point, as each may belong
            // to another child.
            const bool whole = r0->single && r1->single;
            for (int p = 0; p < (whole ? 1 : count); ++p)
            {
                const btManifoldPoint& pt = m->getContactPoint(p);
                ColliderSlot* c0 = r0->ColliderAt(pt.m_index0);
                ColliderSlot* c1 = r1->ColliderAt(pt.m_index1);
                if (c0 && c1 && c0 != c1) f(c0, c1, m, p, whole);
            }
        }
    }

    // Adds the pair of two touching colliders to `out` unless it is there; returns its index.
    static uint32_t AddPair(std::vector<PairState>& out, PairTable& index, ColliderSlot* c0, ColliderSlot* c1,
                            bool& zeroIsA)
    {
        // Colliders 7 and 3 give the key (3, 7), with `a` the collider 3. zeroIsA is then false,
        // which MakeCollision needs to turn the normals the right way.
        zeroIsA = c0->id < c1->id;
        const PairKey key{zeroIsA ? c0->id : c1->id, zeroIsA ? c1->id : c0->id};
        const uint32_t at = index.FindOrAdd(key, static_cast<uint32_t>(out.size()));
        // The index equals the old size only when the key was new; otherwise the pair is in the
        // list already.
        if (at == out.size())
            out.push_back(PairState{key, zeroIsA ? c0 : c1, zeroIsA ? c1 : c0, c0->trigger || c1->trigger});
        return at;
    }

    // The touching pairs of this step that a behaviour hears of (in manifold order) and where their points are.
    void CollectTouches()
    {
        touches.clear();
        touchIndex.Clear();
        points.clear();
        ForEachContact(
            [&](ColliderSlot* c0, ColliderSlot* c1, const btPersistentManifold* m, int p, bool whole)
            {
                if (!Listens(*c0) && !Listens(*c1)) return;
                bool zeroIsA = true;
                const uint32_t at = AddPair(touches, touchIndex, c0, c1, zeroIsA);
                // Trigger callbacks are given the other collider and no points, so none are kept
                // for them.
                if (!touches[at].trigger) points.push_back(PointRef{m, whole ? -1 : p, zeroIsA, at});
            });
    }

    // The touching pairs as Bullet holds them now, without points.
    void CollectPairs(std::vector<PairState>& out)
    {
        out.clear();
        PairTable index;
        ForEachContact(
            [&](ColliderSlot* c0, ColliderSlot* c1, const btPersistentManifold*, int, bool)
            {
                bool zeroIsA = true;
                AddPair(out, index, c0, c1, zeroIsA);
            });
    }

    // Called before an object leaves Bullet (its contacts go with it): the last step's pairs are kept as Bullet
    // holds them, once per step, for colliders that become heard before the next.
    void KeepPairsBeforeRemoval()
    {
        if (snapshotTaken) return;
        CollectPairs(snapshot);
        snapshotTaken = true;
    }

    // Whether anyone will hear of this step's contacts; confirms every collider when something may have
    // changed, so that those that became heard are known before the step.
    bool WillCollect()
    {
        if (listenersEpoch != listenEpoch)
        {
            for (auto& c : colliders)
                Listens(*c);
            // Noted after the loop, so the list is gone through once per epoch. In between, a
            // rebuilt collider updates the count itself.
            listenersEpoch = listenEpoch;
        }
        return listeners > 0;
    }

    // Before a step whose contacts are collected: the last step's pairs from Bullet when they were not tracked
    // or a collider became heard, and the bodies' velocities.
    void BeginCollecting()
    {
        // Without the last step's pairs, a contact that has lasted for a while would be announced
        // as new. Filling them in makes it a stay, and one that ended an exit.
        if (!tracking || gained > 0)
        {
            // The snapshot was taken before something was removed, so it holds contacts that
            // Bullet no longer has.
            if (snapshotTaken)
                pairs.swap(snapshot);
            else
                CollectPairs(pairs);
            pairIndex.Clear();
            for (uint32_t i = 0; i < pairs.size(); ++i)
                pairIndex.FindOrAdd(pairs[i].key, i);
            tracking = true;
        }
        for (const auto& slot : bodies)
        {
            BodySlot& b = *slot;
            if (b.record.inWorld && !b.kinematic) b.preVelocity = FromBt(b.body->getLinearVelocity());
        }
    }

    // Just before a step: what was kept of the last one is used up.
    void ForgetLastStep()
    {
        snapshot.clear();
        snapshotTaken = false;
        gained = 0;
    }

    // After a step nobody hears of: nothing is tracked until the next collection.
    void StopTracking()
    {
        pairs.clear();
        pairIndex.Clear();
        // `pairs` is now empty because nobody looked, not because nothing touches, and
        // BeginCollecting has to know the difference.
        tracking = false;
    }

    // Whether a behaviour on the object would hear about its colliders: one whose class has a contact hook.
    static bool Listens(const SceneObject& o)
    {
        if (!o.activeInHierarchy()) return false;
        const auto& components = o.components();
        return std::any_of(components.begin(), components.end(),
                           [](const std::unique_ptr<Component>& c) { return Behaviour::HearsContacts(*c); });
    }
    // Cached per epoch (moved when a behaviour may have been added anywhere: the engine's creation sequence
    // moved); across epochs it holds while the components of the collider's and body's objects are the same.
    bool Listens(ColliderSlot& s)
    {
        // Called for each contact point, so this quick way out matters.
        if (s.listensEpoch == listenEpoch) return s.listens;
        s.listensEpoch = listenEpoch;
        const SceneObject& o = *s.object;
        const SceneObject* bodyObject = s.body && &s.body->rb->gameObject() != &o ? &s.body->rb->gameObject() : nullptr;
        if (s.listensKnown && s.objectVersion == o.componentsVersion() && s.bodyObject == bodyObject &&
            (!bodyObject || s.bodyObjectVersion == bodyObject->componentsVersion()))
            return s.listens;
        s.listensKnown = true;
        s.objectVersion = o.componentsVersion();
        s.bodyObject = bodyObject;
        s.bodyObjectVersion = bodyObject ? bodyObject->componentsVersion() : 0;
        const bool now = Listens(o) || (bodyObject && Listens(*bodyObject));
        // Kept by differences, so the number stays right without a recount. RemoveCollider takes
        // off its share when a heard collider goes.
        if (now != s.listens) listeners += now ? 1 : -1;
        // A collider seen for the first time has no earlier contacts to recover, so it does not
        // count as gained.
        if (now && !s.listens && s.joined) ++gained;
        s.listens = now;
        s.joined = true;
        return now;
    }

    // Called once per step with the engine's next creation number.
    void AdvanceListenEpoch(uint64_t sequence)
    {
        // The engine's number is drawn once per step, so an increase of exactly one means that
        // nothing was created in between. After 41, a 42 keeps the caches and a 45 moves the
        // epoch.
        if (sequence != lastSequence + 1) ++listenEpoch;
        lastSequence = sequence;
    }

    Collision MakeCollision(const PairState& p, bool forA, const PointRef* first, const PointRef* last) const
    {
        ColliderSlot* self = forA ? p.a : p.b;
        ColliderSlot* other = forA ? p.b : p.a;
        Collision c;
        c.collider = Ref<Collider>(other->collider);
        c.rigidbody = Ref<Rigidbody>(other->body ? other->body->rb : nullptr);
        // The other collider's velocity as seen from this one, so each side gets the opposite
        // sign. A collider without a body counts as standing still.
        c.relativeVelocity = VelocityOf(other) - VelocityOf(self);
        const Ref<Collider> selfRef(self->collider);
        // On exit both pointers are null and the loop does not run, so an exit event carries no
        // contacts and no impulse.
        for (const PointRef* r = first; r != last; ++r)
        {
            const int from = r->point < 0 ? 0 : r->point;
            const int to = r->point < 0 ? r->manifold->getNumContacts() : r->point + 1;
            // The manifold's normal points at body 0; flip it when this side is body 1.
            const bool selfIsBody0 = forA == r->aIsBody0;
            for (int k = from; k < to; ++k)
            {
                const btManifoldPoint& pt = r->manifold->getContactPoint(k);
                ContactPoint cp;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = selfIsBody0 ? FromBt(pt.m_normalWorldOnB) : -FromBt(pt.m_normalWorldOnB);
                cp.separation = pt.getDistance();
                cp.thisCollider = selfRef;
                cp.otherCollider = c.collider;
                // Impulses are summed along the contact normals, so friction is not part of the
                // total.
                c.impulse += cp.normal * pt.getAppliedImpulse();
                c.contacts.push_back(std::move(cp));
            }
        }
        return c;
    }

    // Enter/stay/exit against the last step, as events for the pairs someone listens to.
    std::vector<ContactEvent> Diff()
    {
        // Points grouped by pair.
        start.assign(touches.size() + 1, 0);
        for (const PointRef& r : points)
            ++start[r.touch + 1];
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        grouped.resize(points.size());
        // The start positions are needed again below, so a copy is advanced while the points are
        // placed.
        cursor.assign(start.begin(), start.end() - 1);
        for (const PointRef& r : points)
            grouped[cursor[r.touch]++] = r;

        std::vector<ContactEvent> events;
        const auto add = [&](const PairState& p, Phase phase, const PointRef* first, const PointRef* last)
        {
            // Pairs taken from Bullet for BeginCollecting include ones nobody hears of; they are
            // dropped here.
            const bool aListens = Listens(*p.a), bListens = Listens(*p.b);
            if (!aListens && !bListens) return;
            ContactEvent e;
            e.phase = phase;
            e.trigger = p.trigger;
            e.a = p.a->hit;
            e.b = p.b->hit;
            e.aListens = aListens;
            e.bListens = bListens;
            if (!p.trigger)
            {
                if (aListens) e.forA = MakeCollision(p, true, first, last);
                if (bListens) e.forB = MakeCollision(p, false, first, last);
            }
            events.push_back(std::move(e));
        };

        seen.assign(pairs.size(), 0);
        current.clear();
        for (uint32_t i = 0; i < touches.size(); ++i)
        {
            const uint32_t before = pairIndex.Find(touches[i].key);
            if (before != PairTable::kEmpty) seen[before] = true;
            current.emplace_back(i, before == PairTable::kEmpty ? Phase::Enter : Phase::Stay);
        }
        // A pair of the last step that was not seen again has ended. Exits are put before enters
        // and stays, so a behaviour hears what it left before what it met.
        for (size_t i = 0; i < pairs.size(); ++i)
            if (!seen[i]) add(pairs[i], Phase::Exit, nullptr, nullptr);
        for (const auto& [i, phase] : current)
            add(touches[i], phase, grouped.data() + start[i], grouped.data() + start[i + 1]);

        // This step's pairs become the last step's, and the swap hands the old storage back for
        // reuse.
        pairs.swap(touches);
        pairIndex.swap(touchIndex);
        return events;
    }

    void ErasePairsOf(uint64_t id)
    {
        const auto gone = [id](const PairState& p) { return p.key.a == id || p.key.b == id; };
        // The pairs point at the collider's slot, which is about to be freed. No exit event is
        // made for them.
        std::erase_if(snapshot, gone);
        if (std::none_of(pairs.begin(), pairs.end(), gone)) return;
        std::erase_if(pairs, gone);
        // Erasing shifts the later pairs down, so the stored indices no longer fit and are made
        // anew.
        pairIndex.Clear();
        for (uint32_t i = 0; i < pairs.size(); ++i)
            pairIndex.FindOrAdd(pairs[i].key, i);
    }
};

namespace
{

// Behaviours with contact hooks on the collider's object, then on its body's object when that is another one
// (the others would do nothing).
std::vector<Ref<Behaviour>> Receivers(const Collider& c)
{
    std::vector<Ref<Behaviour>> out;
    const auto add = [&](const SceneObject& o)
    {
        if (!o.activeInHierarchy()) return;
        // The static cast relies on HearsContacts being true for behaviours only.
        for (const auto& comp : o.components())
            if (Behaviour::HearsContacts(*comp)) out.emplace_back(static_cast<Behaviour*>(comp.get()));
    };
    add(c.gameObject());
    if (const Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) add(rb->gameObject());
    return out;
}

void DeliverSide(const HitCollider& self, const HitCollider& other, const ContactEvent& e, const Collision& c)
{
    Collider* s = self.Get();
    // The collider may have been freed by a callback for an earlier event.
    if (!s) return;
    for (const Ref<Behaviour>& r : Receivers(*s))
    {
        // Both are looked up again for each receiver, because the callback just before may have
        // destroyed the next behaviour or the other collider.
        Behaviour* b = r.Get();
        Collider* o = other.Get();
        if (!b || !o) continue;
        if (e.trigger)
        {
            switch (e.phase)
            {
            case Phase::Enter:
                b->OnTriggerEnter(*o);
                break;
            case Phase::Stay:
                b->OnTriggerStay(*o);
                break;
            case Phase::Exit:
                b->OnTriggerExit(*o);
                break;
            }
            continue;
        }
        switch (e.phase)
        {
        case Phase::Enter:
            b->OnCollisionEnter(c);
            break;
        case Phase::Stay:
            b->OnCollisionStay(c);
            break;
        case Phase::Exit:
            b->OnCollisionExit(c);
            break;
        }
    }
}

void Deliver(const ContactEvent& e)
{
    const Collider* a = e.a.Get();
    const Collider* b = e.b.Get();
    // A collider that an earlier callback took out of the world ends the event for both sides,
    // even if it still exists.
    if (!a || !b || !a->isInWorld() || !b->isInWorld()) return;
    if (e.aListens) DeliverSide(e.a, e.b, e, e.forA);
    if (e.bListens) DeliverSide(e.b, e.a, e, e.forB);
}

} // namespace

namespace
{
// The world of the running engine, so that queries skip the service lookup (one engine at a time).
PhysicsWorld* gLive = nullptr;
// Kept beside the world so that Current and Existing can tell whether the cached world belongs to
// the engine that is running now.
const Engine* gLiveEngine = nullptr;
} // namespace

// ---- PhysicsWorld -------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(engine)
{
    // The hook captures this object, so the destructor has to remove it. The step length is read
    // at each call, so a change of fixedDeltaTime takes effect with the next step.
    hookId_ = engine_.AddStageHook(FrameStage::Physics, [this] { Step(engine_.time().fixedDeltaTime); });
    gLive = this;
    gLiveEngine = &engine;
}

PhysicsWorld::~PhysicsWorld()
{
    // A world made later may have taken the place already, and that entry must stay.
    if (gLive == this) gLive = nullptr, gLiveEngine = nullptr;
    engine_.RemoveStageHook(hookId_);
    for (auto& s : impl_->colliders)
    {
        impl_->Unwatch(*s);
        // Colliders and bodies can outlive the world. A null slot makes them fall back to their
        // own stored values instead of reaching into freed memory.
        s->collider->slot_ = nullptr;
    }
    for (auto& b : impl_->bodies)
    {
        if (b->watching) impl_->UnwatchTransform(*b->transform);
        b->rb->slot_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current(const char* caller)
{
    Engine* e = Engine::TryCurrent();
    if (!e)
    {
        Log::Errorf("{}: no engine is running", caller);
        return nullptr;
    }
    // The engine is compared too, so a cached world is never handed out for another engine.
    if (gLive && gLiveEngine == e) return gLive;
    return &e->Service<PhysicsWorld>();
}

// Gives nullptr without a log message when there is no engine or no world, for callers to whom
// that is no error.
PhysicsWorld* PhysicsWorld::Existing()
{
    Engine* e = Engine::TryCurrent();
    if (gLive && gLiveEngine == e) return gLive;
    return e ? e->FindService<PhysicsWorld>() : nullptr;
}

int PhysicsWorld::stepCount() const
{
    return impl_->steps;
}

void PhysicsWorld::Step(float seconds)
{
    // Written as !(seconds > 0) so that NaN is refused along with zero and negative values.
    // Damping divides by this number.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    Impl& w = *impl_;
    // The order matters: the structure must be current before poses are synced, and poses before
    // contacts are considered, because both may remove objects and save the last step's pairs.
    w.SyncStructure();
    w.SyncPoses(seconds, false);
    w.AdvanceListenEpoch(engine_.NextSequence());
    const bool collect = w.WillCollect();
    if (collect) w.BeginCollecting();
    // Comes after BeginCollecting, which uses the snapshot, and before the simulation, which makes
    // it outdated.
    w.ForgetLastStep();
    // With no substeps allowed, Bullet advances by exactly the time given in one go, instead of
    // saving up time for fixed steps of its own.
    w.world.stepSimulation(seconds, 0, seconds);
    ++w.steps;
    // Comes before the callbacks, so behaviours see the poses after the step.
    w.WriteBack();
    if (!collect)
    {
        w.StopTracking();
        return;
    }
    w.CollectTouches();
    // Diff finishes its list of events before the first is delivered, so a callback may add or
    // remove colliders without disturbing the comparison.
    for (const ContactEvent& e : w.Diff())
        Deliver(e);
}

// ---- Membership ---------------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider)
{
    // Adding twice does nothing. The Bullet shape is not made here but at the next SyncStructure,
    // so properties set right after adding cost no extra rebuild.
    if (collider.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &collider;
    slot->hit = HitCollider(collider);
    slot->object = &collider.gameObject();
    slot->transform = &collider.transform();
    slot->id = collider.instanceId();
    slot->index = impl_->colliders.size();
    collider.slot_ = slot.get();
    impl_->MarkDirty(*slot);
    impl_->colliders.push_back(std::move(slot));
    impl_->cadence.push_back(Impl::kEveryStep);
}

void PhysicsWorld::RemoveCollider(Collider& collider)
{
    ColliderSlot* s = collider.slot_;
    if (!s) return;
    Impl& w = *impl_;
    // The body's Bullet shape may refer to this collider's, which is destroyed with the slot. The
    // body comes back without it at the next SyncStructure.
    if (s->record && s->record->kind == ObjectRecord::Kind::Body) w.DetachBody(*s->record->body);
    w.RemoveOwn(*s);
    w.Unwatch(*s);
    if (s->listens) --w.listeners;
    // The lists hold bare pointers to the slot, so it has to leave them before it is freed by
    // pop_back below.
    std::erase(w.dirtyColliders, s);
    w.ErasePairsOf(s->id);
    collider.slot_ = nullptr;
    const size_t at = s->index;
    // The last slot fills the gap, so removal does not shift the others. The cadence has to make
    // the same move, as both share the index. If the slot is the last itself, the swap changes
    // nothing.
    std::swap(w.colliders[at], w.colliders.back());
    std::swap(w.cadence[at], w.cadence.back());
    w.colliders[at]->index = at;
    w.colliders.pop_back();
    w.cadence.pop_back();
}

void PhysicsWorld::ColliderChanged(Collider& collider)
{
    if (collider.slot_) impl_->MarkDirty(*collider.slot_);
}

void PhysicsWorld::AddBody(Rigidbody& body)
{
    if (body.slot_) return;
    auto slot = std::make_unique<BodySlot>();
    slot->rb = &body;
    slot->transform = &body.transform();
    slot->index = impl_->bodies.size();
    body.slot_ = slot.get();
    // An object may carry more than one body, hence a count instead of a flag.
    ++impl_->bodyObjects[&body.gameObject()];
    impl_->MarkDirty(*slot);
    impl_->WatchTransform(*slot->transform);
    slot->watching = true;
    // Colliders on this object that were watched before the body came were not counted for it by
    // Watch, so they are counted now.
    for (const auto& c : body.gameObject().components())
        if (const auto* collider = dynamic_cast<const Collider*>(c.get());
            collider && collider->slot_ && collider->slot_->watching)
            ++slot->staticWatchers;
    // Colliders below now move with this body.
    for (Collider* c : body.GetComponentsInChildren<Collider>(true))
        if (c->slot_) impl_->MarkDirty(*c->slot_);
    impl_->bodies.push_back(std::move(slot));
}

void PhysicsWorld::RemoveBody(Rigidbody& body)
{
    BodySlot* b = body.slot_;
    if (!b) return;
    Impl& w = *impl_;
    w.DetachBody(*b);
    for (auto& s : w.colliders)
        if (s->body == b)
        {
            s->body = nullptr;
            if (s->own)
            {
                // A trigger keeps its Bullet object until it is rebuilt, and neither its record
                // nor its flags may speak of a body that is gone.
                s->ownRecord.body = nullptr;
                s->own->setUserIndex(s->own->getUserIndex() & ~kHasBody);
            }
            // The collider looks for a body further up, or turns static if there is none.
            w.MarkDirty(*s);
        }
    // DetachBody queued the body for a rebuild a moment ago, and the other lists may hold it too.
    // The slot is freed below, so none may keep it.
    std::erase(w.dirtyBodies, b);
    std::erase(w.toSync, b);
    std::erase(w.frequent, b);
    std::erase(w.moving, b);
    if (b->watching) w.UnwatchTransform(*b->transform);
    body.slot_ = nullptr;
    if (const auto it = w.bodyObjects.find(&body.gameObject()); --it->second == 0) w.bodyObjects.erase(it);
    const size_t at = b->index;
    std::swap(w.bodies[at], w.bodies.back());
    w.bodies[at]->index = at;
    w.bodies.pop_back();
}

void PhysicsWorld::BodyChanged(Rigidbody& body)
{
    BodySlot* b = body.slot_;
    // Before the body is in Bullet there is nothing to update; the rebuild reads the fields as
    // they are then.
    if (!b || !b->record.inWorld) return;
    if (b->kinematic != body.isKinematic_)
    {
        // Keep the pose; a body turning dynamic starts at rest.
        body.velocity_ = Vector3();
        body.angularVelocity_ = Vector3();
        impl_->DetachBody(*b);
        // DetachBody has just copied Bullet's velocities into the fields, and the rebuild would
        // start the body with them, so they are cleared again here.
        body.velocity_ = Vector3();
        body.angularVelocity_ = Vector3();
        // Rebuilt at once instead of at the next step, so calls that follow already find a body of
        // the new kind.
        impl_->SyncStructure();
        return;
    }
    impl_->ApplyMass(*b);
    impl_->ApplyGravity(*b);
    // A change of mass or gravity has no effect on a sleeping body, so it is woken.
    b->body->activate(true);
    impl_->Queue(*b);
}

void PhysicsWorld::BodyPending(Rigidbody& body)
{
    if (body.slot_) impl_->Queue(*body.slot_);
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const
{
    if (!collider.slot_) return nullptr;
    // Looked up anew through the parents, because the body stored in the slot is only right after
    // the next rebuild.
    const BodySlot* b = impl_->FindBody(collider);
    return b ? b->rb : nullptr;
}

// ---- Body state ---------------------------------------------------------------------------------------------

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& body) const
{
    const BodySlot* b = body.slot_;
    // Outside Bullet the fields hold the velocity: the last one saved by DetachBody, or one set
    // since.
    if (!b || !b->record.inWorld) return body.velocity_;
    return FromBt(b->body->getLinearVelocity());
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& body) const
{
    const BodySlot* b = body.slot_;
    if (!b || !b->record.inWorld) return body.angularVelocity_;
    return FromBt(b->body->getAngularVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& body, const Vector3& linear, const Vector3& angular)
{
    BodySlot* b = body.slot_;
    // The fields are written in each case, so a body not yet in the world starts with this
    // velocity when it is built.
    body.velocity_ = linear;
    body.angularVelocity_ = angular;
    if (!b || !b->record.inWorld || b->kinematic) return;
    b->body->setLinearVelocity(ToBt(linear) * b->body->getLinearFactor());
    b->body->setAngularVelocity(ToBt(angular) * b->body->getAngularFactor());
    // Setting a velocity of zero does not wake a sleeping body, since it is at rest already.
    if (linear != Vector3() || angular != Vector3()) b->body->activate(true);
}

Vector3 PhysicsWorld::BodyPosition(const Rigidbody& body) const
{
    const BodySlot* b = body.slot_;
    if (!b || !b->record.inWorld) return body.transform().position();
    // Takes the offset of the centre of mass off again, so this is the origin of the object as
    // Bullet has it now, which may differ from the transform until the next sync.
    return FromBt((b->body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b->com))).getOrigin());
}

Quaternion PhysicsWorld::BodyRotation(const Rigidbody& body) const
{
    const BodySlot* b = body.slot_;
    if (!b || !b->record.inWorld) return body.transform().rotation();
    return FromBt(b->body->getWorldTransform().getRotation());
}

Vector3 PhysicsWorld::BodyCenterOfMass(const Rigidbody& body) const
{
    const BodySlot* b = body.slot_;
    if (!b || !b->record.inWorld) return body.transform().position();
    return FromBt(b->body->getWorldTransform().getOrigin());
}

void PhysicsWorld::TeleportBody(Rigidbody& body, const Vector3& position, const Quaternion& rotation)
{
    Transform& t = body.transform();
    t.SetPositionAndRotation(position, rotation);
    BodySlot* b = body.slot_;
    if (!b || !b->record.inWorld) return;
    // Both of Bullet's poses are set below, so the jump counts as neither a velocity nor a path
    // with something in between.
    const btTransform pose = Pose(position, rotation) * btTransform(btQuaternion::getIdentity(), ToBt(b->com));
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    impl_->world.updateSingleAabb(b->body.get());
    if (!b->kinematic) b->body->activate(true);
    // Read back from the transform, so the exact comparison in SyncBody finds nothing to do at the
    // next step.
    b->lastPos = t.position();
    b->lastRot = t.rotation();
}

bool PhysicsWorld::BodySleeping(const Rigidbody& body) const
{
    const BodySlot* b = body.slot_;
    // A kinematic body never sleeps, and one outside the world does not count as sleeping.
    return b && b->record.inWorld && !b->kinematic && !b->body->isActive();
}

void PhysicsWorld::SetBodySleeping(Rigidbody& body, bool sleeping)
{
    BodySlot* b = body.slot_;
    if (!b || !b->record.inWorld || b->kinematic) return;
    if (sleeping)
    {
        // The velocities are cleared first, otherwise the body would carry on with its old motion
        // when something wakes it.
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->setActivationState(ISLAND_SLEEPING);
    }
    else
        b->body->activate(true);
}

// ---- Queries ------------------------------------------------------------------------------------------------

namespace
{
std::unique_ptr<btConvexShape> SweepShape(const Vector3& capsuleHalfAxis, float radius, btQuaternion& orient)
{
    orient = btQuaternion::getIdentity();
    const float half = capsuleHalfAxis.magnitude();
    // The axis is too short to give a direction for the rotation below, and such a capsule is a
    // sphere in practice.
    if (half <= kMinExtent) return std::make_unique<btSphereShape>(radius);
    orient = ToBt(Quaternion::FromToRotation(Vector3::up(), capsuleHalfAxis));
    // Bullet's capsule stands along Y and its height is the distance between the cap centres. A
    // half axis of (0, 0, 1) gives a height of 2 and a rotation from Y to Z.
    return std::make_unique<btCapsuleShape>(radius, 2.0f * half);
}
} // namespace

void PhysicsWorld::RunRay(const Vector3& origin, const Vector3& direction, float distance, const QueryFilter& filter,
                          bool all, void* sinkOut)
{
    // Builds what is still waiting, so a collider added a moment ago can be hit. Poses are not
    // read again here.
    impl_->SyncStructure();
    // The end point is origin plus direction times length, so an infinite length would make it
    // infinite or NaN.
    const float length = std::min(distance, Physics::kMaxCastDistance);
    // The sink arrives as void*, so the caller must pass the address of a HitSink.
    auto& sink = *static_cast<HitSink*>(sinkOut);
    sink.all = all;
    RayCallback cb(filter, sink, length);
    cb.from = ToBt(origin);
    // The callback keeps both ends, because Bullet reports hits as a fraction between them.
    cb.to = ToBt(origin + direction * length);
    impl_->world.rayTest(cb.from, cb.to, cb);
    // The first hit reaches the sink only here. Without this call a single-hit ray would find
    // nothing.
    cb.Resolve();
    impl_->queryPassed = cb.passed;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float distance, const QueryFilter& filter,
                           RaycastHit& hit)
{
    HitSink sink;
    RunRay(origin, direction, distance, filter, false, &sink);
    return sink.First(hit);
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float distance,
                              const QueryFilter& filter, std::vector<RaycastHit>& out)
{
    HitSink sink;
    RunRay(origin, direction, distance, filter, true, &sink);
    sink.Into(out);
}

void PhysicsWorld::RunSweep(const Vector3& center, const Vector3& capsuleHalfAxis, float radius,
                            const Vector3& direction, float distance, const QueryFilter& filter, bool all,
                            void* sinkOut)
{
    impl_->SyncStructure();
    const float length = std::min(distance, Physics::kMaxCastDistance);
    btQuaternion orient;
    const std::unique_ptr<btConvexShape> shape = SweepShape(capsuleHalfAxis, radius, orient);
    SweepCallback cb(filter, all, length);
    const btTransform from(orient, ToBt(center));
    const btTransform to(orient, ToBt(center + direction * length));
    // Overlaps at the start come from a contact test made before the sweep, which gives the
    // deepest point and its normal. They enter the sink first, and since it replaces a hit only by
    // a nearer one, the sweep's own hits at distance 0 do not push them out.
    if (filter.cast && filter.cast->reportStartOverlaps)
    {
        btCollisionObject query;
        query.setCollisionShape(shape.get());
        query.setWorldTransform(from);
        OverlapCallback overlaps(filter, query, center);
        impl_->world.contactTest(&query, overlaps);
        for (const auto& f : overlaps.found)
            cb.sink.Add(*f.slot, f.point, Vector3(f.normal).normalized(), 0.0f);
        // The sweep goes on counting from here, so an object tested both ways counts twice.
        cb.passed = overlaps.passed;
    }
    impl_->world.convexSweepTest(shape.get(), from, to, cb, 0.0f);
    impl_->queryPassed = cb.passed;
    *static_cast<HitSink*>(sinkOut) = std::move(cb.sink);
}

bool PhysicsWorld::Sweep(const Vector3& center, const Vector3& capsuleHalfAxis, float radius, const Vector3& direction,
                         float distance, const QueryFilter& filter, RaycastHit& hit)
{
    HitSink sink;
    RunSweep(center, capsuleHalfAxis, radius, direction, distance, filter, false, &sink);
    return sink.First(hit);
}

void PhysicsWorld::SweepAll(const Vector3& center, const Vector3& capsuleHalfAxis, float radius,
                            const Vector3& direction, float distance, const QueryFilter& filter,
                            std::vector<RaycastHit>& out)
{
    HitSink sink;
    RunSweep(center, capsuleHalfAxis, radius, direction, distance, filter, true, &sink);
    sink.Into(out);
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter, bool firstOnly,
                                 std::vector<Collider*>& out)
{
    impl_->SyncStructure();
    btSphereShape sphere(radius);
    // A temporary object for the test that is never added to the world, so it takes no part in the
    // simulation.
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(filter, query, center);
    impl_->world.contactTest(&query, cb);
    impl_->queryPassed = cb.passed;
    // Sorted even when one collider is wanted, so that one is the nearest and not just the first
    // Bullet came upon. Equal distances go by id.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const auto& x, const auto& y)
              { return x.nearest != y.nearest ? x.nearest < y.nearest : x.slot->id < y.slot->id; });
    for (const auto& f : cb.found)
    {
        out.push_back(f.slot->collider);
        if (firstOnly) return;
    }
}

int PhysicsWorld::queryNarrowPhaseObjects() const
{
    return impl_->queryPassed;
}

// ---- Settings -----------------------------------------------------------------------------------------------

Vector3 PhysicsWorld::gravity() const
{
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& gravity)
{
    Impl& w = *impl_;
    w.gravity = gravity;
    w.world.setGravity(ToBt(gravity));
    for (auto& b : w.bodies)
        if (b->record.inWorld)
        {
            // Bodies keep their own copy of gravity in Bullet. They are woken as well, since a
            // sleeping body would not start to fall in the new direction.
            w.ApplyGravity(*b);
            b->body->activate(true);
        }
}

bool PhysicsWorld::queriesHitTriggers() const
{
    return impl_->hitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit)
{
    impl_->hitTriggers = hit;
}

void PhysicsWorld::SetLayerCollision(int layer1, int layer2, bool collide)
{
    Impl& w = *impl_;
    const auto set = [&](int a, int b)
    {
        uint32_t& row = w.rows[static_cast<size_t>(a)];
        // Both rows are written, because several tests look in one direction only. Turning off
        // layers 2 and 5 clears bit 5 in row 2 and bit 2 in row 5.
        row = collide ? row | (1u << b) : row & ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
    // The colliders' own masks come first, for the whole list, because the records below are put
    // together from them.
    for (auto& s : w.colliders)
        w.RefreshLayer(*s);
    for (auto& s : w.colliders)
        if (s->own)
        {
            Impl::RefreshRecordBits(s->ownRecord);
            // Pairs that Bullet already holds were judged by the old table, so each object is
            // taken out and added again.
            w.Refilter(s->ownRecord);
        }
    for (auto& b : w.bodies)
    {
        Impl::RefreshRecordBits(b->record);
        w.Refilter(b->record);
    }
}

bool PhysicsWorld::LayersCollide(int layer1, int layer2) const
{
    // Both layers must be in 0 to 31; Physics tests that before it calls.
    return (impl_->rows[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

void PhysicsWorld::SyncTransforms()
{
    Impl& w = *impl_;
    // Builds waiting colliders and bodies first, so the loops below find their objects in place.
    w.SyncStructure();
    for (auto& s : w.colliders)
        w.SyncCollider(*s);
    for (auto& b : w.bodies)
    {
        if (!b->record.inWorld) continue;
        const Transform& t = b->rb->transform();
        const Vector3 pos = t.position();
        const Quaternion rot = t.rotation();
        // Bad poses are left for the next step to report. A body that has not moved keeps its box
        // and its pose in Bullet.
        if (!Finite(pos) || !Finite(rot) || (pos == b->lastPos && rot == b->lastRot)) continue;
        const btTransform pose = Pose(pos, rot) * btTransform(btQuaternion::getIdentity(), ToBt(b->com));
        b->body->setWorldTransform(pose);
        if (!b->kinematic)
        {
            // A kinematic body keeps its old interpolation pose and its lastPos, so the next step
            // still derives a velocity from this move.
            b->body->setInterpolationWorldTransform(pose);
            b->lastPos = pos;
            b->lastRot = rot;
        }
        // Queries search by bounding boxes, so a moved body would be missed without this.
        w.world.updateSingleAabb(b->body.get());
    }
    // A changed scale makes SyncCollider rebuild or mark things dirty, and that work is finished
    // here so that queries see it.
    w.SyncStructure();
}

} // namespace engine
