/*
 * Implements the engine's scalar, vector, rotation, colour and curve maths on top of glm. Angles
 * are in degrees at the interface and become radians only around the trigonometric calls.
 * Degenerate input such as a zero-length vector mostly gets a fixed fallback (zero, identity or
 * the unchanged value) instead of a division by zero. Clamped interpolations limit t to 0..1 and
 * hand over to their unclamped partners. AnimationCurve keeps its keys sorted by time, which its
 * binary searches depend on.
 */
#include "engine/core/Math.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>

namespace engine
{

namespace
{

constexpr float kNormalizeEpsilon = 0.00001f; // vectors this short normalise to zero
// Compared with the product of two vector lengths, below which an angle between them is reported
// as 0.
constexpr float kAngleDenominatorEpsilon = 1e-15f;

float DegreesAtan2(float y, float x)
{
    return std::atan2(y, x) * Mathf::Rad2Deg;
}

// Wraps degrees into [0, 360).
float WrapDegrees(float degrees)
{
    // Negative input wraps upward: -90 becomes 270.
    const float wrapped = Mathf::Repeat(degrees, 360.0f);
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

template <class V> V NormalizedOrZero(const V& v, float length)
{
    // Written as a negated comparison so that a NaN length also gives zero.
    if (!(length > kNormalizeEpsilon)) return V{};
    return v / length;
}

// Steps along the straight line without passing the target: from (0,0) to (3,4) with step 2, the
// distance is 5 and the result is (1.2, 1.6). A negative step moves away from the target.
template <class V> V MoveTowardsVector(const V& current, const V& target, float maxDistanceDelta)
{
    const V delta = target - current;
    const float sqrDistance = glm::dot(delta, delta);
    // Squaring would hide the sign of a negative step, so the sign is tested first. The zero test
    // also protects the division below.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

} // namespace

// ---- Mathf ---------------------------------------------------------------------------------------------------

float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    // A negative maxDelta never passes this test, so the value moves away from the target: 0
    // towards 10 by -2 gives -2.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::Repeat(float t, float length)
{
    // Taking the floor makes negative t wrap upward: Repeat(-1, 3) is -1 + 3 = 2. For a tiny
    // negative t the sum can round to length itself, which the next line turns into 0 to keep the
    // result below length.
    const float r = Clamp(t - std::floor(t / length) * length, 0.0f, length);
    return r >= length ? 0.0f : r;
}

float Mathf::PingPong(float t, float length)
{
    // Folds a cycle of twice the length into a triangle wave: for t = 4 and length 3 the remainder
    // is 4, and 3 - |4 - 3| gives 2.
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

float Mathf::DeltaAngle(float current, float target)
{
    // Gives the shortest signed turn, above -180 and up to 180: from 350 to 10 is 20, from 10 to
    // 350 is 340 - 360 = -20. Exactly half a turn stays positive.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t)
{
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta)
{
    const float delta = DeltaAngle(current, target);
    // Within reach the target comes back as given. Otherwise the step aims at the equivalent angle
    // nearest to current, so 350 towards 10 by 5 heads for 370 and returns 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Advances a critically damped spring by one step. The caller keeps currentVelocity between calls,
// since it carries the motion from step to step. From 0 to 10 at rest, with smoothTime 1,
// deltaTime 0.1 and an ample maxSpeed, x is 0.2, decay about 0.819, the output about 0.17 and the
// new velocity about 3.28.
float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    // A zero, negative or NaN time step changes neither position nor velocity.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees limits its speed. The target is moved closer to match,
    // so the real one is kept in originalTarget for the overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    // Must be computed before currentVelocity is overwritten, because both the new velocity and
    // the output use the old one through it.
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((originalTarget - current > 0.0f) == (output > originalTarget))
    {
        output = originalTarget; // never overshoot
        currentVelocity = 0.0f;
    }
    return output;
}

bool Mathf::Approximately(float a, float b)
{
    // The tolerance grows with the larger magnitude, and the Epsilon term sets a floor so that
    // values near zero can still match.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::Round(float v)
{
    const float away = std::round(v);
    // Exact halves go to the even neighbour: 2.5 becomes 2 * round(1.25) = 2, and 3.5 becomes 2 *
    // round(1.75) = 4. Other values round to the nearest integer.
    if (std::fabs(v - std::trunc(v)) != 0.5f) return away;
    return 2.0f * std::round(v * 0.5f);
}

int Mathf::SaturatingToInt(double v)
{
    // NaN fails both range tests and converting it to int is undefined, so it is handled first.
    // In-range values are cut towards zero: -2.7 gives -2.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// ---- Vector2 -------------------------------------------------------------------------------------------------

float Vector2::magnitude() const
{
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const
{
    return NormalizedOrZero(*this, magnitude());
}

float Vector2::Angle(const Vector2& from, const Vector2& to)
{
    return std::fabs(SignedAngle(from, to));
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to)
{
    if (std::sqrt(from.sqrMagnitude() * to.sqrMagnitude()) < kAngleDenominatorEpsilon) return 0.0f;
    // Positive means counter-clockwise with x right and y up: from (1,0) to (0,1) is atan2(1, 0),
    // or 90 degrees. Both arguments scale with the lengths, so no normalising is needed.
    return DegreesAtan2(from.x * to.y - from.y * to.x, Dot(from, to));
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta)
{
    return MoveTowardsVector<glm::vec2>(current, target, maxDistanceDelta);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength)
{
    // Comparing squares spares the square root for vectors already within the limit.
    if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}

// ---- Vector3 -------------------------------------------------------------------------------------------------

float Vector3::magnitude() const
{
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const
{
    return NormalizedOrZero(*this, magnitude());
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    if (std::sqrt(from.sqrMagnitude() * to.sqrMagnitude()) < kAngleDenominatorEpsilon) return 0.0f;
    // The cross product's length and the dot product give an angle from 0 to 180. This stays
    // accurate for nearly parallel vectors, where an arc cosine loses precision.
    return DegreesAtan2(Cross(from, to).magnitude(), Dot(from, to));
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis)
{
    // The axis only decides the sign; the size is the full angle between the vectors, not the
    // angle seen along the axis.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta)
{
    return MoveTowardsVector<glm::vec3>(current, target, maxDistanceDelta);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength)
{
    if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal)
{
    const float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < std::numeric_limits<float>::min()) return zero();
    // Dividing by the squared length lets onNormal have any usable length: (3,4,0) onto (2,0,0) is
    // 6 / 4 = 1.5 times it, or (3,0,0).
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal)
{
    // A zero planeNormal projects to zero, so v comes back unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal)
{
    // Needs a unit normal, as nothing here divides by its length. For (1,-1,0) and normal (0,1,0)
    // the dot product is -1 and the result is (1,1,0).
    return direction - normal * (2.0f * Dot(normal, direction));
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime)
{
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Follows the same steps as Mathf::SmoothDamp, but limits the length of the whole offset
    // rather than each axis, which keeps its direction.
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 shiftedTarget = current - change;
    const Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = shiftedTarget + (change + temp) * decay;
    // A positive product means the output lies beyond the target as seen from the starting point,
    // so it snaps to the target and stops.
    if (Dot(target - current, output - target) > 0.0f)
    {
        output = target; // never overshoot
        currentVelocity = zero();
    }
    return output;
}

// ---- Vector4 -------------------------------------------------------------------------------------------------

float Vector4::magnitude() const
{
    return std::sqrt(sqrMagnitude());
}

Vector4 Vector4::normalized() const
{
    return NormalizedOrZero(*this, magnitude());
}

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta)
{
    return MoveTowardsVector<glm::vec4>(current, target, maxDistanceDelta);
}

// ---- Quaternion ----------------------------------------------------------------------------------------------

Quaternion Quaternion::Euler(float x, float y, float z)
{
    // The rightmost factor acts first: Z, then X, then Y. eulerAngles takes rotations apart in
    // this same order, so the two must change together.
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const
{
    // The matrix formulas below hold only for a unit quaternion; doubles keep their rounding
    // small.
    const Quaternion q = normalized();
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    // Rotation matrix entries (row, column) of R = Ry * Rx * Rz.
    const double m12 = 2.0 * (qy * qz - qw * qx);       // -sin(x)
    const double m10 = 2.0 * (qx * qy + qw * qz);       // cos(x) sin(z)
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz); // cos(x) cos(z)
    // The root is never negative, so X is found between -90 and 90 before wrapping. Angles
    // therefore need not return as they were given: Euler(120, 0, 0) reads back as about (60, 180,
    // 180), the same rotation.
    const double cosX = std::hypot(m10, m11);
    const double ex = std::atan2(-m12, cosX); // well conditioned near the poles, unlike asin
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m01 = 2.0 * (qx * qy - qw * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    const double m21 = 2.0 * (qy * qz + qw * qx);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    // Straight up or down Y and Z turn about the same axis: all of it goes to Y.
    const double ey = cosX > 1e-6 ? std::atan2(m02, m22) : std::atan2(-m20, m00);
    // Z from the first row of Ry(y)^T * R = Rx * Rz, which is (cos z, -sin z, 0) whatever x is; taking it after y
    // absorbs y's rounding near the poles.
    const double cy = std::cos(ey);
    const double sy = std::sin(ey);
    const double ez = std::atan2(-(cy * m01 - sy * m21), cy * m00 - sy * m20);
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    // Wrapping moves negative angles up by a full turn, so -30 is returned as 330.
    return {WrapDegrees(static_cast<float>(ex * toDegrees)), WrapDegrees(static_cast<float>(ey * toDegrees)),
            WrapDegrees(static_cast<float>(ez * toDegrees))};
}

Quaternion Quaternion::normalized() const
{
    const float length = std::sqrt(Dot(*this, *this));
    // Too short or NaN leaves no direction to keep, so the result is no rotation.
    if (!(length > 1e-6f)) return identity();
    return glm::quat(w / length, x / length, y / length, z / length);
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis)
{
    const Vector3 unit = axis.normalized();
    // The axis may have any length, but one that normalises to zero defines no turn.
    if (unit == Vector3::zero()) return identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, glm::vec3(unit));
}

// Builds a rotation that takes the Z axis to forward and the Y axis as near to up as possible.
// Only the part of up perpendicular to forward matters.
Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up)
{
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    // Expects unit vectors, for which the squared cross product is the squared sine of the angle
    // between them.
    const auto parallel = [](const Vector3& a, const Vector3& b)
    { return Vector3::Cross(a, b).sqrMagnitude() < 1e-10f; };
    Vector3 u = up.normalized();
    // With up missing or along forward, the cross product for right would vanish. The forward axis
    // replaces it, or the right axis when the view direction already lies along forward.
    if (u == Vector3::zero() || parallel(u, f))
        u = parallel(f, Vector3::forward()) ? Vector3::right() : Vector3::forward();
    const Vector3 right = Vector3::Cross(u, f).normalized();
    const Vector3 newUp = Vector3::Cross(f, right);
    // The three vectors become the matrix columns, the images of X, Y and Z; their order here
    // decides which axis faces forward.
    return Quaternion(glm::quat_cast(glm::mat3(right, newUp, f))).normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to)
{
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite vectors make both 1 + d and the cross product vanish, so a half turn about some
    // perpendicular axis is used. If a lies along right, the first candidate is near zero and up
    // supplies another.
    if (d <= -1.0f + 1e-6f)
    {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 axis = Vector3::Cross(a, b);
    // Normalising (1 + cos, cross) gives the half-angle form without trigonometry: at 90 degrees
    // the scalar part is 1 and the axis has length 1, so w becomes 0.707, the cosine of 45.
    return Quaternion(glm::quat(1.0f + d, axis.x, axis.y, axis.z)).normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    float cosTheta = Dot(a, b);
    glm::quat target = b;
    // A quaternion and its negative are the same rotation; flipping one picks the shorter way
    // round.
    if (cosTheta < 0.0f)
    {
        target = -target;
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sinTheta approaches zero, so a normalised straight blend avoids
    // the division. It also keeps a cosine rounded above 1 away from acos.
    if (cosTheta > 0.9995f) return Quaternion(glm::quat(a) + (target - glm::quat(a)) * t).normalized();
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Quaternion(glm::quat(a) * wa + target * wb).normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    const glm::quat target = Dot(a, b) < 0.0f ? -glm::quat(b) : glm::quat(b);
    // Follows the same arc as SlerpUnclamped without trigonometry, but its turning speed is not
    // constant across t.
    return Quaternion(glm::quat(a) * (1.0f - t) + target * t).normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees)
{
    const float angle = Angle(from, to);
    // The zero test avoids dividing by zero below. A 90 degree gap with maxDegrees 30 blends by
    // 1/3, and a negative maxDegrees turns away from the target.
    if (angle == 0.0f || maxDegrees >= angle) return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b)
{
    const glm::quat delta = glm::inverse(glm::quat(a.normalized())) * glm::quat(b.normalized());
    const float sinHalf = glm::length(glm::vec3(delta.x, delta.y, delta.z));
    // The absolute value treats a quaternion and its negative alike, so the angle stays within 0
    // to 180. atan2 yields half the turn, hence the doubling.
    return 2.0f * DegreesAtan2(sinHalf, std::fabs(delta.w));
}

// ---- Color ---------------------------------------------------------------------------------------------------

Color Color::Lerp(const Color& a, const Color& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Color Color::LerpUnclamped(const Color& a, const Color& b, float t)
{
    // With t outside 0..1 the components can leave their usual range; nothing here clamps them.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace
{

std::uint8_t ToByte(float component)
{
    // Clamping first keeps the value within a byte; 0.5 becomes 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(component) * 255.0f));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The size test must come first, because std::equal reads as many characters from b as a has.
    // tolower needs an unsigned value, as a negative char is undefined there.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// Takes the digits without the leading #, as RGB, RGBA, RRGGBB or RRGGBBAA. The colour is written
// only once every digit has proved valid.
bool ParseHex(std::string_view hex, Color& color)
{
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
    std::array<int, 8> digits{};
    for (std::size_t i = 0; i < hex.size(); ++i)
    {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) return false;
    }
    const bool shortForm = hex.size() <= 4;
    const std::size_t channels = shortForm ? hex.size() : hex.size() / 2;
    // Alpha starts at 1, so forms without an alpha part are opaque.
    std::array<float, 4> rgba{0, 0, 0, 1};
    for (std::size_t c = 0; c < channels; ++c)
    {
        // A short digit stands for itself doubled: 8 gives 8 * 17 = 136, which is hex 88. The long
        // pair 80 gives 8 * 16 + 0 = 128.
        const int byte = shortForm ? digits[c] * 17 : digits[2 * c] * 16 + digits[2 * c + 1];
        rgba[c] = byte / 255.0f;
    }
    color = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

void AppendHexByte(std::string& out, std::uint8_t byte)
{
    constexpr char digits[] = "0123456789ABCDEF";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

} // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color)
{
    // The output is cleared before parsing, so a failed call leaves it clear. A caller that must
    // keep its old colour parses into a temporary, as FieldCodec<Color> does.
    color = Color::clear();
    if (!text.empty() && text.front() == '#') return ParseHex(text.substr(1), color);
    static constexpr std::pair<std::string_view, Color> names[] = {
        {"red", Color::red()},     {"green", Color::green()},     {"blue", Color::blue()},
        {"white", Color::white()}, {"black", Color::black()},     {"yellow", Color::yellow()},
        {"cyan", Color::cyan()},   {"magenta", Color::magenta()}, {"grey", Color::grey()},
        {"gray", Color::gray()},   {"clear", Color::clear()},
    };
    for (const auto& [name, value] : names)
    {
        if (EqualsIgnoreCase(text, name))
        {
            color = value;
            return true;
        }
    }
    return false;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color)
{
    // Returns bare digits: (1, 0.5, 0) gives FF8000. The caller must add a # before
    // TryParseHtmlString will read it as hex.
    const Color32 c(color);
    std::string out;
    AppendHexByte(out, c.r);
    AppendHexByte(out, c.g);
    AppendHexByte(out, c.b);
    return out;
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color)
{
    std::string out = ToHtmlStringRGB(color);
    AppendHexByte(out, Color32(color).a);
    return out;
}

// ---- AnimationCurve ------------------------------------------------------------------------------------------

namespace
{

void SortKeys(std::vector<Keyframe>& keys)
{
    // The stable sort keeps keys with equal times in the order given.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

} // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys))
{
    SortKeys(keys_);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // Giving both ends the line's own slope makes the cubic in Evaluate a straight line: 0 to 10
    // over 2 seconds has slope 5. Equal times get slope 0 instead of a division by zero.
    const float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    return AnimationCurve{{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // Flat tangents at both ends make the curve start and stop gently.
    return AnimationCurve{{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value)
{
    return AnimationCurve{{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}};
}

float AnimationCurve::Evaluate(float time) const
{
    if (keys_.empty()) return 0.0f;
    // Times outside the keys hold the end values, and NaN takes the first.
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key later than time. The checks above ensure there is one with a key before
    // it, and dt is positive even when some keys share a time.
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    const float dt = k1.time - k0.time;
    // An infinite tangent marks a step: the earlier value holds until the next key.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Cubic Hermite blend; tangents are per unit of time, so dt scales them to the 0..1 range of
    // s. For EaseInOut(0, 0, 2, 10) at time 0.5, s is 0.25, h01 is 0.15625 and the result is
    // 1.5625.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    // A NaN time has no place in the order and would break the binary searches.
    if (std::isnan(key.time))
    {
        Log::Error("AnimationCurve::AddKey: key time is NaN");
        return -1;
    }
    const auto at =
        std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    // An existing key at the same time is kept and the new one refused with -1; otherwise the
    // index of the inserted key is returned.
    if (at != keys_.end() && at->time == key.time) return -1;
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index)
{
    if (index < 0 || index >= length())
    {
        Log::Errorf("AnimationCurve::RemoveKey: index {} out of range ({} keys)", index, length());
        return;
    }
    // Later keys move down by one, so indices held by callers shift.
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys)
{
    keys_ = std::move(keys);
    // Restores the time order, so callers may pass keys in any order.
    SortKeys(keys_);
}

} // namespace engine
