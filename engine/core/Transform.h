#pragma once
// Position, rotation and scale of an object, and its place in the hierarchy.
// Conventions: degrees, Y up, +Z forward, +X right, left-handed; Euler angles applied Z, then X, then Y.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string_view>
#include <vector>

namespace engine
{

enum class Space
{
    World,
    Self
};

class Transform final : public Component
{
public:
    // World pose.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    Vector3 lossyScale() const;

    // Local pose (relative to the parent).
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p)
    {
        localPosition_ = p;
        Touched();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const; // each in [0, 360)
    void SetLocalEulerAngles(const Vector3& degrees);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s)
    {
        localScale_ = s;
        Touched();
    }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // Axes in world space.
    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& forward);

    // Movement.
    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up());

    // Conversions between local and world space.
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;
    Vector3 TransformVector(const Vector3& local) const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; keeps the world pose unless worldPositionStays is false. nullptr makes it a scene root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const { return *children_.at(static_cast<size_t>(index)); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name or "a/b/c" path; nullptr when missing.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    void DetachChildren();

    // ---- Change reports (engine use) ----------------------------------------------------------------------
    // A transform given a list appends itself to it at its first change of pose, scale or parent after it was
    // given the list or taken off it (ChangeTaken); nullptr stops the reports.
    void SetChangeList(std::vector<Transform*>* list)
    {
        changeList_ = list;
        changeReported_ = false;
    }
    void ChangeTaken() { changeReported_ = false; }
    // Reports a change of the object the transform's pose does not show (its layer).
    void ReportChange() { Touched(); }

private:
    void Touched()
    {
        ForgetWorld();
        if (changeList_ && !changeReported_)
        {
            changeReported_ = true;
            changeList_->push_back(this);
        }
    }

    // The cached world matrix goes stale with the pose of this transform or of any ancestor. A transform whose
    // matrix is unknown has no descendant whose matrix is known, so the walk stops there.
    void ForgetWorld()
    {
        if (!worldKnown_)
            return;
        worldKnown_ = false;
        for (Transform* child : children_)
            child->ForgetWorld();
    }

    friend class SceneObject;
    friend class Engine;
    Transform() = default;

    // A pose write reads the parent and the change-list fields: they share the position's cache line.
    Transform* parent_ = nullptr;
    std::vector<Transform*>* changeList_ = nullptr;
    bool changeReported_ = false;
    Vector3 localPosition_{0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Quaternion localRotation_{};
    std::vector<Transform*> children_;
    mutable bool worldKnown_ = false;
    mutable glm::mat4 world_{1.0f};
};

} // namespace engine
