#pragma once
// A scripted run: a timeline of steps read from JSON (the format is documented in docs/SCRIPTS.md).
//
//   {"name": "demo", "scene": "Boot", "timeoutSeconds": 60,
//    "steps": [{"wait": 1}, {"tap": "Canvas/HomeMenu/PlayButton"}, {"key": "Escape", "at": 3}, {"quit": true}]}
//
// Every step remembers the line of the script text it starts on, for error messages.

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class ScriptAction
{
    Tap,     // an object by path, or a screen point
    Press,   // down and held
    Release, // up
    Move,    // a held finger to a screen point
    Axis,    // hold a named axis at a value for some seconds
    KeyDown,
    KeyUp,
    Key,        // down, then up in the next frame
    Type,       // text into an input field
    Pause,      // app pause notice
    Resume,     // app resume notice
    Wait,       // seconds of real time (paused time counts)
    WaitFrames, // engine frames
    WaitActive, // until an object path exists and is active
    Expect,     // a value of an object checks out, else the run fails
    Record,     // a value of an object goes to the record (and the trace)
    Quit,
};

// What an expect or record step reads off its object.
struct ScriptProbe
{
    enum class Kind
    {
        Field, // a registered field of a component, or a part of it by a dotted path ("records.0.hp")
        State, // the layer-0 state of the object's animator
        Text,  // the text of the object's UI label
    };
    Kind kind = Kind::Field;
    std::string component; // class name; "Transform": position, localPosition, eulerAngles, localScale
    std::string field;     // "mass", "position.y"
};

// How an expect step compares: equal to a value, near a number, or within a range (inclusive).
struct ScriptCheck
{
    enum class Kind
    {
        Equals,
        Near,
        Within,
    };
    Kind kind = Kind::Equals;
    nlohmann::json expected; // Equals
    double target = 0;       // Near
    double tolerance = 0.001;
    double low = 0, high = 0; // Within
};

struct ScriptStep
{
    ScriptAction action = ScriptAction::Wait;
    int line = 0;                    // where the step starts in the script text
    std::optional<double> atSeconds; // run no earlier than this many seconds after the script starts
    std::string path;                // object path ("Canvas/HomeMenu/PlayButton")
    std::optional<Vector2> point;    // screen point in pixels from the bottom-left
    int finger = 0;                  // finger of point taps, presses and moves
    KeyCode key = KeyCode::None;
    std::string name;   // key or axis name as written
    float value = 0;    // axis value
    double seconds = 0; // wait or hold length; waitActive timeout
    int frames = 0;
    bool block = true;   // an axis hold holds the timeline until it ends
    std::string text;    // typed text
    bool submit = false; // typing ends the edit
    ScriptProbe probe;   // expect and record
    ScriptCheck check;   // expect

    // The step's action as written in scripts ("tap", "waitActive", ...).
    std::string_view actionName() const { return NameOf(action); }
    static std::string_view NameOf(ScriptAction action);
};

struct Script
{
    std::string source; // the file (or label) it came from, for messages
    std::string name;
    std::string scene;           // the scene of the build list the run starts at; empty: the first scene
    double timeoutSeconds = 600; // the run fails when it has not ended by then
    std::vector<ScriptStep> steps;

    // Parses script text. Errors are logged as "SOURCE:LINE: what" and give none.
    static std::optional<Script> Parse(std::string_view text, std::string source);
    // Reads and parses a script file; an unreadable file is logged and gives none.
    static std::optional<Script> Load(const std::string& path);
    // The line each element of the top-level "steps" list starts on (text scanned, not parsed).
    static std::vector<int> StepLines(std::string_view text);
};

} // namespace engine
