#pragma once
// Plays a data-driven animator controller on its object: parameters, state machine per layer, cross-fades, clip
// events (registered methods called by name on every behaviour of the object), root motion and humanoid bones.
// Advanced in step 6 of the frame while enabled on an active object.

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine
{

struct MethodInfo;
class AnimationSystem;

enum class AnimatorUpdateMode
{
    Normal,         // scaled frame time: stops at time scale 0
    UnscaledTime,   // real frame time
    AnimatePhysics, // each physics step, by the fixed step, just before the world steps; events fire there
};

// A snapshot of one state's playback.
struct AnimatorStateInfo
{
    int fullPathHash = 0;
    int shortNameHash = 0;
    int tagHash = 0;
    float normalizedTime = 0; // clip time / length; keeps counting past 1 on loops and held ends
    float length = 0;         // clip seconds
    float speed = 1;
    bool loop = false;

    // Short name ("Jump") or layer path ("Base Layer.Jump").
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

template <class T> struct FieldAccess;

class Animator final : public Behaviour
{
public:
    // Stable id of a parameter or state name, the same in every run.
    static int StringToHash(std::string_view name);

    // ---- Controller ---------------------------------------------------------------------------------------
    // Loads data/animators/NAME.json and starts every layer in its default state.
    void SetController(std::string_view name);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }
    // The data name of the controller ("controller" in data, loaded at Awake).
    const std::string& controllerName() const { return controllerName_; }
    int layerCount() const { return static_cast<int>(layers_.size()); }

    // ---- Parameters (unknown names and wrong types: one error per parameter, no effect, default reads) -----
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    // Moves towards value like a critically damped spring over dampTime seconds, by one step of deltaTime.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    // A trigger stays set until a transition that tests it starts (it is then cleared) or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);

    // ---- States -------------------------------------------------------------------------------------------
    // Jumps to the state at once (no blend) at normalizedTime; its events from that time fire on its first
    // advance. Unknown state or layer: an error, no change.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    void Play(int stateHash, int layer = 0, float normalizedTime = 0);
    // Blends from the current state to `state` over a fraction of the current state's length.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = 0, float normalizedOffset = 0);
    // Blends over `seconds`; the target starts `offsetSeconds` into its clip. A repeated call towards the state
    // already fading in keeps the running blend.
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = 0, float offsetSeconds = 0);
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer = 0, float offsetSeconds = 0);

    // The state playing (the source while blending); empty info when the layer has no state.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state fading in; empty info when not blending.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // ---- Playback -----------------------------------------------------------------------------------------
    // Rate of every layer.
    float speed() const { return speed_; }
    void SetSpeed(float speed);
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode);

    // ---- Root motion and bones ----------------------------------------------------------------------------
    // Move the object by the states' root motion (the deltas are reported either way).
    bool applyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool on) { applyRootMotion_ = on; }
    // Movement of the last advance (the last physics step in AnimatePhysics mode): world displacement, and the
    // rotation to apply as rotation * deltaRotation.
    Vector3 deltaPosition() const { return deltaPosition_; }
    Quaternion deltaRotation() const { return deltaRotation_; }
    // The object the controller maps the bone to (a path below this object); none when unmapped or missing.
    Transform* GetBoneTransform(HumanBodyBones bone);

    // ---- Engine use ---------------------------------------------------------------------------------------
    // Advances every layer by deltaSeconds (before `speed`), firing clip events and transitions.
    void Advance(float deltaSeconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct FieldAccess<Animator>;
    friend class AnimationSystem;
    struct Playback
    {
        int state = -1;
        double time = 0;   // clip seconds
        bool fresh = true; // not yet advanced: events at the start time fire on the first advance
        // Forwards from clip time quietFrom on, no event of quietState fires before clip time quietUntil.
        int quietState = -1;
        double quietFrom = 0;
        double quietUntil = 0;
    };
    // A behaviour of the object that has an event's method, with the method to call on it.
    struct Receiver
    {
        Ref<Behaviour> behaviour;
        const MethodInfo* method = nullptr;
        void* self = nullptr;
    };
    struct LayerState
    {
        Playback current;
        Playback next;
        bool inTransition = false;
        float transitionTime = 0;
        float transitionDuration = 0;
        unsigned generation = 0; // bumped on every state change, so an event's side effects end the pass
    };
    struct ParameterValue
    {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0; // damped SetFloat
    };
    struct RootDelta
    {
        Vector3 position;
        Vector3 euler;
        bool any = false;
    };
    enum class Pass
    {
        Continue,
        LayerChanged, // an event changed the layer's state: the rest of its pass is dropped
        Stop,         // an event disabled or destroyed the animator
    };

    static void Damp(ParameterValue& v, float target, float dampTime, float deltaTime);
    ParameterValue* Parameter(int id, std::string_view name, AnimatorControllerParameterType type, const char* op);
    const ParameterValue* Parameter(int id, std::string_view name, AnimatorControllerParameterType type,
                                    const char* op) const;
    const AnimatorLayer* Layer(int layer, const char* op) const;
    int ResolveState(const AnimatorLayer& layer, int hash, std::string_view name, const char* op) const;
    void PlayIndex(int layer, int state, float normalizedTime);
    void CrossFadeIndex(int layer, int state, float seconds, float offsetSeconds);
    AnimatorStateInfo InfoOf(int layer, const Playback& p) const;

    Pass AdvanceLayer(int layer, float dt);
    Pass AdvancePlayback(int layer, Playback& p, float dt, RootDelta* motion, double& t0, double& t1);
    Pass FireEvents(int layer, Playback& p, const AnimatorState& state, double t0, double t1, bool inclusive);
    static void NoteQuietSpan(Playback& p, const AnimatorState& state, double from);
    void CallEvent(const AnimatorState& state, const AnimationEvent& event);
    void ReleaseRetired();
    std::vector<Receiver> ResolveReceivers(const std::string& function) const;
    bool Satisfied(const AnimatorTransition& tr, const AnimatorState& source, double t0, double t1) const;
    void StartTransition(int layer, const AnimatorTransition& tr);
    void ReportOnce(const std::string& key, const std::string& message) const;
    // Takes layer 0's play head back from the system's quiet entry, before anything reads or changes playback.
    void Settle();
    // After an advance by the system: lets the system run the coming quiet frames when nothing but time changes.
    void OfferQuiet();

    // What every advance reads first, together.
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    float speed_ = 1;
    bool applyRootMotion_ = false;
    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerState> layers_;
    std::vector<ParameterValue> values_;
    Vector3 deltaPosition_;
    Quaternion deltaRotation_;
    RootDelta rootDelta_; // layer 0's movement during an advance
    std::string controllerName_;
    mutable std::unordered_set<std::string> reported_;
    // Receivers by event, resolved on first use; valid for receiversController_ and receiversVersion_ (the
    // object's components).
    struct EventReceivers
    {
        const AnimationEvent* event = nullptr;
        std::vector<Receiver> receivers;
    };
    std::vector<EventReceivers> receivers_; // by event address
    const AnimatorController* receiversController_ = nullptr;
    uint32_t receiversVersion_ = 0;
    int callingEvents_ = 0; // nested event calls: the cache is kept while one runs
    // A controller replaced by one of its own events, with its receivers: kept until no event call runs.
    std::vector<std::shared_ptr<const AnimatorController>> retiredControllers_;
    std::vector<std::vector<EventReceivers>> retiredReceivers_;
    uint32_t controllerSets_ = 0;    // counts SetController: an event that replaced the controller ends the pass
    bool transitionsTested_ = false; // the last advance tested layer 0's transitions after its events: none ready
    // The system's entry while enabled; it may hold layer 0's play head (see AnimationSystem::Entry).
    AnimationSystem* system_ = nullptr;
    uint32_t entry_ = 0;
};

} // namespace engine
