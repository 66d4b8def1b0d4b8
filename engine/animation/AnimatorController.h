#pragma once
// Animator controllers as data: parameters, layers of states, transitions, clip events, root motion and the
// humanoid bone map. Read from data/animators/NAME.json and shared by every animator that names it.
//
//   {"parameters": [{"name": "IsGrounded", "type": "Bool", "default": true},     Float | Int | Bool | Trigger
//                   {"name": "InputVertical", "type": "Float"}],
//    "bones": {"LeftHand": "Hips/Spine/LeftArm/LeftHand"},                        path from the animator's object
//    "layers": [{"name": "Base Layer", "defaultState": "Idle",                   default: the first state
//                "states": [{"name": "Idle", "tag": "", "length": 1.0,         clip seconds, default 1
//                            "loop": true, "speed": 1.0,
//                            "events": [{"time": 0.2, "function": "OnStep", "argument": 1}],   int, float or text
//                            "rootMotion": {"velocity": [0, 0, 2], "angularVelocity": [0, 90, 0]},
//                            "transitions": [TRANSITION, ...]}],
//                "anyStateTransitions": [TRANSITION, ...]}]}
//   TRANSITION = {"to": "Jump", "conditions": [{"parameter": "IsGrounded", "mode": "IfNot"}],
//                 "hasExitTime": false, "exitTime": 0.9,                        normalized time of the source
//                 "duration": 0.25, "fixedDuration": true,                      seconds, else a fraction of the source
//                 "offset": 0, "canTransitionToSelf": false}                    any-state transitions only
//   Condition modes: If, IfNot (bool, trigger), Greater, Less (float, int), Equals, NotEqual (int).
//   Root motion per second ("velocity" metres, "angularVelocity" Euler degrees, local axes) or as curves of clip
//   time ("position": {"x": CURVE, "y": CURVE, "z": CURVE}, "rotation": {"y": CURVE}), CURVE as FieldCodec reads it.
//
// A bad element is one error line naming the file and its place, and is left out; the rest loads.

#include "engine/core/Math.h"

#include <any>
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine
{

enum class AnimatorControllerParameterType
{
    Float,
    Int,
    Bool,
    Trigger,
};

enum class AnimatorConditionMode
{
    If,
    IfNot,
    Greater,
    Less,
    Equals,
    NotEqual,
};

// Humanoid bones the data may map to objects.
enum class HumanBodyBones
{
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    LastBone,
};

struct AnimatorParameter
{
    std::string name;
    int hash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition
{
    int parameter = 0; // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition
{
    int destination = 0; // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0.25f;
    bool fixedDuration = true;
    float offset = 0; // normalized start time of the destination
    bool canTransitionToSelf = false;
};

struct AnimationEvent
{
    float time = 0; // clip seconds
    std::string function;
    std::any argument; // int, float, std::string or empty
};

struct RootMotion
{
    Vector3 velocity;        // local metres per clip second
    Vector3 angularVelocity; // local Euler degrees per clip second
    // Curves of clip time giving the local offset since the clip's start; used instead of the rates when set.
    std::optional<std::array<AnimationCurve, 3>> position;
    std::optional<std::array<AnimationCurve, 3>> rotation;

    bool any() const;
    // Local displacement and Euler rotation between clip times t0 and t1 (t1 >= t0 forwards), over loops.
    Vector3 PositionDelta(float t0, float t1, float length, bool loop) const;
    Vector3 RotationDelta(float t0, float t1, float length, bool loop) const;
};

struct AnimatorState
{
    std::string name;
    std::string tag;
    int nameHash = 0;     // hash of the short name
    int fullPathHash = 0; // hash of "Layer.State"
    int tagHash = 0;
    float length = 1;
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEvent> events; // sorted by time
    RootMotion rootMotion;
    bool movesRoot = false; // rootMotion.any(), kept when parsed
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer
{
    std::string name;
    int defaultState = -1;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;

    // Index of the state whose short name or "Layer.State" path has this hash; -1 when none.
    int FindState(int hash) const;

private:
    friend class AnimatorController;
    std::unordered_map<int, int> stateByHash_;
};

class AnimatorController
{
public:
    // The controller of data/animators/NAME.json, parsed once per engine; none (with an error) when missing or
    // unusable.
    static std::shared_ptr<const AnimatorController> Load(std::string_view name);
    // Parses controller data; `source` names it in messages. None (with an error) when it is not an object or has
    // no usable layer.
    static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& data, std::string source);

    const std::string& source() const { return source_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    // Index of the parameter with this name hash; -1 when none.
    int FindParameter(int hash) const;
    // Path of a bone's object from the animator's object; empty when unmapped.
    const std::string& BonePath(HumanBodyBones bone) const;

    static const char* BoneName(HumanBodyBones bone);

private:
    std::string source_;
    std::vector<AnimatorParameter> parameters_;
    std::unordered_map<int, int> parameterByHash_;
    std::vector<AnimatorLayer> layers_;
    std::array<std::string, static_cast<size_t>(HumanBodyBones::LastBone)> bones_;
};

} // namespace engine
