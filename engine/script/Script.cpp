/*
 * Turns script text into a checked Script, or into logged errors and no script. Parse reads the
 * JSON, checks the top-level settings and hands each element of "steps" to ReadStep, which picks
 * the action from a table and fills the fields that action uses. The parsed JSON carries no
 * positions, so StepLines scans the same text again and the two results are paired by index. The
 * checks made here are what the runner builds on, such as a pointer step having either a path or a
 * point.
 */
#include "engine/script/Script.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"

#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace engine
{

namespace
{

using nlohmann::json;

// One row of the action table. The name is both the JSON key that selects the action and the text
// NameOf gives back.
struct ActionKind
{
    ScriptAction action;
    std::string_view name;
    std::initializer_list<std::string_view> options; // keys allowed beside the action and "at"
};

// Built on the first call and shared by ReadStep and NameOf. The array size must match the rows: a
// spare row would be value-initialised with an empty name, and an action without a row is named
// "?".
const std::array<ActionKind, 17>& ActionKinds()
{
    static const std::array<ActionKind, 17> kinds = {{
        {ScriptAction::Tap, "tap", {"finger"}},
        {ScriptAction::Press, "press", {"finger"}},
        {ScriptAction::Release, "release", {"finger"}},
        {ScriptAction::Move, "move", {"finger"}},
        {ScriptAction::Axis, "axis", {"value", "seconds", "block"}},
        {ScriptAction::KeyDown, "keyDown", {}},
        {ScriptAction::KeyUp, "keyUp", {}},
        {ScriptAction::Key, "key", {}},
        {ScriptAction::Type, "type", {"text", "submit"}},
        {ScriptAction::Pause, "pause", {}},
        {ScriptAction::Resume, "resume", {}},
        {ScriptAction::Wait, "wait", {}},
        {ScriptAction::WaitFrames, "waitFrames", {}},
        {ScriptAction::WaitActive, "waitActive", {"timeoutSeconds"}},
        {ScriptAction::Expect,
         "expect",
         {"component", "field", "state", "text", "equals", "near", "tolerance", "within"}},
        {ScriptAction::Record, "record", {"component", "field", "state", "text"}},
        {ScriptAction::Quit, "quit", {}},
    }};
    return kinds;
}

// Reports one problem of a step: "SOURCE:LINE: action: what".
class StepErrors
{
public:
    // Keeps a reference to the source text, so the string must outlive this object; Parse passes
    // the source held by the script it is building.
    StepErrors(const std::string& source, int line) : source_(source), line_(line) {}
    // Gives false so that a reader can log and fail in one statement: return error(...).
    bool operator()(std::string_view what) const
    {
        Log::Errorf("{}:{}: {}", source_, line_, what);
        return false;
    }

private:
    const std::string& source_;
    int line_;
};

// Numbers only: true and "1" are refused. A false result can still have changed out, so a caller
// must drop the target then.
bool ReadNumber(const json& j, double& out)
{
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

// Takes [x, y] or {"x": x, "y": y}. The size test refuses extra members, and out is written only
// when both numbers are good.
bool ReadPoint(const json& j, Vector2& out)
{
    double x = 0, y = 0;
    if (j.is_array() && j.size() == 2 && ReadNumber(j[0], x) && ReadNumber(j[1], y))
    {
        out = Vector2(static_cast<float>(x), static_cast<float>(y));
        return true;
    }
    // The contains tests must come before j["x"]: reading a missing key of a const json object is
    // undefined.
    if (j.is_object() && j.size() == 2 && j.contains("x") && j.contains("y") && ReadNumber(j["x"], x) &&
        ReadNumber(j["y"], y))
    {
        out = Vector2(static_cast<float>(x), static_cast<float>(y));
        return true;
    }
    return false;
}

// An object path: non-empty, no empty segments.
bool IsPath(const json& j)
{
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    // "Canvas/Menu" passes; "/Canvas", "Canvas/" and "Canvas//Menu" do not. The empty test comes
    // first because front and back need at least one character.
    return !s.empty() && s.front() != '/' && s.back() != '/' && s.find("//") == std::string::npos;
}

// What an expect or record step reads: "component" + "field", "state": true or "text": true.
bool ReadProbe(const json& j, ScriptStep& step, std::string_view name, const StepErrors& error)
{
    if (!IsPath(j[std::string(name)])) return error(fmt::format("{}: expected an object path", name));
    step.path = j[std::string(name)].get<std::string>();
    // Either half of the pair counts as the field kind, so a step with "field" but no "component"
    // gets past the count and receives the more exact message below. "field" together with "text"
    // counts 2 and is refused here.
    const bool field = j.contains("field") || j.contains("component");
    const int kinds = int(field) + int(j.contains("state")) + int(j.contains("text"));
    if (kinds != 1)
        return error(
            fmt::format("{}: give one of \"component\" with \"field\", \"state\": true or \"text\": true", name));
    if (field)
    {
        const auto c = j.find("component");
        const auto f = j.find("field");
        if (c == j.end() || !c->is_string() || c->get_ref<const std::string&>().empty() || f == j.end() ||
            !f->is_string() || f->get_ref<const std::string&>().empty())
            return error(fmt::format("{}: 'component' and 'field' must be names", name));
        step.probe = {ScriptProbe::Kind::Field, c->get<std::string>(), f->get<std::string>()};
        return true;
    }
    const char* key = j.contains("state") ? "state" : "text";
    // Only true is accepted, so "state": false is an error rather than a probe that is switched
    // off.
    if (j[key] != json(true)) return error(fmt::format("{}: write \"{}\": true", name, key));
    step.probe.kind = j.contains("state") ? ScriptProbe::Kind::State : ScriptProbe::Kind::Text;
    return true;
}

// Exactly one comparison per step. A lone "tolerance" is refused instead of ignored, since only
// "near" reads it.
bool ReadCheck(const json& j, ScriptCheck& check, const StepErrors& error)
{
    const int kinds = int(j.contains("equals")) + int(j.contains("near")) + int(j.contains("within"));
    if (kinds != 1) return error("expect: give one of \"equals\", \"near\" or \"within\"");
    if (j.contains("tolerance") && !j.contains("near")) return error("expect: 'tolerance' goes with 'near'");
    if (j.contains("equals"))
    {
        check.kind = ScriptCheck::Kind::Equals;
        // Any JSON value is accepted here, including null, lists and objects.
        check.expected = j["equals"];
        return true;
    }
    if (j.contains("near"))
    {
        check.kind = ScriptCheck::Kind::Near;
        if (!ReadNumber(j["near"], check.target)) return error("expect: 'near' must be a number");
        if (j.contains("tolerance") && (!ReadNumber(j["tolerance"], check.tolerance) || check.tolerance < 0))
            return error("expect: 'tolerance' must be a number, 0 or more");
        // Without "tolerance" the default of ScriptCheck stays, 0.001.
        return true;
    }
    check.kind = ScriptCheck::Kind::Within;
    const json& range = j["within"];
    // Equal ends are allowed, so [5, 5] accepts just 5.
    if (!range.is_array() || range.size() != 2 || !ReadNumber(range[0], check.low) ||
        !ReadNumber(range[1], check.high) || check.low > check.high)
        return error("expect: 'within' must be [low, high] with low <= high");
    return true;
}

// Stops at the first problem of a step and logs that one. The step may be half filled by then, so
// the caller must throw it away on false.
bool ReadStep(const json& j, ScriptStep& step, const StepErrors& error)
{
    if (!j.is_object()) return error(std::string("a step must be an object, got ") + j.type_name());
    const ActionKind* kind = nullptr;
    // Looks for every action name in the step to catch a second one. For this to work no option
    // may share its name with an action, or a step using that option would count as two actions.
    for (const ActionKind& s : ActionKinds())
        if (j.contains(std::string(s.name)))
        {
            if (kind)
                return error(fmt::format("a step has one action; this one has '{}' and '{}'", kind->name, s.name));
            kind = &s;
        }
    if (!kind)
        return error("a step needs an action (tap, press, release, move, axis, keyDown, keyUp, key, type, pause, "
                     "resume, wait, waitFrames, waitActive, expect, record, quit)");
    step.action = kind->action;
    const std::string_view name = kind->name;
    // Unknown keys are refused so that a misspelt option does not silently leave a default in
    // place. "finger" on a wait step fails here too, as the wait row lists no options.
    for (const auto& [key, value] : j.items())
    {
        if (key == name || key == "at") continue;
        bool allowed = false;
        for (std::string_view o : kind->options)
            allowed = allowed || o == key;
        if (!allowed) return error(fmt::format("{}: unknown key '{}'", name, key));
    }
    if (auto it = j.find("at"); it != j.end())
    {
        double at = 0;
        if (!ReadNumber(*it, at) || at < 0)
            return error(fmt::format("{}: 'at' must be a number of seconds, 0 or more", name));
        // Without "at" the field stays empty and the step runs as soon as the ones before it are
        // done.
        step.atSeconds = at;
    }
    if (auto it = j.find("finger"); it != j.end())
    {
        // The range is tested on the 64-bit value before the cast to int, so a large number cannot
        // wrap into 0..9. A fraction form such as 1.0 is refused as well.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 9)
            return error(fmt::format("{}: 'finger' must be an integer 0..9", name));
        step.finger = static_cast<int>(it->get<int64_t>());
    }

    const json& v = j[std::string(name)];
    switch (step.action)
    {
    case ScriptAction::Tap:
    case ScriptAction::Press:
    case ScriptAction::Release:
    case ScriptAction::Move:
    {
        Vector2 p;
        // A move takes no path, so a string given to it falls through to ReadPoint and fails. For
        // the others exactly one of path and point is set, and the runner relies on that: with an
        // empty path it reads the point without testing it.
        if (step.action != ScriptAction::Move && IsPath(v))
            step.path = v.get<std::string>();
        else if (ReadPoint(v, p))
            step.point = p;
        else
            return error(
                step.action == ScriptAction::Move
                    ? std::string("move: expected a screen point [x, y]")
                    : fmt::format("{}: expected an object path (\"Canvas/Menu/Button\") or a screen point [x, y]",
                                  name));
        if (step.path.size() && j.contains("finger"))
            return error(fmt::format("{}: 'finger' applies to screen points only", name));
        return true;
    }
    case ScriptAction::Axis:
    {
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
            return error("axis: expected an axis name (\"Horizontal\")");
        step.name = v.get<std::string>();
        double value = 0, seconds = 0;
        if (!j.contains("value") || !ReadNumber(j["value"], value) || value < -1 || value > 1)
            return error("axis: 'value' must be a number in [-1, 1]");
        if (!j.contains("seconds") || !ReadNumber(j["seconds"], seconds) || seconds < 0)
            return error("axis: 'seconds' must be a number, 0 or more");
        // Left out, "block" keeps its default of true and the timeline waits for the hold to end.
        if (j.contains("block"))
        {
            if (!j["block"].is_boolean()) return error("axis: 'block' must be true or false");
            step.block = j["block"].get<bool>();
        }
        step.value = static_cast<float>(value);
        step.seconds = seconds;
        return true;
    }
    case ScriptAction::KeyDown:
    case ScriptAction::KeyUp:
    case ScriptAction::Key:
    {
        // Anything but a string becomes "no key" without a lookup. The message prints the raw JSON
        // value, so a wrong type shows up as it was written.
        const auto key = v.is_string() ? KeyCodes::FromName(v.get<std::string>()) : std::nullopt;
        if (!key)
            return error(fmt::format("{}: unknown key {} (names like \"Space\", \"LeftControl\", \"A\", \"Escape\")",
                                     name, v.dump()));
        step.key = *key;
        // The name is taken from the key code found, not copied from the script.
        step.name = std::string(KeyCodes::Name(*key));
        return true;
    }
    case ScriptAction::Type:
        if (!IsPath(v)) return error("type: expected the path of an input field");
        step.path = v.get<std::string>();
        if (!j.contains("text") || !j["text"].is_string()) return error("type: 'text' must be a text");
        step.text = j["text"].get<std::string>();
        if (j.contains("submit"))
        {
            if (!j["submit"].is_boolean()) return error("type: 'submit' must be true or false");
            step.submit = j["submit"].get<bool>();
        }
        return true;
    case ScriptAction::Pause:
    case ScriptAction::Resume:
    case ScriptAction::Quit:
        // The value must be the boolean true; the number 1 is not equal to it in JSON and is
        // refused.
        if (v != json(true)) return error(fmt::format("{}: write {{\"{}\": true}}", name, name));
        return true;
    case ScriptAction::Wait:
        if (!ReadNumber(v, step.seconds) || step.seconds < 0)
            return error("wait: expected a number of seconds, 0 or more");
        return true;
    case ScriptAction::WaitFrames:
        // The upper bound also keeps the cast to int in range.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1'000'000)
            return error("waitFrames: expected a whole number of frames, 0..1000000");
        step.frames = static_cast<int>(v.get<int64_t>());
        return true;
    case ScriptAction::WaitActive:
        if (!IsPath(v)) return error("waitActive: expected an object path");
        step.path = v.get<std::string>();
        // Set before the option is read, so 10 seconds is the timeout when the script gives none.
        step.seconds = 10;
        if (j.contains("timeoutSeconds") && (!ReadNumber(j["timeoutSeconds"], step.seconds) || step.seconds < 0))
            return error("waitActive: 'timeoutSeconds' must be a number, 0 or more");
        return true;
    case ScriptAction::Expect:
        // The check is read only after the probe succeeded, which keeps it to one error per step.
        return ReadProbe(j, step, name, error) && ReadCheck(j, step.check, error);
    case ScriptAction::Record:
        return ReadProbe(j, step, name, error);
    }
    return error("unknown action");
}

int LineOfOffset(std::string_view text, size_t offset)
{
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

} // namespace

// The view points at a string literal of the table, so it stays valid for the whole program.
std::string_view ScriptStep::NameOf(ScriptAction action)
{
    for (const ActionKind& s : ActionKinds())
        if (s.action == action) return s.name;
    return "?";
}

std::vector<int> Script::StepLines(std::string_view text)
{
    std::vector<int> lines;
    std::vector<char> stack;
    std::string current, lastString, pendingKey;
    bool inString = false, escape = false, expectElement = false;
    size_t stepsLevel = 0; // stack depth inside the steps list; 0 = not inside
    int line = 1;
    for (const char c : text)
    {
        if (c == '\n') ++line;
        if (inString)
        {
            // An escaped quote must not end the string. The character after the backslash is kept
            // as it is, which is enough because the text is only compared with "steps".
            if (escape)
                escape = false, current.push_back(c);
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                inString = false, lastString = current;
            else
                current.push_back(c);
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // The first character after the opening bracket or a comma starts an element. This has to
        // run before the switch, where an opening brace would change the depth; a closing bracket
        // here means an empty list.
        if (expectElement && stack.size() == stepsLevel && c != ']')
        {
            lines.push_back(line);
            expectElement = false;
        }
        switch (c)
        {
        case '"':
            inString = true;
            current.clear();
            break;
        case ':':
            // Only keys of the outermost object are noted, so a "steps" key inside a step is not
            // mistaken for the list.
            if (stack.size() == 1 && stack.back() == '{') pendingKey = lastString;
            break;
        case '{':
        case '[':
            stack.push_back(c);
            if (c == '[' && stack.size() == 2 && stack.front() == '{' && pendingKey == "steps")
            {
                // A repeated "steps" key starts over, so the lines of the last list are the ones
                // returned.
                lines.clear();
                stepsLevel = 2;
                expectElement = true;
            }
            break;
        case '}':
        case ']':
            // A stray closing bracket is tolerated, since popping an empty vector is undefined.
            if (!stack.empty()) stack.pop_back();
            if (stack.size() < stepsLevel) stepsLevel = 0, expectElement = false;
            break;
        case ',':
            // Commas inside a step, as in [10, 20], lie deeper than the list and start no element.
            if (stepsLevel && stack.size() == stepsLevel) expectElement = true;
            if (stack.size() == 1) pendingKey.clear();
            break;
        default:
            break;
        }
    }
    return lines;
}

// Top-level problems end the parse at once, while step problems are collected. The result is all
// or nothing: one bad step gives no script.
std::optional<Script> Script::Parse(std::string_view text, std::string source)
{
    JsonInput::Parsed parsed = JsonInput::Parse(text);
    if (!parsed.value)
    {
        Log::Errorf("{}:{}: not valid JSON: {}", source, LineOfOffset(text, parsed.byte), parsed.error);
        return std::nullopt;
    }
    const json data = std::move(*parsed.value);
    if (!data.is_object())
    {
        Log::Errorf("{}:1: a script is an object {{\"steps\": [...]}}", source);
        return std::nullopt;
    }
    Script script;
    script.source = source;
    const auto steps = data.find("steps");
    if (steps == data.end() || !steps->is_array())
    {
        Log::Errorf("{}:1: a script needs a list \"steps\"", source);
        return std::nullopt;
    }
    // A wrong type or range of a known setting ends in the same error as an unknown key:
    // "timeoutSeconds": 0 and an empty "scene" are both refused.
    for (const auto& [key, value] : data.items())
    {
        if (key == "steps") continue;
        if (key == "name" && value.is_string())
            script.name = value.get<std::string>();
        else if (key == "scene" && value.is_string() && !value.get_ref<const std::string&>().empty())
            script.scene = value.get<std::string>();
        else if (key == "timeoutSeconds" && value.is_number() && value.get<double>() > 0)
            script.timeoutSeconds = value.get<double>();
        else
        {
            Log::Errorf("{}:1: '{}' is not a script setting (\"name\": text, \"scene\": scene name, "
                        "\"timeoutSeconds\": number above 0)",
                        source, key);
            return std::nullopt;
        }
    }
    const std::vector<int> lines = StepLines(text);
    bool ok = true;
    for (size_t i = 0; i < steps->size(); ++i)
    {
        ScriptStep step;
        step.line = i < lines.size() ? lines[i] : 0;
        // A bad step does not end the loop, so one attempt logs an error for each bad step.
        if (ReadStep((*steps)[i], step, StepErrors(script.source, step.line)))
            script.steps.push_back(std::move(step));
        else
            ok = false;
    }
    if (!ok) return std::nullopt;
    return script;
}

// The path also serves as the source label in front of later messages.
std::optional<Script> Script::Load(const std::string& path)
{
    JsonInput::File file = JsonInput::ReadFile(path);
    if (!file.text)
    {
        Log::Errorf("{}: cannot read the script file: {}", path, file.error);
        return std::nullopt;
    }
    return Parse(*file.text, path);
}

} // namespace engine
