/*
 * Converts points between world, viewport and screen space using the camera's transform,
 * projection settings and pixel size. The viewport conversions hold the projection math; the
 * screen versions scale by the pixel size and delegate to them, and rays start from a point
 * converted on the near plane. Both directions take the view's half size from HalfExtents, so a
 * change there affects them equally. The reflection table at the end exposes the private settings
 * by name.
 */
#include "engine/media/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Screen.h"
#include "engine/media/Texture2D.h"

#include <cmath>

namespace engine
{
namespace
{

// Half the view's height and width at unit depth (perspective) or in world units (orthographic).
Vector2 HalfExtents(const Camera& c)
{
    // With a 60 degree field of view the half height is tan(30°), about 0.577 per unit of depth;
    // at aspect 2 the half width is about 1.155. An orthographic size of 5 gives a half height of
    // 5 at any depth.
    const float halfH = c.orthographic() ? c.orthographicSize() : std::tan(c.fieldOfView() * Mathf::Deg2Rad * 0.5f);
    return {halfH * c.aspect(), halfH};
}

// Keeps the perspective divide away from zero for points level with the camera while preserving
// the sign: 0 becomes 0.000001 and -0.0000001 becomes -0.000001.
float SafeDepth(float z)
{
    return std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
}

} // namespace

Camera* Camera::main()
{
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    for (Camera* c : e->FindAll<Camera>())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras()
{
    std::vector<Camera*> out;
    if (Engine* e = Engine::TryCurrent())
        for (Camera* c : e->FindAll<Camera>())
            if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::SetFieldOfView(float degrees)
{
    if (!std::isfinite(degrees))
    {
        Log::Errorf("Camera on '{}': field of view {} is not finite; unchanged", gameObject().name(), degrees);
        return;
    }
    // The limits keep the half extents usable: the tangent of the half angle grows without bound
    // towards 180 degrees, and it would be zero at 0 degrees, where WorldToViewportPoint divides
    // by it.
    fieldOfView_ = Mathf::Clamp(degrees, 0.00001f, 179.0f);
}

void Camera::SetNearClipPlane(float distance)
{
    if (!std::isfinite(distance) || distance <= 0)
    {
        Log::Errorf("Camera on '{}': near clip plane {} is not positive; unchanged", gameObject().name(), distance);
        return;
    }
    nearClipPlane_ = distance;
}

void Camera::SetFarClipPlane(float distance)
{
    if (!std::isfinite(distance) || distance <= 0)
    {
        Log::Errorf("Camera on '{}': far clip plane {} is not positive; unchanged", gameObject().name(), distance);
        return;
    }
    farClipPlane_ = distance;
}

void Camera::SetOrthographicSize(float size)
{
    if (!std::isfinite(size))
    {
        Log::Errorf("Camera on '{}': orthographic size {} is not finite; unchanged", gameObject().name(), size);
        return;
    }
    orthographicSize_ = size;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    targetTexture_.Reset(texture);
}

int Camera::pixelWidth() const
{
    const RenderTexture* t = targetTexture();
    return t ? t->width() : Screen::width();
}

int Camera::pixelHeight() const
{
    const RenderTexture* t = targetTexture();
    return t ? t->height() : Screen::height();
}

float Camera::aspect() const
{
    // The casts avoid integer division, which would turn 1920 by 1080 into 1 instead of about
    // 1.78.
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const
{
    const Transform& t = transform();
    // Brings the point into camera space by undoing position and then rotation; the transform's
    // scale plays no part.
    const Vector3 local = glm::inverse(glm::quat(t.rotation())) * glm::vec3(world - t.position());
    const Vector2 half = HalfExtents(*this);
    const float depth = orthographic_ ? 1.0f : SafeDepth(local.z);
    // At 60 degrees and depth 10 the half height is about 5.77, so a local y of 5.77 gives 1, the
    // top edge. The returned z is the true local depth, not the adjusted one. In perspective a
    // point behind the camera comes out mirrored, so callers need to check for a negative z.
    return {0.5f + local.x / (depth * half.x) * 0.5f, 0.5f + local.y / (depth * half.y) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const
{
    const Transform& t = transform();
    const Vector2 half = HalfExtents(*this);
    // In perspective the offset grows with v.z, so a z of 0 gives the camera's own position
    // whatever x and y are.
    const float depth = orthographic_ ? 1.0f : v.z;
    const Vector3 local((v.x * 2 - 1) * half.x * depth, (v.y * 2 - 1) * half.y * depth, v.z);
    return t.position() + Vector3(glm::quat(t.rotation()) * glm::vec3(local));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const
{
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const
{
    return ViewportToWorldPoint({s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z});
}

Ray Camera::ViewportPointToRay(const Vector3& v) const
{
    // The incoming z is ignored; the near plane distance takes its place. Orthographic rays all
    // run along the camera's forward, while perspective rays spread out from its position.
    const Vector3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane_});
    if (orthographic_) return Ray(onNear, transform().forward());
    return Ray(onNear, onNear - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const
{
    return ViewportPointToRay({s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), 0});
}

// Camera names this specialization as a friend, which lets the table below refer to private
// members.
template <> struct FieldAccess<Camera>
{
    static constexpr auto fieldOfView = &Camera::fieldOfView_;
    static constexpr auto nearClipPlane = &Camera::nearClipPlane_;
    static constexpr auto farClipPlane = &Camera::farClipPlane_;
    static constexpr auto orthographic = &Camera::orthographic_;
    static constexpr auto orthographicSize = &Camera::orthographicSize_;
    static constexpr auto depth = &Camera::depth_;
    static constexpr auto targetTexture = &Camera::targetTexture_;
};

ZK_REFLECT(Camera, Behaviour)
    .field("fieldOfView", FieldAccess<Camera>::fieldOfView)
    .field("nearClipPlane", FieldAccess<Camera>::nearClipPlane)
    .field("farClipPlane", FieldAccess<Camera>::farClipPlane)
    .field("orthographic", FieldAccess<Camera>::orthographic)
    .field("orthographicSize", FieldAccess<Camera>::orthographicSize)
    .field("depth", FieldAccess<Camera>::depth)
    .field("targetTexture", FieldAccess<Camera>::targetTexture);

} // namespace engine
