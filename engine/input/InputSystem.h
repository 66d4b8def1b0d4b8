#pragma once
// The engine's input: samples every attached source in step 3 (stage hook FrameStage::Input) and serves keys,
// named buttons and axes, the mouse, touches and virtual axes for the rest of that frame. Update sees a press in
// the frame it is sampled; FixedUpdate from the next frame. Main thread only (the live source may be written
// from any thread).

#include "engine/core/Engine.h"
#include "engine/input/LiveInputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/Touch.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// A named axis driven by keys: raw is -1, 0 or 1; the smoothed value moves toward raw at `sensitivity` units per
// second, back to 0 at `gravity`, and jumps to 0 first when raw reverses and `snap` is set.
struct AxisDefinition
{
    std::string name;
    std::vector<KeyCode> negative;
    std::vector<KeyCode> positive;
    float gravity = 3;
    float sensitivity = 3;
    bool snap = true;
};

class InputSystem final : public EngineService
{
public:
    // Stage-hook orders inside step 3: a script runner acts first, then sampling, then UI pointer dispatch.
    static constexpr int kScriptOrder = -200;
    static constexpr int kSampleOrder = -100;
    static constexpr int kPointerOrder = 0;

    explicit InputSystem(Engine& engine);
    ~InputSystem() override;

    // ---- Sources -------------------------------------------------------------------------------------------
    // Both built-in sources are attached from the start; their states are merged.
    LiveInputSource& live() { return live_; }
    ScriptedInputSource& scripted() { return scripted_; }
    // Attaches another source (not owned) after the built-in ones; sampled until removed.
    void AddSource(InputSource& source);
    void RemoveSource(InputSource& source);

    // ---- Keys and named buttons ----------------------------------------------------------------------------
    bool GetKey(KeyCode key) const;     // held
    bool GetKeyDown(KeyCode key) const; // went down this frame
    bool GetKeyUp(KeyCode key) const;   // went up this frame
    // By key name ("Space", "LeftControl"); an unknown name logs one error and reads false.
    bool GetKey(std::string_view name);
    bool GetKeyDown(std::string_view name);
    bool GetKeyUp(std::string_view name);
    bool anyKey() const { return current_.any(); }
    bool anyKeyDown() const { return (current_ & ~previous_).any(); }
    // Buttons by name ("Fire1", "Jump", "RightStickClick"); an unknown name logs one error and reads false.
    bool GetButton(std::string_view button);
    bool GetButtonDown(std::string_view button);
    bool GetButtonUp(std::string_view button);
    // Defines or replaces a named button.
    void DefineButton(std::string name, std::vector<KeyCode> keys);

    // ---- Axes ----------------------------------------------------------------------------------------------
    // Smoothed and raw values of a named axis ("Horizontal", "Vertical"); an unknown name logs one error and
    // reads 0. A value held by a source (script, app) replaces the keys' raw value.
    float GetAxis(std::string_view axis);
    float GetAxisRaw(std::string_view axis);
    // Defines or replaces a named axis.
    void DefineAxis(AxisDefinition axis);
    bool HasAxis(std::string_view axis) const;

    // ---- Virtual axes (on-screen sticks) -------------------------------------------------------------------
    // Registers an axis by name at 0; false (with a warning) when the name is taken.
    bool RegisterVirtualAxis(std::string_view name);
    void UnregisterVirtualAxis(std::string_view name);
    bool HasVirtualAxis(std::string_view name) const;
    // Sets a registered axis; an unregistered name logs an error and has no effect.
    void SetVirtualAxis(std::string_view name, float value);
    // The value of a registered axis; 0 for an unregistered name.
    float GetVirtualAxis(std::string_view name) const;

    // ---- Mouse ---------------------------------------------------------------------------------------------
    Vector2 mousePosition() const { return mouse_; } // pixels from the bottom-left
    Vector2 mouseScrollDelta() const { return scroll_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // Mouse button 0 held, or any finger down.
    bool primaryPointerHeld() const;

    // ---- Touches -------------------------------------------------------------------------------------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touch i of this frame; out of range logs an error and gives a default touch.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    // The left mouse button counts as a touch (finger Touch::kMouseFingerId); on by default.
    bool mouseAsTouch() const { return mouseAsTouch_; }
    void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    // Every pointer of this frame (fingers, then the left mouse button) for UI dispatch.
    const std::vector<Touch>& pointers() const { return pointers_; }

    // The frame whose state is being served (0 before the first sample).
    int sampledFrame() const { return sampledFrame_; }
    // Samples the sources; the stage hook calls it once per frame.
    void Sample();

private:
    struct AxisState
    {
        AxisDefinition definition;
        float raw = 0;
        float value = 0;
    };
    struct Button
    {
        std::string name;
        std::vector<KeyCode> keys;
    };
    std::optional<KeyCode> KeyByName(std::string_view name);
    const Button* ButtonByName(std::string_view name);
    AxisState* AxisByName(std::string_view name);
    void ReportUnknown(std::string_view kind, std::string_view name);
    void UpdateTouches(const InputSnapshot& state);
    void UpdateAxes(const InputSnapshot& state);
    static bool Test(const std::bitset<kKeyCodeCount>& bits, KeyCode key);

    Engine& engine_;
    int hookId_ = 0;
    LiveInputSource live_;
    ScriptedInputSource scripted_;
    std::vector<InputSource*> extraSources_;

    std::bitset<kKeyCodeCount> current_, previous_;
    Vector2 mouse_;
    Vector2 scroll_;
    std::vector<Touch> fingers_;      // fingers of this frame, ended ones included
    std::optional<Touch> mouseTouch_; // the left mouse button as a pointer
    std::vector<Touch> touches_, pointers_;
    bool mouseAsTouch_ = true;
    std::vector<AxisState> axes_;
    std::vector<Button> buttons_;
    std::map<std::string, float, std::less<>> virtualAxes_;
    std::set<std::string, std::less<>> reported_;
    int sampledFrame_ = 0;
};

} // namespace engine
