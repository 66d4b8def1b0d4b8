/*
 * Runs a layered state machine: a shared, constant controller describes states, transitions and
 * parameters, while the animator holds the play heads and values. Advance moves each layer, fires
 * the events passed, starts a transition whose conditions hold and then handles the root motion of
 * layer 0. After a pass OfferQuiet may hand the play head to the system's entry, so code that
 * changes playback calls Settle first to take it back. Events call out in the middle of a pass and
 * may change states or the controller; counters detect this, and retired lists keep the old data
 * alive meanwhile.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace engine
{

namespace
{

// Loops whose events one advance may fire; a longer jump keeps only the last ones.
constexpr double kMaxLoopsPerAdvance = 1000;
// Slack in seconds for summed frame times: ten steps of 0.1 add up to slightly less than 1, yet
// must reach an event at 1 s.
constexpr double kTimeEpsilon = 1e-5;

// Used for the message about a parameter of the wrong type.
const char* TypeName(AnimatorControllerParameterType type)
{
    switch (type)
    {
    case AnimatorControllerParameterType::Float:
        return "Float";
    case AnimatorControllerParameterType::Int:
        return "Int";
    case AnimatorControllerParameterType::Bool:
        return "Bool";
    case AnimatorControllerParameterType::Trigger:
        return "Trigger";
    }
    return "?";
}

// Whether the transition from `source` may start after an advance from clip time t0 to t1: its conditions hold
// on the parameter values and, with an exit time, the play head passed it.
template <class Values>
inline bool TransitionHolds(const AnimatorTransition& tr, const Values& values,
                            const std::vector<AnimatorParameter>& params, const AnimatorState& source, double t0,
                            double t1)
{
    // Every condition must hold; an empty list holds at once, leaving only the exit time to
    // decide.
    for (const AnimatorCondition& c : tr.conditions)
    {
        // Values and parameters share one order, so the condition's index reads both. It is not
        // checked here and must be in range.
        const auto& v = values[static_cast<size_t>(c.parameter)];
        const bool isFloat = params[static_cast<size_t>(c.parameter)].type == AnimatorControllerParameterType::Float;
        // Greater and Less compare as floats, so an Int parameter is converted first.
        const float number = isFloat ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode)
        {
        case AnimatorConditionMode::If:
            // Bool and Trigger parameters share the field b, so If and IfNot serve both.
            ok = v.b;
            break;
        case AnimatorConditionMode::IfNot:
            ok = !v.b;
            break;
        case AnimatorConditionMode::Greater:
            ok = number > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = number < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // The threshold is stored as a float and rounded to the nearest integer: 2.6 compares
            // as 3. Equals and NotEqual look at the integer value only.
            ok = v.i == static_cast<int>(std::lround(c.threshold));
            break;
        case AnimatorConditionMode::NotEqual:
            ok = v.i != static_cast<int>(std::lround(c.threshold));
            break;
        }
        if (!ok) return false;
    }
    if (!tr.hasExitTime) return true;
    // Clip times become counts of clip lengths: 3 s into a 2 s state is 1.5.
    const double n0 = t0 / source.length, n1 = t1 / source.length;
    // Without a loop this stays true once the head is past the exit time, so a condition that
    // comes true later can still start the transition.
    if (!source.loop) return n1 >= tr.exitTime;
    // Looping source: the exit point recurs every loop; it must be passed during this advance.
    if (n1 < tr.exitTime) return false;
    // The latest exit point at or before n1. With exit time 0.75 and an advance from 1.6 to 1.8 it
    // is 1.75, which was passed. From 1.8 to 2.0 it is still 1.75, now behind n0, so the next
    // chance is 2.75. Played backwards, a loop never passes it.
    const double point = tr.exitTime + std::floor(n1 - tr.exitTime);
    return n0 < point;
}

} // namespace

// Makes one smoothing step per call, keeping the velocity in the parameter between calls, so the
// value moves on only while the caller repeats the call.
void Animator::Damp(ParameterValue& v, float target, float dampTime, float deltaTime)
{
    if (dampTime > 0)
        v.f = Mathf::SmoothDamp(v.f, target, v.velocity, dampTime, Mathf::Infinity, deltaTime);
    else
    {
        v.f = target;
        // Without this a later damped call would start with the speed of an earlier one.
        v.velocity = 0;
    }
}

// ---- Hashes and state info -------------------------------------------------------------------------------------

int Animator::StringToHash(std::string_view name)
{
    // 32-bit FNV-1a: stable across runs and platforms.
    uint32_t h = 2166136261u;
    for (const char c : name)
    {
        // Through uint8_t, because a signed char above 127 would extend its sign and change the
        // hash.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

bool AnimatorStateInfo::IsName(std::string_view name) const
{
    // An info with both hashes zero describes no state and must not match a name that happens to
    // hash to 0.
    if (shortNameHash == 0 && fullPathHash == 0) return false;
    const int h = Animator::StringToHash(name);
    // Both the short name and the full path are accepted.
    return h == shortNameHash || h == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const
{
    // The same guard as in IsName keeps an empty info from matching a tag.
    return (shortNameHash != 0 || fullPathHash != 0) && Animator::StringToHash(tag) == tagHash;
}

// ---- Controller ------------------------------------------------------------------------------------------------

void Animator::Awake()
{
    // A controller set in code before Awake stands; the stored name is used only when there is
    // none.
    if (!controller_ && !controllerName_.empty()) SetController(controllerName_);
}

void Animator::OnEnable()
{
    Engine::Current().Service<AnimationSystem>().Add(*this);
}

void Animator::OnDisable()
{
    // Unlike OnEnable, this allows for having no engine or no animation system, in which case
    // there is no list to leave.
    if (Engine* e = Engine::TryCurrent())
        if (auto* system = e->FindService<AnimationSystem>()) system->Remove(*this);
}

void Animator::OnDestroy()
{
    // The system must not keep a pointer to a destroyed animator. If OnDisable has run already,
    // Remove finds system_ cleared and returns.
    OnDisable();
}

void Animator::SetController(std::string_view name)
{
    controllerName_ = std::string(name);
    SetController(AnimatorController::Load(name));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    // Must come before the layers are cleared: Settle writes to the first layer, and a quiet entry
    // would otherwise go on with the old controller's play head.
    Settle();
    // FireEvents compares this count after each event, so it notices a new set even when the same
    // controller is set again.
    ++controllerSets_;
    if (callingEvents_ > 0)
    {
        // One of the old controller's events is running: its states and receivers outlive the call.
        retiredControllers_.push_back(std::move(controller_));
        // Moving the outer vector leaves its elements in place, so the receiver list that
        // CallEvent is iterating stays valid.
        retiredReceivers_.push_back(std::move(receivers_));
    }
    else
        ReleaseRetired();
    controller_ = std::move(controller);
    layers_.clear();
    values_.clear();
    receivers_.clear();
    receiversController_ = nullptr;
    deltaPosition_ = Vector3::zero();
    deltaRotation_ = Quaternion::identity();
    if (!controller_) return;
    // Values and layers are rebuilt in the controller's order; all lookups rely on an index
    // meaning the same on both sides.
    for (const AnimatorParameter& p : controller_->parameters())
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool, 0});
    for (const AnimatorLayer& l : controller_->layers())
    {
        LayerState state;
        state.current.state = l.defaultState;
        layers_.push_back(state);
    }
}

// ---- Parameters ------------------------------------------------------------------------------------------------

void Animator::ReportOnce(const std::string& key, const std::string& message) const
{
    // The keys are held per animator, so a wrong call made every frame logs one line. They are
    // kept when the controller changes.
    if (reported_.insert(key).second) Log::Errorf("Animator on '{}': {}", gameObject().name(), message);
}

const Animator::ParameterValue* Animator::Parameter(int id, std::string_view name, AnimatorControllerParameterType type,
                                                    const char* op) const
{
    // Calls by id pass an empty name, so the message shows the number instead.
    const auto label = [&] { return name.empty() ? fmt::format("id {}", id) : fmt::format("'{}'", name); };
    if (!controller_)
    {
        ReportOnce("controller", std::string(op) + " without a controller");
        return nullptr;
    }
    // Names were hashed by the caller, so lookups by name and by id take the same path.
    const int index = controller_->FindParameter(id);
    if (index < 0)
    {
        ReportOnce("param:" + std::to_string(id), std::string(op) + ": no parameter " + label());
        return nullptr;
    }
    const AnimatorParameter& p = controller_->parameters()[static_cast<size_t>(index)];
    if (p.type != type)
    {
        // The key holds the operation too: SetFloat and GetFloat on the same Int parameter are
        // reported once each.
        ReportOnce("type:" + std::to_string(id) + op,
                   fmt::format("{}: parameter {} is a {}", op, label(), TypeName(p.type)));
        return nullptr;
    }
    // The pointer is good until the next SetController, which rebuilds the values.
    return &values_[static_cast<size_t>(index)];
}

// The way in for the setters. Quiet playback was granted because no transition was ready on the
// old values, so it has to end before one changes. Getters use the const overload and leave it
// running.
Animator::ParameterValue* Animator::Parameter(int id, std::string_view name, AnimatorControllerParameterType type,
                                              const char* op)
{
    Settle(); // a changed value may ready a transition
    return const_cast<ParameterValue*>(std::as_const(*this).Parameter(id, name, type, op));
}

void Animator::SetFloat(std::string_view name, float value)
{
    // A direct set also drops the smoothing velocity, so it does not carry over into a later
    // damped set.
    if (auto* v = Parameter(StringToHash(name), name, AnimatorControllerParameterType::Float, "SetFloat"))
        v->f = value, v->velocity = 0;
}
void Animator::SetFloat(int id, float value)
{
    if (auto* v = Parameter(id, {}, AnimatorControllerParameterType::Float, "SetFloat")) v->f = value, v->velocity = 0;
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime)
{
    // The velocity must survive between damped calls, so it is left to Damp here.
    if (auto* v = Parameter(StringToHash(name), name, AnimatorControllerParameterType::Float, "SetFloat"))
        Damp(*v, value, dampTime, deltaTime);
}
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime)
{
    if (auto* v = Parameter(id, {}, AnimatorControllerParameterType::Float, "SetFloat"))
        Damp(*v, value, dampTime, deltaTime);
}
float Animator::GetFloat(std::string_view name) const
{
    const auto* v = Parameter(StringToHash(name), name, AnimatorControllerParameterType::Float, "GetFloat");
    // A missing or mistyped parameter has been reported by now and reads as zero.
    return v ? v->f : 0.0f;
}
float Animator::GetFloat(int id) const
{
    const auto* v = Parameter(id, {}, AnimatorControllerParameterType::Float, "GetFloat");
    return v ? v->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value)
{
    if (auto* v = Parameter(StringToHash(name), name, AnimatorControllerParameterType::Int, "SetInteger")) v->i = value;
}
void Animator::SetInteger(int id, int value)
{
    if (auto* v = Parameter(id, {}, AnimatorControllerParameterType::Int, "SetInteger")) v->i = value;
}
int Animator::GetInteger(std::string_view name) const
{
    const auto* v = Parameter(StringToHash(name), name, AnimatorControllerParameterType::Int, "GetInteger");
    return v ? v->i : 0;
}
int Animator::GetInteger(int id) const
{
    const auto* v = Parameter(id, {}, AnimatorControllerParameterType::Int, "GetInteger");
    return v ? v->i : 0;
}
void Animator::SetBool(std::string_view name, bool value)
{
    if (auto* v = Parameter(StringToHash(name), name, AnimatorControllerParameterType::Bool, "SetBool")) v->b = value;
}
void Animator::SetBool(int id, bool value)
{
    if (auto* v = Parameter(id, {}, AnimatorControllerParameterType::Bool, "SetBool")) v->b = value;
}
bool Animator::GetBool(std::string_view name) const
{
    const auto* v = Parameter(StringToHash(name), name, AnimatorControllerParameterType::Bool, "GetBool");
    return v && v->b;
}
bool Animator::GetBool(int id) const
{
    const auto* v = Parameter(id, {}, AnimatorControllerParameterType::Bool, "GetBool");
    return v && v->b;
}
// A trigger is a flag that stays set until StartTransition uses it up or ResetTrigger clears it;
// setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name)
{
    if (auto* v = Parameter(StringToHash(name), name, AnimatorControllerParameterType::Trigger, "SetTrigger"))
        v->b = true;
}
void Animator::SetTrigger(int id)
{
    if (auto* v = Parameter(id, {}, AnimatorControllerParameterType::Trigger, "SetTrigger")) v->b = true;
}
// Withdraws a trigger that no transition has used yet.
void Animator::ResetTrigger(std::string_view name)
{
    if (auto* v = Parameter(StringToHash(name), name, AnimatorControllerParameterType::Trigger, "ResetTrigger"))
        v->b = false;
}
void Animator::ResetTrigger(int id)
{
    if (auto* v = Parameter(id, {}, AnimatorControllerParameterType::Trigger, "ResetTrigger")) v->b = false;
}

// ---- States ----------------------------------------------------------------------------------------------------

const AnimatorLayer* Animator::Layer(int layer, const char* op) const
{
    if (!controller_)
    {
        // Shares its key with Parameter, so a missing controller is reported once for all calls
        // together.
        ReportOnce("controller", std::string(op) + " without a controller");
        return nullptr;
    }
    // A negative layer is an error here, not a request to search the layers.
    if (layer < 0 || layer >= layerCount())
    {
        ReportOnce("layer:" + std::to_string(layer), fmt::format("{}: no layer {}", op, layer));
        return nullptr;
    }
    return &controller_->layers()[static_cast<size_t>(layer)];
}

int Animator::ResolveState(const AnimatorLayer& layer, int hash, std::string_view name, const char* op) const
{
    const int state = layer.FindState(hash);
    // Logs on every failed call, unlike the reports that go through ReportOnce.
    if (state < 0)
        Log::Errorf("Animator on '{}': {}: no state {} in layer '{}'", gameObject().name(), op,
                    name.empty() ? fmt::format("id {}", hash) : fmt::format("'{}'", name), layer.name);
    return state;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime)
{
    if (const AnimatorLayer* l = Layer(layer, "Play"))
        if (const int s = ResolveState(*l, StringToHash(state), state, "Play"); s >= 0)
            PlayIndex(layer, s, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime)
{
    if (const AnimatorLayer* l = Layer(layer, "Play"))
        if (const int s = ResolveState(*l, stateHash, {}, "Play"); s >= 0) PlayIndex(layer, s, normalizedTime);
}

void Animator::PlayIndex(int layer, int state, float normalizedTime)
{
    // A later Settle would otherwise write the entry's old time over the new play head.
    Settle();
    LayerState& l = layers_[static_cast<size_t>(layer)];
    const float length = controller_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].length;
    // Normalized 1.5 in a 2 s state starts at 3 s, and negative values start at 0. The last value
    // marks the head as fresh, so an event right at the start still fires. The noted quiet span of
    // the old state goes with it.
    l.current = {state, std::max(0.0f, normalizedTime) * static_cast<double>(length), true};
    l.next = {};
    l.inTransition = false;
    // Tells a running FireEvents that the layer's state was changed beneath it.
    ++l.generation;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset)
{
    const AnimatorLayer* l = Layer(layer, "CrossFade");
    if (!l) return;
    const int s = ResolveState(*l, StringToHash(state), state, "CrossFade");
    if (s < 0) return;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    // During a transition the state fading in counts as the source, matching what CrossFadeIndex
    // blends on from.
    const Playback& from = ls.inTransition ? ls.next : ls.current;
    const float sourceLength = from.state >= 0 ? l->states[static_cast<size_t>(from.state)].length : 0.0f;
    // The duration is in source lengths, the offset in destination lengths: 0.25 from a 2 s state
    // fades for 0.5 s, and an offset of 0.5 into a 3 s state starts at 1.5 s.
    CrossFadeIndex(layer, s, normalizedDuration * sourceLength,
                   normalizedOffset * l->states[static_cast<size_t>(s)].length);
}

// Takes seconds as they are; no state length enters into it.
void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float offsetSeconds)
{
    if (const AnimatorLayer* l = Layer(layer, "CrossFadeInFixedTime"))
        if (const int s = ResolveState(*l, StringToHash(state), state, "CrossFadeInFixedTime"); s >= 0)
            CrossFadeIndex(layer, s, seconds, offsetSeconds);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float offsetSeconds)
{
    if (const AnimatorLayer* l = Layer(layer, "CrossFadeInFixedTime"))
        if (const int s = ResolveState(*l, stateHash, {}, "CrossFadeInFixedTime"); s >= 0)
            CrossFadeIndex(layer, s, seconds, offsetSeconds);
}

void Animator::CrossFadeIndex(int layer, int state, float seconds, float offsetSeconds)
{
    Settle();
    LayerState& l = layers_[static_cast<size_t>(layer)];
    // Asking again for the state already fading in changes nothing, so a call repeated every frame
    // does not restart the fade.
    if (l.inTransition && l.next.state == state) return;
    // With nothing to fade from, or no positive duration (NaN included), the state starts at once.
    // A running transition therefore has a duration above zero, and AdvanceLayer divides by it.
    if (l.current.state < 0 || !(seconds > 0))
    {
        PlayIndex(layer, state, 0);
        // The offset is in seconds, so it is written directly rather than turned into the
        // normalized time PlayIndex takes.
        l.current.time = std::max(0.0f, offsetSeconds);
        return;
    }
    // A layer holds two play heads only, so the older source drops out at once.
    if (l.inTransition) l.current = l.next; // blend on from what was fading in
    l.next = {state, std::max(0.0f, offsetSeconds), true};
    l.inTransition = true;
    l.transitionTime = 0;
    l.transitionDuration = seconds;
    ++l.generation;
}

AnimatorStateInfo Animator::InfoOf(int layer, const Playback& p) const
{
    if (!controller_ || p.state < 0) return {};
    const AnimatorState& s = controller_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    // While the entry is quiet, the first layer's own time is out of date. The test goes by
    // address, so `p` must refer to the layer itself, not to a copy.
    const bool held = system_ && &p == &layers_[0].current && system_->animators_[entry_].quiet;
    // Read from the entry without settling, so polling the state does not end quiet playback.
    const double time = held ? system_->animators_[entry_].time : p.time;
    // The normalized time counts whole loops: 2.5 is halfway through the third.
    return {s.fullPathHash, s.nameHash, s.tagHash, static_cast<float>(time / s.length), s.length, s.speed, s.loop};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    if (!Layer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return InfoOf(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const
{
    if (!Layer(layer, "GetNextAnimatorStateInfo")) return {};
    const LayerState& l = layers_[static_cast<size_t>(layer)];
    // Outside a transition the second head is unused, so the result is an empty info.
    return l.inTransition ? InfoOf(layer, l.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const
{
    return Layer(layer, "IsInTransition") && layers_[static_cast<size_t>(layer)].inTransition;
}

// ---- Bones -----------------------------------------------------------------------------------------------------

Transform* Animator::GetBoneTransform(HumanBodyBones bone)
{
    if (!controller_) return nullptr;
    const std::string& path = controller_->BonePath(bone);
    // An unmapped bone gives null without a report; only a mapped path that cannot be found is
    // reported, once per bone.
    if (path.empty()) return nullptr;
    // Searched anew on each call, so a change in the hierarchy is picked up.
    Transform* found = transform().Find(path);
    if (!found)
        ReportOnce(std::string("bone:") + AnimatorController::BoneName(bone),
                   fmt::format("bone {} maps to '{}', which is not below this object",
                               AnimatorController::BoneName(bone), path));
    return found;
}

// ---- Advancing -------------------------------------------------------------------------------------------------

void Animator::SetSpeed(float speed)
{
    // The entry holds a copy of the speed; settling sends the next pass through Advance, which
    // reads the new one.
    Settle();
    speed_ = speed;
}

void Animator::SetUpdateMode(AnimatorUpdateMode mode)
{
    updateMode_ = mode;
    if (!system_) return;
    // Quiet playback may go on, since the mode only decides which pass and which delta the entry
    // gets. The count must follow the entry's mode, or a pass could be skipped with work left in
    // it.
    AnimationSystem::Entry& e = system_->animators_[entry_];
    system_->CountMode(e.mode, -1);
    system_->CountMode(mode, 1);
    e.mode = mode;
}

void Animator::Settle()
{
    // Safe to repeat: without a system or a quiet entry the layer's own time is already the
    // current one.
    if (!system_) return;
    AnimationSystem::Entry& e = system_->animators_[entry_];
    if (!e.quiet) return;
    // Only an animator with one layer goes quiet, so the first layer exists and is the one to
    // update.
    layers_[0].current.time = e.time;
    e.quiet = false;
}

// Called by the system right after Advance. Hands the play head to the entry if nothing but time
// can happen until the next event; each early return leaves the animator on the full path.
void Animator::OfferQuiet()
{
    AnimationSystem::Entry& e = system_->animators_[entry_];
    e.quiet = false;
    if (!controller_ || layers_.size() != 1 || rootDelta_.any) return; // root motion: deltas to reset next frame
    const LayerState& l = layers_[0];
    // A fresh head still owes the events at its very start, and a transition moves two heads while
    // the entry holds one.
    if (l.inTransition || l.current.state < 0 || l.current.fresh) return;
    const Playback& c = l.current;
    const AnimatorLayer& def = controller_->layers()[0];
    const AnimatorState& s = def.states[static_cast<size_t>(c.state)];
    if (s.movesRoot) return;
    // Without events the entry may run until something settles it.
    double until = std::numeric_limits<double>::infinity();
    if (!s.events.empty())
    {
        // The span noted by NoteQuietSpan must belong to this state and cover the head, or the
        // next event time is unknown.
        if (c.quietState != c.state || c.time < c.quietFrom) return;
        // FireEvents counts an event as passed this much early, so the entry has to stop short by
        // the same amount: for an event at 0.5 s, at 0.49999.
        until = c.quietUntil - kTimeEpsilon;
    }
    // Transitions that wait on parameters alone stay unready until a parameter changes (which settles). The
    // advance that just ended may have tested them on these values already.
    const auto& params = controller_->parameters();
    // Events run before the transitions are tested, and with a single layer nothing runs after, so
    // a failed test still holds here.
    const bool tested = transitionsTested_;
    // An exit time depends on the play head, which the entry does not test. Without one
    // TransitionHolds ignores the times, so zeros will do.
    for (const AnimatorTransition& tr : def.anyStateTransitions)
        if (tr.hasExitTime || (!tested && (tr.canTransitionToSelf || tr.destination != c.state) &&
                               TransitionHolds(tr, values_, params, s, 0, 0)))
            return;
    for (const AnimatorTransition& tr : s.transitions)
        if (tr.hasExitTime || (!tested && TransitionHolds(tr, values_, params, s, 0, 0))) return;
    // From here on the entry's time is the current one. Speeds are copied, so a change to them has
    // to settle first.
    e = {this, c.time, until, speed_, s.speed, updateMode_, true};
}

void Animator::Advance(float deltaSeconds)
{
    // The layers below read their own times, so the entry's must be written back first.
    Settle();
    // The deltas describe one advance. They are cleared before the early return, so a paused
    // animator reports no motion.
    deltaPosition_ = Vector3::zero();
    deltaRotation_ = Quaternion::identity();
    rootDelta_ = {};
    transitionsTested_ = false;
    const float dt = deltaSeconds * speed_;
    if (!controller_ || dt == 0) return;
    const auto& layers = controller_->layers();
    const auto& params = controller_->parameters();
    for (int layer = 0; layer < layerCount(); ++layer)
    {
        // A quiet frame of a settled layer: the play head moves forwards short of the next event, no root motion
        // to report, no transition ready. Anything else takes the full pass.
        LayerState& l = layers_[static_cast<size_t>(layer)];
        // Inside a transition, or on a fresh head, the full pass is always needed.
        if (!l.inTransition && l.current.state >= 0 && !l.current.fresh)
        {
            Playback& c = l.current;
            const AnimatorLayer& def = layers[static_cast<size_t>(layer)];
            const AnimatorState& s = def.states[static_cast<size_t>(c.state)];
            const double t0 = c.time, t1 = t0 + static_cast<double>(dt) * s.speed;
            // Moving backwards, standing, or coming within the slack of the next event is not
            // quiet.
            const bool quiet = t1 > t0 && !(layer == 0 && s.movesRoot) &&
                               (s.events.empty() ||
                                (c.quietState == c.state && t0 >= c.quietFrom && t1 < c.quietUntil - kTimeEpsilon));
            // Starting from a failed quiet test skips the transition tests, as AdvanceLayer makes
            // them anyway.
            bool ready = !quiet;
            for (const AnimatorTransition& tr : def.anyStateTransitions)
                ready = ready || ((tr.canTransitionToSelf || tr.destination != c.state) &&
                                  TransitionHolds(tr, values_, params, s, t0, t1));
            for (const AnimatorTransition& tr : s.transitions)
                ready = ready || TransitionHolds(tr, values_, params, s, t0, t1);
            if (!ready)
            {
                c.time = t1;
                continue;
            }
        }
        const Pass p = AdvanceLayer(layer, dt);
        // The layers may have been cleared and the controller replaced, so nothing more is read in
        // this pass.
        if (p == Pass::Stop) return;
        // The motion gathered so far came from playback that an event has just replaced.
        if (p == Pass::LayerChanged && layer == 0) rootDelta_ = {};
    }
    if (!rootDelta_.any) return;
    Transform& t = transform();
    // Root motion is in the object's own space; the rotation before this step turns it into world
    // space.
    deltaPosition_ = t.rotation() * rootDelta_.position;
    deltaRotation_ = Quaternion::Euler(rootDelta_.euler);
    if (applyRootMotion_)
    {
        // Multiplying the delta on the right turns about the object's own axes. Normalizing keeps
        // rounding errors from building up over many frames.
        t.SetPosition(t.position() + deltaPosition_);
        t.SetRotation(Quaternion(t.rotation() * deltaRotation_).normalized());
    }
}

// Advances one layer. Stop when an event disabled or destroyed the animator (the whole pass ends); an event that
// changed this layer's state ends only this layer's pass.
Animator::Pass Animator::AdvanceLayer(int layer, float dt)
{
    LayerState& l = layers_[static_cast<size_t>(layer)];
    if (l.current.state < 0) return Pass::Continue;
    // Only the first layer moves the object; the others still advance and fire events.
    RootDelta* motion = layer == 0 ? &rootDelta_ : nullptr;
    RootDelta incoming;
    double t0 = 0, t1 = 0;
    if (l.inTransition)
    {
        double s0 = 0, s1 = 0;
        // Both states advance and fire events during a fade, the outgoing one first. If one of its
        // events changes the layer, the incoming state is not advanced.
        if (const Pass p = AdvancePlayback(layer, l.current, dt, motion, s0, s1); p != Pass::Continue) return p;
        if (const Pass p = AdvancePlayback(layer, l.next, dt, motion ? &incoming : nullptr, t0, t1);
            p != Pass::Continue)
            return p;
        // The absolute value lets a fade finish under a negative speed too. State speeds do not
        // enter, only the animator's.
        l.transitionTime += std::fabs(dt);
        if (motion && (motion->any || incoming.any))
        {
            // 0.1 s into a 0.4 s fade gives a weight of 0.25 for the incoming motion. On the last
            // step the time may overshoot, hence the clamp.
            const float w = Mathf::Clamp01(l.transitionTime / l.transitionDuration);
            motion->position = Vector3::LerpUnclamped(motion->position, incoming.position, w);
            motion->euler = Vector3::LerpUnclamped(motion->euler, incoming.euler, w);
            motion->any = true;
        }
        if (l.transitionTime >= l.transitionDuration)
        {
            // The incoming head moves over with its time. t0 and t1 already describe its advance,
            // so its transitions can be tested in this same pass.
            l.current = l.next;
            l.next = {};
            l.inTransition = false;
            ++l.generation;
        }
    }
    else if (const Pass p = AdvancePlayback(layer, l.current, dt, motion, t0, t1); p != Pass::Continue)
        return p;

    // A running fade is not interrupted by the controller's transitions; only calls such as Play
    // or CrossFade can do that.
    if (l.inTransition) return Pass::Continue;
    const AnimatorLayer& def = controller_->layers()[static_cast<size_t>(layer)];
    const AnimatorState& state = def.states[static_cast<size_t>(l.current.state)];
    // Transitions from any state come before the state's own. Within each list the first match
    // wins, and at most one starts per pass.
    for (const AnimatorTransition& tr : def.anyStateTransitions)
        if ((tr.canTransitionToSelf || tr.destination != l.current.state) && Satisfied(tr, state, t0, t1))
        {
            StartTransition(layer, tr);
            return Pass::Continue;
        }
    for (const AnimatorTransition& tr : state.transitions)
        if (Satisfied(tr, state, t0, t1))
        {
            StartTransition(layer, tr);
            return Pass::Continue;
        }
    // Reached only when every transition failed, which saves OfferQuiet testing them again.
    if (layer == 0) transitionsTested_ = true;
    return Pass::Continue;
}

Animator::Pass Animator::AdvancePlayback(int layer, Playback& p, float dt, RootDelta* motion, double& t0, double& t1)
{
    const AnimatorState& s = controller_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    // The flag is used up before events run, so the start of the clip counts only once.
    const bool inclusive = p.fresh;
    p.fresh = false;
    t0 = p.time;
    t1 = t0 + static_cast<double>(dt) * s.speed;
    // Forwards there is no matching limit: the time of a held clip runs on past its length. A loop
    // may run below zero.
    if (!s.loop) t1 = std::max(0.0, t1); // a held clip stops at its start when played backwards
    // Stored before the events fire, so a receiver that asks for the state info sees the new time.
    p.time = t1;
    if (motion && s.movesRoot)
    {
        motion->position = s.rootMotion.PositionDelta(static_cast<float>(t0), static_cast<float>(t1), s.length, s.loop);
        motion->euler = s.rootMotion.RotationDelta(static_cast<float>(t0), static_cast<float>(t1), s.length, s.loop);
        motion->any = true;
    }
    return FireEvents(layer, p, s, t0, t1, inclusive);
}

// Fires each event whose time the play head passed in (t0, t1] ([t0, t1] on the first advance), loop by loop.
Animator::Pass Animator::FireEvents(int layer, Playback& p, const AnimatorState& state, double t0, double t1,
                                    bool inclusive)
{
    // Nothing can be passed without events, or when the head stood still after its first advance.
    if (state.events.empty() || (t1 == t0 && !inclusive)) return Pass::Continue;
    const bool forward = t1 >= t0;
    // A quiet frame: one comparison.
    if (forward && !inclusive && p.quietState == p.state && t0 >= p.quietFrom && t1 < p.quietUntil - kTimeEpsilon)
        return Pass::Continue;
    const unsigned generation = layers_[static_cast<size_t>(layer)].generation;
    const double length = state.length;
    // Loops are counted from time 0. In a 1 s loop from 0.9 to 2.1 they are 0 to 2, so an event at
    // 0.5 is tried at 0.5, 1.5 and 2.5, and fires once, at 1.5.
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    double firstLoop = state.loop ? std::floor(lo / length) : 0;
    // The slack lets an event at time 0 of the next loop count when the head stops a hair before
    // it.
    const double lastLoop = state.loop ? std::floor((hi + kTimeEpsilon) / length) : 0;
    if (lastLoop - firstLoop > kMaxLoopsPerAdvance) firstLoop = lastLoop - kMaxLoopsPerAdvance;
    // Forwards an event counts as passed a hair early, so frame times that add up to its time reach it; on the
    // first advance the start itself counts.
    const auto passes = [&](double at)
    {
        if (forward)
        {
            const double shifted = at - kTimeEpsilon;
            // An event at 0.5 s fires when the head reaches 0.499995. The next advance starts from
            // there, beyond the shifted 0.49999, so it does not fire twice.
            return (shifted > lo || (inclusive && at >= lo - kTimeEpsilon)) && shifted <= hi;
        }
        // Backwards the range takes in the end but not the start, which the advance that got there
        // has already covered.
        return at == t0 ? inclusive : at >= lo && at < hi;
    };
    Ref<Animator> self; // made at the first call: an event may destroy the animator
    const uint32_t controllerSet = controllerSets_;
    const auto fire = [&](const AnimationEvent& e)
    {
        if (!self) self.Reset(this);
        CallEvent(state, e);
        // The reference is tested first, because the other tests read members of the animator.
        if (!self || !isActiveAndEnabled() || controllerSets_ != controllerSet) return Pass::Stop;
        // The other layers can go on, but this layer's head now belongs to another state or time.
        return layers_[static_cast<size_t>(layer)].generation == generation ? Pass::Continue : Pass::LayerChanged;
    };
    if (forward)
    {
        for (double k = firstLoop; k <= lastLoop; ++k)
            for (const AnimationEvent& e : state.events)
                if (passes(k * length + e.time))
                    if (const Pass r = fire(e); r != Pass::Continue) return r;
        // Reached only if no event changed the layer, so `p` still plays this state. Backwards the
        // old span is kept: it stays true for a head inside it.
        NoteQuietSpan(p, state, hi);
    }
    else
    {
        // Loops and events both run in reverse, so they fire in the order the head meets them.
        for (double k = lastLoop; k >= firstLoop; --k)
            for (auto it = state.events.rbegin(); it != state.events.rend(); ++it)
                if (passes(k * length + it->time))
                    if (const Pass r = fire(*it); r != Pass::Continue) return r;
    }
    return Pass::Continue;
}

// Notes the first event time after `from` (forwards, as FireEvents counts it), so that the frames until then skip
// the event search.
void Animator::NoteQuietSpan(Playback& p, const AnimatorState& state, double from)
{
    // Marks the span as unknown, so a return below makes the next frame search.
    p.quietState = -1;
    const double length = state.length;
    if (state.loop && !(length > 0)) return;
    const double first = state.loop ? std::floor(from / length) : 0;
    double next = std::numeric_limits<double>::infinity();
    // For a loop, this round and the next are enough if the times lie within the clip. With a 2 s
    // clip, events at 0.5 and 1.5 and the head at 1.6, the next is 2.5.
    for (double k = first; k <= first + (state.loop ? 1 : 0); ++k)
        for (const AnimationEvent& e : state.events)
            if (const double at = k * length + e.time; at - kTimeEpsilon > from) next = std::min(next, at);
    if (state.loop && std::isinf(next)) return; // event times beyond the clip: search every frame
    // A held clip with no event left gets an infinite span.
    p.quietState = p.state;
    p.quietFrom = from;
    p.quietUntil = next;
}

// Collects every Behaviour on the object whose reflected type has the method, in component order,
// so one event can reach several.
std::vector<Animator::Receiver> Animator::ResolveReceivers(const std::string& function) const
{
    std::vector<Receiver> out;
    for (const auto& c : gameObject().components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
        {
            const TypeInfo* type = Registry::Of(*b);
            const MethodInfo* m = type ? type->FindMethod(function) : nullptr;
            // `self` is the pointer the reflected call takes; a component that yields none is left
            // out.
            if (void* self = m && m->self ? m->self(b) : nullptr) out.push_back({Ref<Behaviour>(b), m, self});
        }
    return out;
}

void Animator::CallEvent(const AnimatorState& state, const AnimationEvent& event)
{
    // Receivers are resolved once per event and object layout; a call that changes the components leaves the
    // cache to the next event (the list in use stays as it was).
    if (callingEvents_ == 0) ReleaseRetired();
    const SceneObject& object = gameObject();
    const uint32_t version = object.componentsVersion();
    // The cache is keyed by event address, which identifies an event only within one controller.
    // It is not cleared while an event runs, since an outer call may be iterating one of its
    // lists.
    if ((receiversController_ != controller_.get() || receiversVersion_ != version) && callingEvents_ == 0)
    {
        receivers_.clear();
        receiversController_ = controller_.get();
        receiversVersion_ = version;
    }
    std::vector<Receiver> uncached;
    std::span<const Receiver> receivers;
    if (receiversController_ == controller_.get() && receiversVersion_ == version)
    {
        // The list is sorted by address. std::less orders unrelated pointers consistently, which
        // the plain operator does not promise.
        auto it = std::lower_bound(receivers_.begin(), receivers_.end(), &event,
                                   [](const EventReceivers& r, const AnimationEvent* e)
                                   { return std::less<const AnimationEvent*>()(r.event, e); });
        if (it == receivers_.end() || it->event != &event)
            it = receivers_.insert(it, {&event, ResolveReceivers(event.function)});
        receivers = it->receivers; // moving the entries (a nested call adding one) keeps each list's storage
    }
    else
    {
        // A nested call with an outdated cache resolves into a local list that lives as long as
        // this call.
        uncached = ResolveReceivers(event.function);
        receivers = uncached;
    }
    const std::any* arg = event.argument.has_value() ? &event.argument : nullptr;
    bool received = false;
    // While this is above zero, SetController retires the old controller instead of dropping it,
    // and nested calls leave the cache standing.
    ++callingEvents_;
    for (const Receiver& r : receivers)
        // Components leave an object only with a new layout: until then every listed receiver is alive.
        if (object.componentsVersion() == version || r.behaviour.Get())
        {
            r.method->call(r.self, arg);
            received = true;
        }
    --callingEvents_;
    // The key is the function name, so one warning covers all states that name the same missing
    // method.
    if (!received && reported_.insert("event:" + event.function).second)
        Log::Warningf("Animator on '{}': event '{}' of state '{}' has no receiver", gameObject().name(), event.function,
                      state.name);
}

// Must run only while no event call is active; SetController and CallEvent both check the count
// first.
void Animator::ReleaseRetired()
{
    retiredReceivers_.clear();
    retiredControllers_.clear();
}

bool Animator::Satisfied(const AnimatorTransition& tr, const AnimatorState& source, double t0, double t1) const
{
    return TransitionHolds(tr, values_, controller_->parameters(), source, t0, t1);
}

void Animator::StartTransition(int layer, const AnimatorTransition& tr)
{
    // Uses up the triggers this transition asked for. Other triggers stay set, so they can start a
    // later transition.
    for (const AnimatorCondition& c : tr.conditions)
        if (controller_->parameters()[static_cast<size_t>(c.parameter)].type ==
            AnimatorControllerParameterType::Trigger)
            values_[static_cast<size_t>(c.parameter)].b = false;
    LayerState& l = layers_[static_cast<size_t>(layer)];
    const AnimatorLayer& def = controller_->layers()[static_cast<size_t>(layer)];
    const float sourceLength = def.states[static_cast<size_t>(l.current.state)].length;
    const float destinationLength = def.states[static_cast<size_t>(tr.destination)].length;
    // A relative duration is in source lengths: 0.25 of a 2 s state is 0.5 s. A result of zero
    // makes CrossFadeIndex switch at once.
    const float seconds = tr.fixedDuration ? tr.duration : tr.duration * sourceLength;
    CrossFadeIndex(layer, tr.destination, seconds, tr.offset * destinationLength);
}

// Passes pointers to private members to the reflection table below.
template <> struct FieldAccess<Animator>
{
    static constexpr auto controller = &Animator::controllerName_;
    static constexpr auto applyRootMotion = &Animator::applyRootMotion_;
    static constexpr auto speed = &Animator::speed_;
    static constexpr auto updateMode = &Animator::updateMode_;
};

// The controller is reflected by its name only; Awake loads it from that name.
ZK_REFLECT(Animator, Behaviour)
    .field("controller", FieldAccess<Animator>::controller)
    .field("applyRootMotion", FieldAccess<Animator>::applyRootMotion)
    .field("speed", FieldAccess<Animator>::speed)
    .field("updateMode", FieldAccess<Animator>::updateMode);

} // namespace engine
