/*
 * Turns the JSON of an animator controller into an AnimatorController handed out as const, and
 * answers later lookups on it: states and parameters by name hash, bone paths, and root motion
 * between two clip times. Parse works in dependency order, parameters first and each layer's
 * states before its transitions, because a transition stores indices of both. Values are read
 * through Reader, which logs a wrong type with its place in the data and supplies a fallback, so
 * one bad entry is dropped or defaulted while the rest still loads. Only a root that is not an
 * object, or a missing or empty layer list, makes Parse return null.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

using json = nlohmann::json;

// Indexed by the value of HumanBodyBones, so the order must follow the enum exactly. Parse turns a
// name's position here into a slot of bones_, and BoneName goes the other way. The array is sized
// by LastBone: a bone added to the enum without a name here would leave a null entry that the
// search in Parse would then compare against.
constexpr std::array<const char*, static_cast<size_t>(HumanBodyBones::LastBone)> kBoneNames = {
    "Hips",          "Spine",         "Chest",        "UpperChest",   "Neck",          "Head",
    "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm", "LeftHand",     "RightShoulder", "RightUpperArm",
    "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",      "LeftToes",
    "RightUpperLeg", "RightLowerLeg", "RightFoot",    "RightToes",
};

// Reports problems as "SOURCE: PLACE: what" and reads typed values with defaults.
class Reader
{
public:
    // Keeps a reference, not a copy, so the text must outlive the reader.
    explicit Reader(const std::string& source) : source_(source) {}

    void Error(const std::string& place, std::string_view what) const
    {
        Log::Errorf("{}: {}: {}", source_, place, what);
    }

    // A missing key is normal and silently gives the fallback; a key with the wrong type, null
    // included, is logged and gives the fallback too. Integers are accepted as numbers.
    float Number(const json& object, const char* key, float fallback, const std::string& place) const
    {
        const auto it = object.find(key);
        if (it == object.end()) return fallback;
        if (!it->is_number())
        {
            Error(place + "." + key, std::string("expected a number, got ") + it->type_name());
            return fallback;
        }
        return it->get<float>();
    }
    bool Flag(const json& object, const char* key, bool fallback, const std::string& place) const
    {
        const auto it = object.find(key);
        if (it == object.end()) return fallback;
        if (!it->is_boolean())
        {
            Error(place + "." + key, std::string("expected a boolean, got ") + it->type_name());
            return fallback;
        }
        return it->get<bool>();
    }
    // Empty text stands for missing, wrong type and really empty alike. Callers that need a name
    // test for empty and log their own message, so a wrong type produces two errors.
    std::string Text(const json& object, const char* key, const std::string& place) const
    {
        const auto it = object.find(key);
        if (it == object.end()) return {};
        if (!it->is_string())
        {
            Error(place + "." + key, std::string("expected a text, got ") + it->type_name());
            return {};
        }
        return it->get<std::string>();
    }
    // The pointer leads into the caller's JSON and is valid only as long as that lives. Null means
    // missing or not a list; an empty list comes back as a non-null pointer.
    const json* List(const json& object, const char* key, const std::string& place) const
    {
        const auto it = object.find(key);
        if (it == object.end()) return nullptr;
        if (!it->is_array())
        {
            Error(place + "." + key, std::string("expected a list, got ") + it->type_name());
            return nullptr;
        }
        return &*it;
    }
    // With the key missing, out is not touched, so a caller may ignore the result and keep the
    // value it had.
    bool Vector(const json& object, const char* key, Vector3& out, const std::string& place) const
    {
        const auto it = object.find(key);
        if (it == object.end()) return false;
        CurveContext ctx(*this, place + "." + key);
        return FieldCodec<Vector3>::Read(out, *it, ctx);
    }
    // Reads {"x": CURVE, "y": CURVE, "z": CURVE}; a missing axis stays flat at 0.
    std::optional<std::array<AnimationCurve, 3>> Curves(const json& object, const char* key,
                                                        const std::string& place) const
    {
        // An absent key and an empty object differ: the first gives nullopt, the second three
        // default curves, which count as present and so take priority over a constant velocity in
        // RootMotion.
        const auto it = object.find(key);
        if (it == object.end()) return std::nullopt;
        if (!it->is_object())
        {
            Error(place + "." + key, std::string("expected curves per axis, got ") + it->type_name());
            return std::nullopt;
        }
        std::array<AnimationCurve, 3> curves;
        const char* axes[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i)
        {
            const auto axis = it->find(axes[i]);
            if (axis == it->end()) continue;
            CurveContext ctx(*this, place + "." + key + "." + axes[i]);
            // One unreadable axis discards the whole set, so a state does not move along only part
            // of its authored path.
            if (!FieldCodec<AnimationCurve>::Read(curves[static_cast<size_t>(i)], *axis, ctx)) return std::nullopt;
        }
        return curves;
    }

private:
    // Lets FieldCodec report through this reader with the place already attached. Used for plain
    // vectors as well as curves; neither refers to objects, so references resolve to null.
    class CurveContext final : public ReadContext
    {
    public:
        CurveContext(const Reader& reader, std::string place) : reader_(reader), place_(std::move(place)) {}
        void Error(std::string_view message) override { reader_.Error(place_, message); }
        Object* ResolveReference(const json&) override { return nullptr; }

    private:
        const Reader& reader_;
        std::string place_;
    };

    const std::string& source_;
};

// The match is exact and case-sensitive: "Float" is accepted, "float" is not. Missing text arrives
// here as empty and gives nullopt like an unknown word.
std::optional<AnimatorControllerParameterType> ParameterTypeOf(std::string_view text)
{
    if (text == "Float") return AnimatorControllerParameterType::Float;
    if (text == "Int") return AnimatorControllerParameterType::Int;
    if (text == "Bool") return AnimatorControllerParameterType::Bool;
    if (text == "Trigger") return AnimatorControllerParameterType::Trigger;
    return std::nullopt;
}

std::optional<AnimatorConditionMode> ConditionModeOf(std::string_view text)
{
    static constexpr std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual},
    };
    for (const auto& [name, mode] : kModes)
        if (text == name) return mode;
    return std::nullopt;
}

// Checked once at load, so a condition that gets into a transition has a mode that suits its
// parameter. Equality is limited to Int; a Float can only be compared with Greater or Less.
bool ModeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type)
{
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (mode)
    {
    case M::If:
    case M::IfNot:
        return type == T::Bool || type == T::Trigger;
    case M::Greater:
    case M::Less:
        return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual:
        return type == T::Int;
    }
    return false;
}

// Offset change of one curve between clip times t0 <= t1, counting whole loops.
float CurveDelta(const AnimationCurve& c, float t0, float t1, float length, bool loop)
{
    // Without looping, time outside the clip adds no movement. With length 2, going from 1.5 to
    // 2.5 yields c(2) - c(1.5), and a later step from 2.5 to 3 yields 0. A length of 0 also ends
    // here, which keeps it out of the divisions below.
    if (!loop || length <= 0)
        return c.Evaluate(std::clamp(t1, 0.0f, length)) - c.Evaluate(std::clamp(t0, 0.0f, length));
    // Splits each time into a loop number and a time within the clip. Floor, unlike truncation,
    // also works below zero: with length 2, time -0.5 is loop -1 at local time 1.5.
    const float loop0 = std::floor(t0 / length);
    const float loop1 = std::floor(t1 / length);
    const float local0 = t0 - loop0 * length;
    const float local1 = t1 - loop1 * length;
    if (loop0 == loop1) return c.Evaluate(local1) - c.Evaluate(local0);
    // A curve need not end where it began, so a plain difference of local values would lose the
    // distance gained per loop. The sum is the rest of the first loop, the whole loops between,
    // and the start of the last one. With length 2, from 1.5 to 4.5: loops 0 and 2, local times
    // 1.5 and 0.5, so (c(2) - c(1.5)) + 1 * perLoop + (c(0.5) - c(0)).
    const float perLoop = c.Evaluate(length) - c.Evaluate(0);
    return (c.Evaluate(length) - c.Evaluate(local0)) + (loop1 - loop0 - 1) * perLoop +
           (c.Evaluate(local1) - c.Evaluate(0));
}

// CurveDelta needs its times in ascending order. For backwards playback the times are swapped and
// the result negated, so playing a span forwards and then backwards cancels out.
Vector3 CurvesDelta(const std::array<AnimationCurve, 3>& curves, float t0, float t1, float length, bool loop)
{
    const bool backwards = t1 < t0;
    if (backwards) std::swap(t0, t1);
    Vector3 d(CurveDelta(curves[0], t0, t1, length, loop), CurveDelta(curves[1], t0, t1, length, loop),
              CurveDelta(curves[2], t0, t1, length, loop));
    return backwards ? Vector3(-d) : d;
}

} // namespace

// ---- Root motion ----------------------------------------------------------------------------------------------

bool RootMotion::any() const
{
    // A curve set counts as motion by being present, even if its curves are flat. Parse stores
    // this answer in movesRoot.
    return position || rotation || velocity != Vector3::zero() || angularVelocity != Vector3::zero();
}

// Position curves win over velocity when a state has both; the two are not added.
Vector3 RootMotion::PositionDelta(float t0, float t1, float length, bool loop) const
{
    if (position) return CurvesDelta(*position, t0, t1, length, loop);
    // Constant velocity needs no loop arithmetic, only the clamp for clips that do not loop. With
    // length 1 and velocity 2 on an axis, a step from 0.9 to 1.1 moves 0.4 when looping but 0.2
    // when not.
    if (!loop) t0 = std::clamp(t0, 0.0f, length), t1 = std::clamp(t1, 0.0f, length);
    return velocity * (t1 - t0);
}

// Follows the same rules as PositionDelta. The result is a change per axis, not a quaternion, so
// the caller has to convert it before combining it with a rotation.
Vector3 RootMotion::RotationDelta(float t0, float t1, float length, bool loop) const
{
    if (rotation) return CurvesDelta(*rotation, t0, t1, length, loop);
    if (!loop) t0 = std::clamp(t0, 0.0f, length), t1 = std::clamp(t1, 0.0f, length);
    return angularVelocity * (t1 - t0);
}

// ---- Lookups --------------------------------------------------------------------------------------------------

int AnimatorLayer::FindState(int hash) const
{
    // Parse enters each state under two hashes, its short name and "Layer.State", so either form
    // finds the same index. -1 means not found and must be checked before indexing states.
    const auto it = stateByHash_.find(hash);
    return it == stateByHash_.end() ? -1 : it->second;
}

// Returns an index into the parameter list, or -1 for an unknown hash.
int AnimatorController::FindParameter(int hash) const
{
    const auto it = parameterByHash_.find(hash);
    return it == parameterByHash_.end() ? -1 : it->second;
}

// Returns a reference, so the fallback has to be a static string rather than a temporary. The cast
// to an unsigned type makes a negative bone value huge, so this one range check rejects it as
// well.
const std::string& AnimatorController::BonePath(HumanBodyBones bone) const
{
    static const std::string kNone;
    const auto i = static_cast<size_t>(bone);
    return i < bones_.size() ? bones_[i] : kNone;
}

// Gives empty text, not null, for a value outside the table.
const char* AnimatorController::BoneName(HumanBodyBones bone)
{
    const auto i = static_cast<size_t>(bone);
    return i < kBoneNames.size() ? kBoneNames[i] : "";
}

// ---- Loading --------------------------------------------------------------------------------------------------

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view name)
{
    // Goes through the AnimationSystem of the current engine instead of parsing here, so it can be
    // called only where such an engine is running.
    return Engine::Current().Service<AnimationSystem>().Controller(name);
}

// Nothing in the result points back into data, which may be freed after the call.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const json& data, std::string source)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->source_ = std::move(source);
    // Must come after source_ is filled: the reader refers to that member, and the source argument
    // has been moved from by then.
    const Reader read(controller->source_);
    if (!data.is_object())
    {
        read.Error("root", std::string("expected an object, got ") + data.type_name());
        return nullptr;
    }

    // Parameters.
    if (const json* list = read.List(data, "parameters", "root"))
        for (size_t i = 0; i < list->size(); ++i)
        {
            const json& p = (*list)[i];
            const std::string place = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object())
            {
                read.Error(place, "expected an object");
                continue;
            }
            AnimatorParameter param;
            param.name = read.Text(p, "name", place);
            const auto type = ParameterTypeOf(read.Text(p, "type", place));
            // A nameless or untyped parameter is skipped, so a transition that tests it is dropped
            // later as well.
            if (param.name.empty() || !type)
            {
                read.Error(place, "needs a name and a type (Float, Int, Bool or Trigger)");
                continue;
            }
            param.type = *type;
            param.hash = Animator::StringToHash(param.name);
            // The first entry wins. The test is on the hash, so two different names with equal
            // hashes would also count as duplicates; they could not be told apart at lookup.
            if (controller->parameterByHash_.contains(param.hash))
            {
                read.Error(place, "duplicate parameter '" + param.name + "'");
                continue;
            }
            // The default is optional and strict about type: a Float takes 3 or 3.5, an Int takes
            // 3 but not 3.0, and Bool and Trigger take only true or false. A default that does not
            // fit is logged, but the parameter itself is kept.
            if (const auto d = p.find("default"); d != p.end())
            {
                const bool fits = param.type == AnimatorControllerParameterType::Float ? d->is_number()
                                  : param.type == AnimatorControllerParameterType::Int ? d->is_number_integer()
                                                                                       : d->is_boolean();
                if (!fits)
                    read.Error(place + ".default", "does not fit the parameter's type");
                else if (param.type == AnimatorControllerParameterType::Float)
                    param.defaultFloat = d->get<float>();
                else if (param.type == AnimatorControllerParameterType::Int)
                    param.defaultInt = d->get<int>();
                else
                    param.defaultBool = d->get<bool>();
            }
            // The size before push_back is the index the new parameter is about to get.
            controller->parameterByHash_[param.hash] = static_cast<int>(controller->parameters_.size());
            controller->parameters_.push_back(std::move(param));
        }

    // Bones.
    if (const auto bones = data.find("bones"); bones != data.end())
    {
        if (!bones->is_object())
            read.Error("bones", "expected an object of bone name to object path");
        else
            for (const auto& item : bones->items())
            {
                const std::string& bone = item.key();
                const auto& path = item.value();
                const auto it =
                    std::find_if(kBoneNames.begin(), kBoneNames.end(), [&](const char* n) { return bone == n; });
                if (it == kBoneNames.end() || !path.is_string())
                {
                    read.Error("bones." + bone, "unknown bone or path not a text");
                    continue;
                }
                // The position in kBoneNames is the bone's enum value. The path is only stored
                // here; whether such an object exists is not checked.
                controller->bones_[static_cast<size_t>(it - kBoneNames.begin())] = path.get<std::string>();
            }
    }

    // Layers: states first, then transitions (they name states).
    const json* layers = read.List(data, "layers", "root");
    // Unlike the problems above, this one is fatal: a controller without layers has no state to
    // play.
    if (!layers || layers->empty())
    {
        read.Error("layers", "a controller needs at least one layer");
        return nullptr;
    }
    for (size_t li = 0; li < layers->size(); ++li)
    {
        const json& l = (*layers)[li];
        const std::string lplace = "layers[" + std::to_string(li) + "]";
        AnimatorLayer layer;
        if (!l.is_object())
        {
            read.Error(lplace, "expected an object");
            controller->layers_.push_back(std::move(layer)); // keeps layer indices stable
            continue;
        }
        layer.name = read.Text(l, "name", lplace);
        // The name has to be settled before the states are read, because it becomes part of their
        // full path hash. An unnamed second layer is called "Layer 1".
        if (layer.name.empty()) layer.name = li == 0 ? "Base Layer" : "Layer " + std::to_string(li);

        // Runs parallel to layer.states: entry i is the JSON of state i. Rejected states enter
        // neither list, so the index in the data cannot be used to pair them in the transition
        // pass.
        std::vector<const json*> stateData;
        if (const json* states = read.List(l, "states", lplace))
            for (size_t si = 0; si < states->size(); ++si)
            {
                const json& s = (*states)[si];
                const std::string splace = lplace + ".states[" + std::to_string(si) + "]";
                AnimatorState state;
                state.name = s.is_object() ? read.Text(s, "name", splace) : "";
                if (state.name.empty())
                {
                    read.Error(splace, "a state needs a name");
                    continue;
                }
                state.nameHash = Animator::StringToHash(state.name);
                // The map also holds full paths, so a state whose short name equals the path of an
                // earlier state is refused too. The first one stays.
                if (layer.stateByHash_.contains(state.nameHash))
                {
                    read.Error(splace, "duplicate state '" + state.name + "'");
                    continue;
                }
                state.fullPathHash = Animator::StringToHash(layer.name + "." + state.name);
                state.tag = read.Text(s, "tag", splace);
                state.tagHash = Animator::StringToHash(state.tag);
                state.length = read.Number(s, "length", 1.0f, splace);
                // Later code divides by the length, so it has to be positive. The negated form
                // also catches NaN, which would pass a test for <= 0.
                if (!(state.length > 0))
                {
                    read.Error(splace + ".length", "must be above 0; 1 is used");
                    state.length = 1;
                }
                state.loop = read.Flag(s, "loop", false, splace);
                // Taken without a range check: zero and negative speeds are kept, and the root
                // motion deltas accept time running backwards.
                state.speed = read.Number(s, "speed", 1.0f, splace);

                if (const json* events = read.List(s, "events", splace))
                    for (size_t ei = 0; ei < events->size(); ++ei)
                    {
                        const json& e = (*events)[ei];
                        const std::string eplace = splace + ".events[" + std::to_string(ei) + "]";
                        AnimationEvent event;
                        event.function = e.is_object() ? read.Text(e, "function", eplace) : "";
                        if (event.function.empty())
                        {
                            read.Error(eplace, "an event needs a function name");
                            continue;
                        }
                        event.time = read.Number(e, "time", 0.0f, eplace);
                        // An event is moved to the nearest end of the clip rather than lost: in a
                        // clip of length 1, time 1.4 becomes 1.
                        if (event.time < 0 || event.time > state.length)
                        {
                            read.Error(eplace + ".time", "outside the clip; clamped");
                            event.time = std::clamp(event.time, 0.0f, state.length);
                        }
                        if (const auto arg = e.find("argument"); arg != e.end())
                        {
                            // The integer test has to come first, since is_number is true for
                            // integers as well. So 2 arrives as an int and 2.0 as a float. An
                            // argument of another kind is logged and the event is kept without it.
                            if (arg->is_number_integer())
                                event.argument = arg->get<int>();
                            else if (arg->is_number())
                                event.argument = arg->get<float>();
                            else if (arg->is_string())
                                event.argument = arg->get<std::string>();
                            else
                                read.Error(eplace + ".argument", "expected an int, a float or a text");
                        }
                        state.events.push_back(std::move(event));
                    }
                // The data may list events in whatever order. The stable sort puts them in time
                // order and keeps events at the same time in the order they were written.
                std::stable_sort(state.events.begin(), state.events.end(),
                                 [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

                if (const auto rm = s.find("rootMotion"); rm != s.end())
                {
                    const std::string rplace = splace + ".rootMotion";
                    if (!rm->is_object())
                        read.Error(rplace, "expected an object");
                    else
                    {
                        // The results are ignored on purpose: a missing velocity leaves the member
                        // as it was.
                        read.Vector(*rm, "velocity", state.rootMotion.velocity, rplace);
                        read.Vector(*rm, "angularVelocity", state.rootMotion.angularVelocity, rplace);
                        state.rootMotion.position = read.Curves(*rm, "position", rplace);
                        state.rootMotion.rotation = read.Curves(*rm, "rotation", rplace);
                    }
                }

                // Has to follow the reading of root motion, since it stores the answer of any() at
                // this moment.
                state.movesRoot = state.rootMotion.any();
                // Both keys get the index the state is about to have, so they must be entered
                // before the push_back.
                layer.stateByHash_[state.nameHash] = static_cast<int>(layer.states.size());
                layer.stateByHash_[state.fullPathHash] = static_cast<int>(layer.states.size());
                layer.states.push_back(std::move(state));
                stateData.push_back(&s);
            }

        // Looks up states and parameters by name, so it may run only once all states of this layer
        // are in. A bad part rejects the whole transition: leaving out just one faulty condition
        // would give a transition that starts under fewer tests than the data asks for.
        const auto readTransition = [&](const json& t, const std::string& place) -> std::optional<AnimatorTransition>
        {
            if (!t.is_object())
            {
                read.Error(place, "expected an object");
                return std::nullopt;
            }
            AnimatorTransition tr;
            const std::string to = read.Text(t, "to", place);
            // Accepts a short name or a full path, but searches this layer only, so a transition
            // cannot lead into another layer.
            tr.destination = layer.FindState(Animator::StringToHash(to));
            if (tr.destination < 0)
            {
                read.Error(place + ".to", "no state '" + to + "' in the layer");
                return std::nullopt;
            }
            if (const json* conditions = read.List(t, "conditions", place))
                for (size_t ci = 0; ci < conditions->size(); ++ci)
                {
                    const json& c = (*conditions)[ci];
                    const std::string cplace = place + ".conditions[" + std::to_string(ci) + "]";
                    if (!c.is_object())
                    {
                        read.Error(cplace, "expected an object");
                        return std::nullopt;
                    }
                    const std::string param = read.Text(c, "parameter", cplace);
                    const int index = controller->FindParameter(Animator::StringToHash(param));
                    const auto mode = ConditionModeOf(read.Text(c, "mode", cplace));
                    if (index < 0 || !mode)
                    {
                        read.Error(cplace, "unknown parameter '" + param + "' or mode");
                        return std::nullopt;
                    }
                    if (!ModeFits(*mode, controller->parameters_[static_cast<size_t>(index)].type))
                    {
                        read.Error(cplace, "mode does not fit the type of parameter '" + param + "'");
                        return std::nullopt;
                    }
                    // The parameter is kept as an index, so testing a condition needs no name
                    // lookup. The threshold is read for every mode and defaults to 0.
                    tr.conditions.push_back({index, *mode, read.Number(c, "threshold", 0.0f, cplace)});
                }
            tr.hasExitTime = read.Flag(t, "hasExitTime", false, place);
            tr.exitTime = read.Number(t, "exitTime", 1.0f, place);
            // A negative duration becomes 0; a missing one means 0.25.
            tr.duration = std::max(0.0f, read.Number(t, "duration", 0.25f, place));
            tr.fixedDuration = read.Flag(t, "fixedDuration", true, place);
            tr.offset = read.Number(t, "offset", 0.0f, place);
            tr.canTransitionToSelf = read.Flag(t, "canTransitionToSelf", false, place);
            // With neither, nothing would hold the transition back. An exitTime value alone is not
            // enough; hasExitTime must be true.
            if (!tr.hasExitTime && tr.conditions.empty())
            {
                read.Error(place, "a transition needs an exit time or a condition");
                return std::nullopt;
            }
            return tr;
        };

        // A second pass, so that a state can name one listed after it. Accepted transitions keep
        // the order of the data.
        for (size_t si = 0; si < layer.states.size(); ++si)
            if (const json* list = read.List(*stateData[si], "transitions", lplace + "." + layer.states[si].name))
                for (size_t ti = 0; ti < list->size(); ++ti)
                    if (auto tr = readTransition((*list)[ti], lplace + "." + layer.states[si].name + ".transitions[" +
                                                                  std::to_string(ti) + "]"))
                        layer.states[si].transitions.push_back(std::move(*tr));
        if (const json* list = read.List(l, "anyStateTransitions", lplace))
            for (size_t ti = 0; ti < list->size(); ++ti)
                if (auto tr = readTransition((*list)[ti], lplace + ".anyStateTransitions[" + std::to_string(ti) + "]"))
                    layer.anyStateTransitions.push_back(std::move(*tr));

        // A layer may have no states at all; its defaultState is then left alone, since there is
        // no index it could name.
        if (!layer.states.empty())
        {
            const std::string def = read.Text(l, "defaultState", lplace);
            // Without a name the first state is the default. An unknown name gives -1, which is
            // replaced below so that a layer with states has a default that is a usable index.
            layer.defaultState = def.empty() ? 0 : layer.FindState(Animator::StringToHash(def));
            if (layer.defaultState < 0)
            {
                read.Error(lplace + ".defaultState", "no state '" + def + "'; the first state is used");
                layer.defaultState = 0;
            }
        }
        controller->layers_.push_back(std::move(layer));
    }
    return controller;
}

} // namespace engine
