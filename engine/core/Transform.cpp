/*
 * Computes world poses from local ones and moves objects in the hierarchy. The local position,
 * rotation and scale are the source of truth: world setters convert through the parent, store the
 * local value and call Touched, which drops cached matrices and reports the change. World
 * positions go through the parent's cached matrix, while rotations and scales are combined up the
 * parent chain without it. Roots are listed in their scene and children in their parent, so
 * SetParent must keep those lists and the parent link in step.
 */
#include "engine/core/Transform.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine
{
namespace
{

constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// Rotation applied Z, then X, then Y (degrees).
glm::quat EulerToQuat(const glm::vec3& d)
{
    const glm::quat qx = glm::angleAxis(d.x * kDeg, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(d.y * kDeg, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(d.z * kDeg, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// Maps a finite angle into [0, 360): -90 gives 270 and 725 gives 5.
float Wrap360(float a)
{
    float r = std::fmod(a, 360.0f);
    if (r < 0)
        r += 360.0f;
    // A tiny negative such as -0.000001 rounds to exactly 360 in float once 360 is added, and must
    // become 0.
    if (r >= 360.0f)
        r -= 360.0f;
    return r;
}

glm::vec3 QuatToEuler(const glm::quat& qIn)
{
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row]. Element (row 1, col 2) = -sin(x).
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // The clamp above keeps asin from returning NaN when rounding leaves the matrix element just
    // past 1.
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Near x = 90 or -90 the Y and Z turns share one axis, so only their combination can be
        // recovered.
        z = 0;
    }
    return {Wrap360(x / kDeg), Wrap360(y / kDeg), Wrap360(z / kDeg)};
}

glm::mat4 LocalMatrix(const Vector3& p, const Quaternion& r, const Vector3& s)
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(p));
    m *= glm::mat4_cast(glm::quat(r));
    m = glm::scale(m, glm::vec3(s));
    return m;
}

} // namespace

glm::mat4 Transform::localToWorldMatrix() const
{
    if (!worldKnown_)
    {
        const glm::mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
        // The parent's matrix is filled first, so a known matrix implies known ones in all its
        // ancestors; ForgetWorld relies on that to stop its walk early.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldKnown_ = true;
    }
    return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const
{
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p)
{
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touched();
}

Quaternion Transform::rotation() const
{
    return parent_ ? Quaternion(glm::normalize(glm::quat(parent_->rotation()) * glm::quat(localRotation_)))
                   : localRotation_;
}

void Transform::SetRotation(const Quaternion& q)
{
    const glm::quat n = glm::normalize(glm::quat(q));
    // Undoes the parent's rotation first: with the parent turned 30 degrees about Y, asking for 90
    // stores 60.
    localRotation_ = parent_ ? Quaternion(glm::normalize(glm::inverse(glm::quat(parent_->rotation())) * n)) : n;
    Touched();
}

void Transform::SetLocalRotation(const Quaternion& q)
{
    localRotation_ = glm::normalize(glm::quat(q));
    Touched();
}

Vector3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(EulerToQuat(d)); }
Vector3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d)
{
    localRotation_ = EulerToQuat(d);
    Touched();
}

// Multiplies axis by axis up the chain and ignores rotation, so under a rotated parent with uneven
// scale it is only an approximation.
Vector3 Transform::lossyScale() const
{
    const glm::vec3 s = localScale_;
    return parent_ ? Vector3(glm::vec3(parent_->lossyScale()) * s) : Vector3(s);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q)
{
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const { return glm::quat(rotation()) * glm::vec3(0, 0, 1); }
Vector3 Transform::right() const { return glm::quat(rotation()) * glm::vec3(1, 0, 0); }
Vector3 Transform::up() const { return glm::quat(rotation()) * glm::vec3(0, 1, 0); }

void Transform::SetForward(const Vector3& f)
{
    const glm::vec3 v = f;
    if (glm::length(v) <= 0.00001f)
        return;
    LookAt(position() + Vector3(v), Vector3::up());
}

void Transform::Translate(const Vector3& delta, Space relativeTo)
{
    // TransformDirection rotates without scaling, so a Self move of 1 along Z covers one world
    // unit along forward() even when the object is scaled by 2.
    if (relativeTo == Space::World)
        SetPosition(glm::vec3(position()) + glm::vec3(delta));
    else
        SetPosition(glm::vec3(position()) + glm::vec3(TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo)
{
    const glm::quat e = EulerToQuat(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(glm::normalize(glm::quat(localRotation_) * e));
    else
        SetRotation(glm::normalize(e * glm::quat(rotation())));
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo)
{
    glm::vec3 a = axis;
    if (glm::length(a) <= 0.00001f)
        return;
    a = glm::normalize(a);
    if (relativeTo == Space::Self)
        SetLocalRotation(glm::normalize(glm::quat(localRotation_) * glm::angleAxis(degrees * kDeg, a)));
    else
        SetRotation(glm::normalize(glm::angleAxis(degrees * kDeg, a) * glm::quat(rotation())));
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees)
{
    glm::vec3 a = axis;
    if (glm::length(a) <= 0.00001f)
        return;
    const glm::quat q = glm::angleAxis(degrees * kDeg, glm::normalize(a));
    const glm::vec3 p = point;
    // Turns the offset from the point: around the origin, 90 degrees about Y takes (1, 0, 0) to
    // (0, 0, -1). The object's own rotation then gets the same turn.
    SetPosition(p + q * (glm::vec3(position()) - p));
    SetRotation(glm::normalize(q * glm::quat(rotation())));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp)
{
    glm::vec3 f = glm::vec3(target) - glm::vec3(position());
    if (glm::length(f) <= 0.00001f)
        return;
    f = glm::normalize(f);
    glm::vec3 up = worldUp;
    if (glm::length(glm::cross(up, f)) <= 0.00001f)
    {
        // Looking along the up axis keeps the current rotation.
        return;
    }
    // The columns are the object's right, up and forward axes. Up is rebuilt from the other two,
    // so the basis stays orthonormal even when worldUp is not perpendicular to f.
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    SetRotation(glm::quat_cast(m));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

Vector3 Transform::TransformPoint(const Vector3& local) const
{
    return glm::vec3(localToWorldMatrix() * glm::vec4(glm::vec3(local), 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const
{
    return glm::vec3(worldToLocalMatrix() * glm::vec4(glm::vec3(world), 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return glm::quat(rotation()) * glm::vec3(local); }

Vector3 Transform::InverseTransformDirection(const Vector3& world) const
{
    return glm::inverse(glm::quat(rotation())) * glm::vec3(world);
}

Vector3 Transform::TransformVector(const Vector3& local) const
{
    // w = 0 leaves out the translation but, unlike TransformDirection, keeps the scale.
    return glm::vec3(localToWorldMatrix() * glm::vec4(glm::vec3(local), 0.0f));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    if (newParent == parent_)
        return;
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this)
            return; // would make a cycle
    // The world values must be read before the link changes, since they are computed through the
    // old parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    SceneObject& self = gameObject();
    Engine& engine = Engine::Current();
    if (parent_)
        std::erase(parent_->children_, this);
    else if (self.scene_)
        std::erase(self.scene_->roots_, &self);

    parent_ = newParent;
    Touched();
    if (parent_)
    {
        parent_->children_.push_back(this);
        Scene* target = parent_->gameObject().scene_;
        // A child belongs to its parent's scene, so the object moves along when the new parent is
        // in another one.
        if (target && target != self.scene_)
            engine.MoveToScene(self, *target);
    }
    else if (self.scene_)
        self.scene_->roots_.push_back(&self);

    if (worldPositionStays)
    {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divides by the new parent's scale axis by axis: world scale 2 under a parent of 4 stores
        // 0.5. On an axis where the parent is 0 no value could restore it, so the world scale is
        // stored as is.
        const glm::vec3 ps = parent_ ? glm::vec3(parent_->lossyScale()) : glm::vec3(1.0f);
        const glm::vec3 ws = worldScale;
        localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
        // The scale was written straight to its field after Touched had reported the change, so
        // only the cache is dropped here.
        ForgetWorld();
    }
    engine.RefreshActiveTree(self);
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

int Transform::GetSiblingIndex() const
{
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    if (!parent_)
    {
        const Scene* s = gameObject().scene_;
        if (!s)
            return 0;
        const auto it = std::find(s->roots_.begin(), s->roots_.end(), &gameObject());
        return static_cast<int>(it - s->roots_.begin());
    }
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index)
{
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end())
            return;
        list.erase(it);
        // Clamped after the erase, so index is the final place: in [A, B, C], moving A to 2 gives
        // [B, C, A], and so does 9.
        const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (parent_)
        move(parent_->children_, this);
    else if (Scene* s = gameObject().scene_)
        move(s->roots_, &gameObject());
}

void Transform::SetAsLastSibling()
{
    // Both values lie past the last place and rely on SetSiblingIndex to clamp them.
    SetSiblingIndex(parent_ ? parent_->childCount() : 1 << 30);
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    // An empty path gives this transform itself, and a single trailing slash is ignored.
    while (!path.empty())
    {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // Looks only at direct children, and the first of equal names wins with no backtracking:
        // for "a/b", if the first "a" has no "b", the result is nullptr even when a second "a" has
        // one.
        for (Transform* c : current->children_)
            if (c->gameObject().name() == part)
            {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// The walk starts at this, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other)
            return true;
    return false;
}

void Transform::DetachChildren()
{
    // SetParent erases from children_, so the loop must run over a copy.
    const auto children = children_;
    for (Transform* c : children)
        c->SetParent(nullptr, true);
}

} // namespace engine
