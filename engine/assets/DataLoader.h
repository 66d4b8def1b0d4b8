#pragma once
// Reads the JSON data files under the data directory and builds scenes, templates and settings assets from them.
//
// Layout (relative to the data directory; default the repository's data/, the app passes --data-dir):
//   boot.json            {"firstScene": "Boot", "scenes": ["Boot", ...]}   (see SceneManager)
//   scenes/NAME.json     a scene
//   templates/PATH.json  a template, by catalogue path ("Heroes/spiderHero" -> templates/Heroes/spiderHero.json)
//   assets/NAME.json     a settings asset, by name ("Configs SO" -> assets/Configs SO.json)
//   animators/, clips/, sprites/   read by their modules through ReadJson
//
// Scene or template (a template has exactly one root object):
//   {"objects": [ OBJECT, ... ]}
//   OBJECT = {"name": "Canvas",              default "GameObject"
//             "tag": "Untagged",             default "Untagged"; one of project.json's tags when it lists them
//             "layer": 0,                    0..31 or a layer name ("UI", project.json's names), default 0
//             "active": true,                default true
//             "transform": {"position": {"x":0,"y":0,"z":0},          local to the parent, default zero
//                           "rotation": {"x":0,"y":90,"z":0},         Euler degrees, or {"x","y","z","w"}
//                           "scale": {"x":1,"y":1,"z":1}},
//             "components": [{"type": "ClassName", "enabled": true, "fields": {"name": VALUE, ...}}, ...],
//             "children": [ OBJECT, ... ]}
//   or a template instance, a copy of the template's tree (its root's name unless "name" is given):
//   OBJECT = {"instance": "Heroes/spiderHero", "name": "Hero", "tag", "layer", "active",
//             "transform": {...},            replaces the template root's pose part by part
//             "overrides": [{"object": "Body/Arm",            an object of the copy by path (default its root)
//                            "component": "ClassName",        its first component of that class (or derived)
//                            "fields": {"speed": 2,           a field, or a part of one by a dotted path
//                                       "records.0.hp": 5}}]}   (record fields and list indices)
// Settings asset:
//   {"type": "ClassName", "fields": {"name": VALUE, ...}}
//
// Field values are read by the field's codec (FieldCodec.h), one component's fields in name order. References:
//   {"ref": "Root/Child/Grandchild"}                     an object of the same file, by path from a root
//                                                        (the first object of each name on the way)
//   {"ref": "Root/Child", "component": "ClassName"}      the first component of that class (or derived) on it
//   {"asset": "Configs SO"}                              a settings asset of the catalogue
//   {"template": "Heroes/spiderHero"}                    a template's prototype root
//   {"template": "Heroes/spiderHero", "component": "C"}  a component on that root
//   "click"                                              an object loaded by name, for types that register a
//                                                        loader (audio and video clips: data/clips/click.json)
//   null                                                 none
// Enums read from an integer or, where their names are registered (EnumNames.h), from a name.
//
// Building: every object (depth first) and each object's components (in order) are created first, then every
// field is read (so references may point forward), then Awake/OnEnable run in that same data order.
// Debug-only classes (Registry::DeclareDebugOnly) that this build does not compile: an object entry with such a
// component is left out with its children, a template whose root is left out is none, and an instance of it is
// left out, all without an error line (TakeLeftOut lists them).
// Errors: an unknown component type, unknown key or field, wrongly typed value or dangling reference is one error
// line "FILE: OBJECT/PATH: Class.field: what" and the rest of the file loads. An unreadable or malformed file is
// one line with the file and the parser's position; nothing is built.

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Scene;
class SceneObject;
class ScriptableAsset;

class DataLoader
{
public:
    // ---- Data directory -----------------------------------------------------------------------------------
    static std::filesystem::path dataDirectory();
    static void SetDataDirectory(std::filesystem::path directory);
    // The file at `relative` under the data directory.
    static std::filesystem::path PathOf(std::string_view relative);
    static bool Exists(std::string_view relative);

    // ---- Files --------------------------------------------------------------------------------------------
    // Parses a JSON file under the data directory. Unreadable, malformed or outside the data directory: one
    // error line and none; a missing file is silent when quietIfMissing.
    static std::optional<nlohmann::json> ReadJson(std::string_view relative, bool quietIfMissing = false);

    // ---- Building -----------------------------------------------------------------------------------------
    // Builds scenes/NAME.json into `scene` (Awake/OnEnable run before this returns, unless `scene` holds
    // prototypes). False when the file is missing, unreadable or malformed.
    static bool LoadScene(std::string_view name, Scene& scene);
    // Builds parsed scene data; `fileLabel` names the file in messages.
    static bool BuildScene(const nlohmann::json& data, const std::string& fileLabel, Scene& scene);
    // Builds templates/PATH.json into the prototype scene and returns its root; none when the file is missing
    // (silently), unreadable, malformed or has no root. onRootCreated runs once the objects exist, before any
    // field is read (the catalogue registers the root there, so the template may refer to itself).
    static SceneObject* LoadTemplate(std::string_view path,
                                     const std::function<void(SceneObject&)>& onRootCreated = {});
    // Makes the settings asset of assets/NAME.json, adopted by the engine; none when the file is missing
    // (silently), unreadable or malformed, or its type is not a registered settings asset. onCreated runs before
    // the fields are read.
    static ScriptableAsset* LoadAsset(std::string_view name,
                                      const std::function<void(ScriptableAsset&)>& onCreated = {});

    // ---- Debug-only data ----------------------------------------------------------------------------------
    // The template at PATH was left out of this build (its root names a debug-only class).
    static bool IsLeftOutTemplate(std::string_view path);
    // Entries left out on this thread since the last call ("FILE: OBJECT/PATH: debug-only"), and forgets them.
    static std::vector<std::string> TakeLeftOut();
};

} // namespace engine
