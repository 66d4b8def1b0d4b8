#pragma once
// Engine math types over glm: degrees, Y up, +Z forward, +X right, left-handed; Euler order Z, X, Y.
// Vector and quaternion types derive from glm's and convert both ways, so glm operators (+, -, *, q * v) apply;
// == stays glm's exact comparison. Near-zero rules: normalising a vector of length <= 0.00001 gives zero, the
// angle with a zero vector is 0, a look rotation along a zero direction is the identity.

#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// ---- Scalars -------------------------------------------------------------------------------------------------

struct Mathf
{
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min(); // smallest positive float
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;

    // lo > hi is allowed: v < lo gives lo, else v > hi gives hi, else v.
    static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
    static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
    static constexpr float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    // current moved towards target by at most maxDelta (a negative maxDelta moves away).
    static float MoveTowards(float current, float target, float maxDelta);
    // Interpolates angles in degrees along the shorter way round; t clamped.
    static float LerpAngle(float a, float b, float t);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Shortest signed difference target - current in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
    // t wrapped into [0, length).
    static float Repeat(float t, float length);
    // t bounced back and forth between 0 and length.
    static float PingPong(float t, float length);
    // Critically damped spring towards target; velocity is kept by the caller between calls.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    // |a - b| within a relative tolerance of 1e-6 (absolute 8 * Epsilon near zero).
    static bool Approximately(float a, float b);

    // Half to even: Round(2.5) == 2, Round(3.5) == 4, Round(-0.5) == -0.
    static float Round(float v);
    static int RoundToInt(float v) { return SaturatingToInt(Round(v)); }
    static int FloorToInt(float v) { return SaturatingToInt(std::floor(v)); }
    static int CeilToInt(float v) { return SaturatingToInt(std::ceil(v)); }
    // Truncates towards zero, saturating at the int range; NaN gives 0.
    static int SaturatingToInt(double v);

    static constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; } // 0 counts as positive
    static float Abs(float v) { return std::fabs(v); }
    static constexpr int Abs(int v) { return v < 0 ? -v : v; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Pow(float v, float p) { return std::pow(v, p); }
    static float Exp(float v) { return std::exp(v); }
    static float Log(float v) { return std::log(v); }
    static float Log10(float v) { return std::log10(v); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float v) { return std::asin(v); }
    static float Acos(float v) { return std::acos(v); }
    static float Atan(float v) { return std::atan(v); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
};

// ---- Vectors -------------------------------------------------------------------------------------------------

struct Vector2 : glm::vec2
{
    using glm::vec2::vec2;
    constexpr Vector2() : glm::vec2(0.0f) {}
    constexpr Vector2(const glm::vec2& v) : glm::vec2(v) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    // glm's own compound operators would read a same-type argument as a scalar; these take it as a vector.
    using glm::vec2::operator+=;
    using glm::vec2::operator-=;
    using glm::vec2::operator*=;
    using glm::vec2::operator/=;
    Vector2& operator+=(const Vector2& v)
    {
        glm::vec2::operator+=(glm::vec2(v));
        return *this;
    }
    Vector2& operator-=(const Vector2& v)
    {
        glm::vec2::operator-=(glm::vec2(v));
        return *this;
    }
    Vector2& operator*=(const Vector2& v)
    {
        glm::vec2::operator*=(glm::vec2(v));
        return *this;
    }
    Vector2& operator/=(const Vector2& v)
    {
        glm::vec2::operator/=(glm::vec2(v));
        return *this;
    }

    float magnitude() const;
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const; // zero when the length is <= 0.00001
    void Normalize() { *this = normalized(); }

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return Vector2(a - b).magnitude(); }
    static float Angle(const Vector2& from, const Vector2& to);       // degrees in [0, 180]; 0 for a zero vector
    static float SignedAngle(const Vector2& from, const Vector2& to); // counter-clockwise positive
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(const Vector2& a, const Vector2& b) { return glm::min(glm::vec2(a), glm::vec2(b)); }
    static Vector2 Max(const Vector2& a, const Vector2& b) { return glm::max(glm::vec2(a), glm::vec2(b)); }
    static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; } // rotated 90 degrees counter-clockwise
};

struct Vector3 : glm::vec3
{
    using glm::vec3::vec3;
    constexpr Vector3() : glm::vec3(0.0f) {}
    constexpr Vector3(const glm::vec3& v) : glm::vec3(v) {}
    explicit constexpr Vector3(const glm::vec2& v) : glm::vec3(v.x, v.y, 0.0f) {} // z = 0

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    // glm's own compound operators would read a same-type argument as a scalar; these take it as a vector.
    using glm::vec3::operator+=;
    using glm::vec3::operator-=;
    using glm::vec3::operator*=;
    using glm::vec3::operator/=;
    Vector3& operator+=(const Vector3& v)
    {
        glm::vec3::operator+=(glm::vec3(v));
        return *this;
    }
    Vector3& operator-=(const Vector3& v)
    {
        glm::vec3::operator-=(glm::vec3(v));
        return *this;
    }
    Vector3& operator*=(const Vector3& v)
    {
        glm::vec3::operator*=(glm::vec3(v));
        return *this;
    }
    Vector3& operator/=(const Vector3& v)
    {
        glm::vec3::operator/=(glm::vec3(v));
        return *this;
    }

    float magnitude() const;
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const; // zero when the length is <= 0.00001
    void Normalize() { *this = normalized(); }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(glm::vec3(a), glm::vec3(b)); }
    static float Distance(const Vector3& a, const Vector3& b) { return Vector3(a - b).magnitude(); }
    static float Angle(const Vector3& from, const Vector3& to); // degrees in [0, 180]; 0 for a zero vector
    // Angle with the sign of the rotation about axis that turns from towards to (as AngleAxis: a positive angle
    // about up turns forward to right).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static Vector3 Project(const Vector3& v, const Vector3& onNormal); // zero for a zero normal
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(const Vector3& a, const Vector3& b) { return glm::min(glm::vec3(a), glm::vec3(b)); }
    static Vector3 Max(const Vector3& a, const Vector3& b) { return glm::max(glm::vec3(a), glm::vec3(b)); }
    // Mathf::SmoothDamp per component, with maxSpeed limiting the whole vector's speed.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

struct Vector4 : glm::vec4
{
    using glm::vec4::vec4;
    constexpr Vector4() : glm::vec4(0.0f) {}
    constexpr Vector4(const glm::vec4& v) : glm::vec4(v) {}

    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }

    // glm's own compound operators would read a same-type argument as a scalar; these take it as a vector.
    using glm::vec4::operator+=;
    using glm::vec4::operator-=;
    using glm::vec4::operator*=;
    using glm::vec4::operator/=;
    Vector4& operator+=(const Vector4& v)
    {
        glm::vec4::operator+=(glm::vec4(v));
        return *this;
    }
    Vector4& operator-=(const Vector4& v)
    {
        glm::vec4::operator-=(glm::vec4(v));
        return *this;
    }
    Vector4& operator*=(const Vector4& v)
    {
        glm::vec4::operator*=(glm::vec4(v));
        return *this;
    }
    Vector4& operator/=(const Vector4& v)
    {
        glm::vec4::operator/=(glm::vec4(v));
        return *this;
    }

    float magnitude() const;
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    Vector4 normalized() const; // zero when the length is <= 0.00001
    void Normalize() { *this = normalized(); }

    static float Dot(const Vector4& a, const Vector4& b) { return glm::dot(glm::vec4(a), glm::vec4(b)); }
    static float Distance(const Vector4& a, const Vector4& b) { return Vector4(a - b).magnitude(); }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    static Vector4 Scale(const Vector4& a, const Vector4& b) { return glm::vec4(a) * glm::vec4(b); }
    static Vector4 Min(const Vector4& a, const Vector4& b) { return glm::min(glm::vec4(a), glm::vec4(b)); }
    static Vector4 Max(const Vector4& a, const Vector4& b) { return glm::max(glm::vec4(a), glm::vec4(b)); }
};

// ---- Rotations -----------------------------------------------------------------------------------------------

struct Quaternion : glm::quat
{
    using glm::quat::quat;
    constexpr Quaternion() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f) {}
    constexpr Quaternion(const glm::quat& q) : glm::quat(q) {}
    // glm reads a vec3 as radians in its own order; use Euler() for engine angles.
    Quaternion(const glm::vec3&) = delete;

    static constexpr Quaternion identity() { return {}; }
    using glm::quat::operator*=;
    Quaternion& operator*=(const Quaternion& q) // glm's template would read q as a scalar
    {
        glm::quat::operator*=(glm::quat(q));
        return *this;
    }

    // Degrees, applied Z first, then X, then Y (q = qY * qX * qZ).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles of this rotation, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    static Quaternion AngleAxis(float degrees, const Vector3& axis); // identity for a zero axis
    // Rotation whose +Z is forward and +Y lies in the plane of forward and up. Zero forward gives the identity;
    // forward parallel to up uses world forward as up (world right when forward is along world forward).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Rotation taking the direction of from onto the direction of to; identity when either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t); // t clamped, shorter arc
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t); // normalised, t clamped, shorter arc
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // from turned towards to by at most maxDegrees; never overshoots.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    static float Angle(const Quaternion& a, const Quaternion& b); // degrees in [0, 180]
    static float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(glm::quat(a), glm::quat(b)); }
    static Quaternion Inverse(const Quaternion& q) { return glm::inverse(glm::quat(q)); }
    static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }
};

// ---- Colours -------------------------------------------------------------------------------------------------

struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; } // a warm yellow, not pure (1, 1, 0)
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color gray() { return grey(); }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    static Color Lerp(const Color& a, const Color& b, float t); // t clamped
    static Color LerpUnclamped(const Color& a, const Color& b, float t);

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    constexpr bool operator==(const Color&) const = default;
};

constexpr Color operator*(float s, const Color& c)
{
    return c * s;
}

// 8-bit RGBA; converts to and from Color (components clamped to [0, 1] and rounded).
struct Color32
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_)
    {
    }
    Color32(const Color& c);
    operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    constexpr bool operator==(const Color32&) const = default;
};

struct ColorUtility
{
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either case) or one of the names red, green, blue,
    // white, black, yellow, cyan, magenta, grey, gray, clear (any case; the Color statics). On failure returns
    // false and sets color to clear.
    static bool TryParseHtmlString(std::string_view text, Color& color);
    static std::string ToHtmlStringRGB(const Color& color);  // "RRGGBB", upper case, no '#'
    static std::string ToHtmlStringRGBA(const Color& color); // "RRGGBBAA"
};

// ---- Rectangles ----------------------------------------------------------------------------------------------

struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y)
    {
    }
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax)
    {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return width < 0 ? x + width : x; }
    constexpr float xMax() const { return width < 0 ? x : x + width; }
    constexpr float yMin() const { return height < 0 ? y + height : y; }
    constexpr float yMax() const { return height < 0 ? y : y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }

    // Inside when min <= p < max on both axes (z ignored).
    constexpr bool Contains(const Vector2& p) const
    {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    constexpr bool Contains(const Vector3& p) const { return Contains(Vector2(p.x, p.y)); }
    // The open interiors intersect.
    constexpr bool Overlaps(const Rect& o) const
    {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

// ---- Curves --------------------------------------------------------------------------------------------------

struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope arriving at the key; infinite makes the segment before it a step
    float outTangent = 0.0f; // slope leaving the key; infinite makes the segment after it a step
};

// Keys sorted by time, cubic Hermite between neighbours, the end values held outside the key range.
class AnimationCurve
{
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd); // flat ends
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const; // 0 without keys
    // Inserts keeping time order; returns its index, or -1 (and no change) when a key already has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void RemoveKey(int index); // out of range: logged, no change
    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;
};

} // namespace engine
