#pragma once
// A camera: projection settings and the conversions between world, viewport and screen points (+Z forward,
// left-handed; screen pixels from the bottom-left, z = depth along the camera's forward in world units).
// Headless: nothing is drawn; a target texture only sets the pixel size and is cleared on request.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Ray.h"

#include <vector>

namespace engine
{

class RenderTexture;
template <class T> struct FieldAccess;

class Camera final : public Behaviour
{
public:
    // The first active, enabled camera tagged "MainCamera" (lookup order), else none.
    static Camera* main();
    // Active, enabled cameras in lookup order.
    static std::vector<Camera*> allCameras();

    float fieldOfView() const { return fieldOfView_; } // vertical, degrees
    void SetFieldOfView(float degrees);                // clamped to 0.00001..179
    float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance);
    float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance);
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool on) { orthographic_ = on; }
    float orthographicSize() const { return orthographicSize_; } // half the view height, world units
    void SetOrthographicSize(float size);
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    RenderTexture* targetTexture() const { return targetTexture_.Get(); }
    void SetTargetTexture(RenderTexture* texture);

    // Size of what it renders to: the target texture, else the screen.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;  // screen.z = distance in front of the camera
    Vector3 WorldToViewportPoint(const Vector3& world) const; // (0, 0) bottom-left, (1, 1) top-right
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

private:
    friend struct FieldAccess<Camera>;
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float depth_ = 0.0f;
    Ref<RenderTexture> targetTexture_;
};

} // namespace engine
