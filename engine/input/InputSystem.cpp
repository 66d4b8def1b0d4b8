/*
 * Turns the state that input sources report into per-frame answers about keys, buttons, axes, the
 * mouse and touches. Once per frame a stage hook runs Sample, which merges the sources into one
 * snapshot, keeps the former key bits for edge detection, and then rebuilds touches and advances
 * axes from the new bits. The getters read those stored results, so answers hold steady until the
 * next sample. Virtual axes stand apart: they are a plain name-to-value store that sampling does
 * not touch.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine
{

InputSystem::InputSystem(Engine& engine) : engine_(engine)
{
    using K = KeyCode;
    DefineAxis({"Horizontal", {K::A, K::LeftArrow}, {K::D, K::RightArrow}});
    DefineAxis({"Vertical", {K::S, K::DownArrow}, {K::W, K::UpArrow}});
    DefineButton("Fire1", {K::LeftControl, K::Mouse0});
    DefineButton("Fire2", {K::LeftAlt, K::Mouse1});
    DefineButton("Fire3", {K::LeftShift, K::Mouse2});
    DefineButton("Jump", {K::Space});
    DefineButton("Submit", {K::Return});
    DefineButton("Cancel", {K::Escape});
    DefineButton("LeftStickClick", {K::JoystickButton8});
    DefineButton("RightStickClick", {K::JoystickButton9});
    hookId_ = engine_.AddStageHook(
        FrameStage::Input, [this] { Sample(); }, kSampleOrder);
}

InputSystem::~InputSystem()
{
    // The hook's lambda captures this, so it has to be gone before the members it samples are
    // destroyed.
    engine_.RemoveStageHook(hookId_);
}

void InputSystem::AddSource(InputSource& source)
{
    // A source listed twice would be sampled twice and its scroll could count double, so a repeat
    // is ignored. Only the pointer is kept: remove the source before it is destroyed.
    if (std::find(extraSources_.begin(), extraSources_.end(), &source) == extraSources_.end())
        extraSources_.push_back(&source);
}

void InputSystem::RemoveSource(InputSource& source)
{
    std::erase(extraSources_, &source);
}

// ---- Sampling -------------------------------------------------------------------------------------------------

void InputSystem::Sample()
{
    InputSnapshot state;
    live_.Sample(state);
    scripted_.Sample(state);
    // Extra sources run last, so a mouse position or axis value they write replaces the one from
    // the built-in sources. The loop walks the vector itself, so a source must not add or remove
    // sources while it is sampled.
    for (InputSource* s : extraSources_)
        s->Sample(state);

    // Has to precede the overwrite of current_. A second Sample in the same frame would move this
    // frame's bits into previous_ and wipe out its Down and Up edges. The new keys and mouse_ must
    // be in place before the touch and axis updates below read them.
    previous_ = current_;
    current_ = state.keys;
    if (state.mousePosition) mouse_ = *state.mousePosition;
    scroll_ = state.scrollDelta;
    UpdateTouches(state);
    UpdateAxes(state);
    sampledFrame_ = engine_.time().frameCount;
}

void InputSystem::UpdateTouches(const InputSnapshot& state)
{
    // Fingers keep their order while down; new ones follow; the ones lifted since the last frame read Ended once.
    std::vector<Touch> next;
    const auto findContact = [&](int id) -> const InputSnapshot::Contact*
    {
        for (const auto& c : state.contacts)
            if (c.fingerId == id) return &c;
        return nullptr;
    };
    for (const Touch& t : fingers_)
    {
        // An ended touch has been shown for its one frame and is dropped. If its finger id is down
        // again, the contact loop below sees it as new and gives it Began.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        Touch n = t;
        if (const auto* c = findContact(t.fingerId))
        {
            n.deltaPosition = c->position - t.position;
            n.position = c->position;
            n.phase = n.deltaPosition == Vector2::zero() ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        else
        {
            n.deltaPosition = Vector2::zero();
            n.phase = TouchPhase::Ended;
        }
        next.push_back(n);
    }
    for (const auto& c : state.contacts)
    {
        // Checking next rather than fingers_ also filters a second contact with the same id from
        // another source: the first one in the snapshot counts.
        const bool known =
            std::any_of(next.begin(), next.end(), [&](const Touch& t) { return t.fingerId == c.fingerId; });
        if (!known) next.push_back({c.fingerId, TouchPhase::Began, c.position, Vector2::zero(), c.position});
    }
    fingers_ = std::move(next);

    const bool held = Test(current_, KeyCode::Mouse0);
    // An Ended mouse touch counts as not held, so a press in the very next frame starts a fresh
    // touch at Began, and without a press the touch is cleared.
    const bool wasHeld = mouseTouch_ && mouseTouch_->phase != TouchPhase::Ended;
    if (held && !wasHeld)
        mouseTouch_ = Touch{Touch::kMouseFingerId, TouchPhase::Began, mouse_, Vector2::zero(), mouse_};
    else if (held)
    {
        mouseTouch_->deltaPosition = mouse_ - mouseTouch_->position;
        mouseTouch_->position = mouse_;
        mouseTouch_->phase = mouseTouch_->deltaPosition == Vector2::zero() ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    else if (wasHeld)
    {
        mouseTouch_->deltaPosition = mouse_ - mouseTouch_->position;
        mouseTouch_->position = mouse_;
        mouseTouch_->phase = TouchPhase::Ended;
    }
    else
        mouseTouch_.reset();

    touches_ = fingers_;
    pointers_ = fingers_;
    // The mouse goes into pointers_ last and regardless of mouseAsTouch_, while touches_ gets it
    // only with that flag on; switching the flag shows from the next sample.
    if (mouseTouch_)
    {
        pointers_.push_back(*mouseTouch_);
        if (mouseAsTouch_) touches_.push_back(*mouseTouch_);
    }
}

void InputSystem::UpdateAxes(const InputSnapshot& state)
{
    const float dt = engine_.time().unscaledDeltaTime;
    for (AxisState& a : axes_)
    {
        // A source's value wins even when it is 0, which then masks held keys. Names without a
        // defined axis are not looked at.
        if (auto it = state.axes.find(a.definition.name); it != state.axes.end())
            a.raw = std::clamp(it->second, -1.0f, 1.0f);
        else
        {
            const auto anyHeld = [&](const std::vector<KeyCode>& keys)
            { return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return Test(current_, k); }); };
            a.raw = (anyHeld(a.definition.positive) ? 1.0f : 0.0f) - (anyHeld(a.definition.negative) ? 1.0f : 0.0f);
        }
        if (a.raw != 0)
        {
            // With value 0.6, raw -1, sensitivity 3 and dt 0.1, snap zeroes the value and the step
            // gives -0.3; without snap it would be 0.3. The min and max below stop at raw, so the
            // value doesn't overshoot.
            if (a.definition.snap && a.value != 0 && std::signbit(a.value) != std::signbit(a.raw)) a.value = 0;
            const float step = a.definition.sensitivity * dt;
            a.value = a.value < a.raw ? std::min(a.raw, a.value + step) : std::max(a.raw, a.value - step);
        }
        else
        {
            const float step = a.definition.gravity * dt;
            a.value = a.value > 0 ? std::max(0.0f, a.value - step) : std::min(0.0f, a.value + step);
        }
    }
}

// ---- Keys and buttons -----------------------------------------------------------------------------------------

bool InputSystem::Test(const std::bitset<kKeyCodeCount>& bits, KeyCode key)
{
    // Code 0 is None, which reads as not held, as do values outside the enum; bitset::test would
    // throw for an index past its end.
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount && bits.test(static_cast<size_t>(i));
}

bool InputSystem::GetKey(KeyCode key) const
{
    return Test(current_, key);
}
bool InputSystem::GetKeyDown(KeyCode key) const
{
    return Test(current_, key) && !Test(previous_, key);
}
bool InputSystem::GetKeyUp(KeyCode key) const
{
    return !Test(current_, key) && Test(previous_, key);
}

void InputSystem::ReportUnknown(std::string_view kind, std::string_view name)
{
    const std::string key = std::string(kind) + ":" + std::string(name);
    // insert reports true only for a new entry, so polling a bad name each frame logs once. The
    // kind prefix keeps a button and an axis of the same name as separate reports.
    if (reported_.insert(key).second) Log::Errorf("Input: unknown {} '{}'", kind, name);
}

std::optional<KeyCode> InputSystem::KeyByName(std::string_view name)
{
    const auto key = KeyCodes::FromName(name);
    if (!key) ReportUnknown("key", name);
    return key;
}

bool InputSystem::GetKey(std::string_view name)
{
    const auto k = KeyByName(name);
    return k && GetKey(*k);
}

bool InputSystem::GetKeyDown(std::string_view name)
{
    const auto k = KeyByName(name);
    return k && GetKeyDown(*k);
}

bool InputSystem::GetKeyUp(std::string_view name)
{
    const auto k = KeyByName(name);
    return k && GetKeyUp(*k);
}

void InputSystem::DefineButton(std::string name, std::vector<KeyCode> keys)
{
    for (Button& b : buttons_)
        if (b.name == name)
        {
            b.keys = std::move(keys);
            return;
        }
    buttons_.push_back({std::move(name), std::move(keys)});
}

const InputSystem::Button* InputSystem::ButtonByName(std::string_view name)
{
    for (const Button& b : buttons_)
        if (b.name == name) return &b;
    ReportUnknown("button", name);
    return nullptr;
}

bool InputSystem::GetButton(std::string_view button)
{
    const Button* b = ButtonByName(button);
    return b && std::any_of(b->keys.begin(), b->keys.end(), [&](KeyCode k) { return GetKey(k); });
}

bool InputSystem::GetButtonDown(std::string_view button)
{
    const Button* b = ButtonByName(button);
    if (!b) return false;
    const auto held = [&](const std::bitset<kKeyCodeCount>& bits)
    { return std::any_of(b->keys.begin(), b->keys.end(), [&](KeyCode k) { return Test(bits, k); }); };
    // Edges are taken for the button as a whole: if LeftControl holds Fire1 and Mouse0 is pressed
    // as well, no second Down follows. GetButtonUp likewise waits for the last key to be released.
    return held(current_) && !held(previous_);
}

bool InputSystem::GetButtonUp(std::string_view button)
{
    const Button* b = ButtonByName(button);
    if (!b) return false;
    const auto held = [&](const std::bitset<kKeyCodeCount>& bits)
    { return std::any_of(b->keys.begin(), b->keys.end(), [&](KeyCode k) { return Test(bits, k); }); };
    return !held(current_) && held(previous_);
}

// ---- Axes -----------------------------------------------------------------------------------------------------

void InputSystem::DefineAxis(AxisDefinition axis)
{
    for (AxisState& a : axes_)
        if (a.definition.name == axis.name)
        {
            a.definition = std::move(axis);
            return;
        }
    axes_.push_back({std::move(axis)});
}

bool InputSystem::HasAxis(std::string_view axis) const
{
    return std::any_of(axes_.begin(), axes_.end(), [&](const AxisState& a) { return a.definition.name == axis; });
}

InputSystem::AxisState* InputSystem::AxisByName(std::string_view name)
{
    for (AxisState& a : axes_)
        if (a.definition.name == name) return &a;
    ReportUnknown("axis", name);
    return nullptr;
}

float InputSystem::GetAxis(std::string_view axis)
{
    const AxisState* a = AxisByName(axis);
    return a ? a->value : 0.0f;
}

float InputSystem::GetAxisRaw(std::string_view axis)
{
    const AxisState* a = AxisByName(axis);
    return a ? a->raw : 0.0f;
}

bool InputSystem::RegisterVirtualAxis(std::string_view name)
{
    if (virtualAxes_.contains(name))
    {
        Log::Warningf("Input: virtual axis '{}' is already registered", name);
        return false;
    }
    virtualAxes_.emplace(std::string(name), 0.0f);
    return true;
}

void InputSystem::UnregisterVirtualAxis(std::string_view name)
{
    if (auto it = virtualAxes_.find(name); it != virtualAxes_.end()) virtualAxes_.erase(it);
}

bool InputSystem::HasVirtualAxis(std::string_view name) const
{
    return virtualAxes_.contains(name);
}

void InputSystem::SetVirtualAxis(std::string_view name, float value)
{
    auto it = virtualAxes_.find(name);
    if (it == virtualAxes_.end())
    {
        Log::Errorf("Input: virtual axis '{}' is not registered", name);
        return;
    }
    // Stored as given, without clamping or smoothing, and readable at once instead of from the
    // next sample. GetAxis does not look here.
    it->second = value;
}

float InputSystem::GetVirtualAxis(std::string_view name) const
{
    auto it = virtualAxes_.find(name);
    return it == virtualAxes_.end() ? 0.0f : it->second;
}

// ---- Mouse and touches ----------------------------------------------------------------------------------------

bool InputSystem::GetMouseButton(int button) const
{
    const auto k = KeyCodes::MouseButton(button);
    return k && GetKey(*k);
}

bool InputSystem::GetMouseButtonDown(int button) const
{
    const auto k = KeyCodes::MouseButton(button);
    return k && GetKeyDown(*k);
}

bool InputSystem::GetMouseButtonUp(int button) const
{
    const auto k = KeyCodes::MouseButton(button);
    return k && GetKeyUp(*k);
}

bool InputSystem::primaryPointerHeld() const
{
    if (GetMouseButton(0)) return true;
    // fingers_ still lists fingers lifted this frame, so those are filtered out. Read from
    // fingers_, the result doesn't depend on mouseAsTouch_.
    return std::any_of(fingers_.begin(), fingers_.end(),
                       [](const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; });
}

// The reference points into touches_, which the next sample replaces; copy the touch to keep it
// longer.
const Touch& InputSystem::GetTouch(int index) const
{
    static const Touch none{};
    if (index < 0 || index >= touchCount())
    {
        Log::Errorf("Input: GetTouch({}) is out of range (touchCount {})", index, touchCount());
        return none;
    }
    return touches_[static_cast<size_t>(index)];
}

} // namespace engine
