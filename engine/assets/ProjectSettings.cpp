/*
 * Applies the project file to the engine once, when the service is constructed. Layer names go to
 * LayerMask, ignored pairs to Physics, axes and buttons to the InputSystem; the service itself
 * keeps just the tags and whether the file was present. Layers and tags are handled while walking
 * the top-level keys, and the collision matrix waits until that walk is over because its pairs may
 * use the new names. The readers report a bad entry through SettingsErrors and go on with the next
 * one.
 */
#include "engine/assets/ProjectSettings.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace engine
{
namespace
{

using nlohmann::json;

// IsTag accepts these beside the declared tags, so a project's list need not repeat them.
constexpr std::array<std::string_view, 7> kBuiltInTags = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                                          "MainCamera", "Player",  "GameController"};

// Reports "FILE: WHERE: what".
class SettingsErrors
{
public:
    SettingsErrors() : file_(DataLoader::PathOf(ProjectSettings::kFile).string()) {}
    void operator()(std::string_view where, std::string_view what) const
    {
        Log::Errorf("{}: {}: {}", file_, where, what);
    }

private:
    std::string file_;
};

// Strict index parser: the whole text must be a number within the layer range. "8" gives 8; "8x"
// leaves a character over, "-1" is negative, and an empty text does not parse, so those give none.
std::optional<int> IndexText(std::string_view text)
{
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value >= LayerMask::kLayerCount)
        return std::nullopt;
    return value;
}

void ReadLayers(const json& layers, const SettingsErrors& error)
{
    if (!layers.is_object())
    {
        error("layers", std::string("expected an object of index: name, got ") + layers.type_name());
        return;
    }
    for (auto it = layers.begin(); it != layers.end(); ++it)
    {
        // JSON object keys are text, so the index has to be parsed. A bad key or value skips that
        // layer alone.
        const auto index = IndexText(it.key());
        if (!index)
            error("layers." + it.key(), "expected a layer index 0..31");
        else if (!it->is_string())
            error("layers." + it.key(), std::string("expected a name, got ") + it->type_name());
        else
            LayerMask::SetLayerName(*index, it->get<std::string>());
    }
}

// Layer index from a number or a name, -1 for anything else, fractions included. A text is looked
// up purely as a name here, so "8" does not mean index 8 as it does in LayerOf.
int LayerValue(const json& value)
{
    if (value.is_number_integer())
    {
        // Read as 64 bits before the range check: 4294967304 cut to 32 bits would become 8 and
        // pass as a valid layer.
        const auto v = value.get<int64_t>();
        return v >= 0 && v < LayerMask::kLayerCount ? static_cast<int>(v) : -1;
    }
    return value.is_string() ? LayerMask::NameToLayer(value.get_ref<const std::string&>()) : -1;
}

void ReadMatrix(const json& pairs, const SettingsErrors& error)
{
    if (!pairs.is_array())
    {
        error("layerCollisionMatrix", std::string("expected a list of layer pairs, got ") + pairs.type_name());
        return;
    }
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        const json& pair = pairs[i];
        const std::string where = "layerCollisionMatrix[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2)
        {
            // A malformed pair is passed over and the remaining pairs still apply.
            error(where, "expected a pair of layers [A, B]");
            continue;
        }
        const int a = LayerValue(pair[0]);
        const int b = LayerValue(pair[1]);
        // When both layers are unknown, the message names the first one.
        if (a < 0 || b < 0)
            error(where, "no layer " + (a < 0 ? pair[0] : pair[1]).dump());
        else
            Physics::IgnoreLayerCollision(a, b, true);
    }
}

// Key names of `list` into `keys`; false (reported) on a bad entry.
bool ReadKeys(const json* list, const std::string& where, std::vector<KeyCode>& keys, const SettingsErrors& error)
{
    // A missing list is valid and leaves the keys empty.
    if (!list) return true;
    if (!list->is_array())
    {
        error(where, "expected a list of key names");
        return false;
    }
    for (const json& k : *list)
    {
        const auto code = k.is_string() ? KeyCodes::FromName(k.get_ref<const std::string&>()) : std::nullopt;
        if (!code)
        {
            // One bad key rejects the list. Keys already appended stay in the vector, so callers
            // must drop it when this returns false.
            error(where, "no key " + k.dump());
            return false;
        }
        keys.push_back(*code);
    }
    return true;
}

// Pointer to the value under a key, or null. It points into the given object and is valid only
// while that object lives unchanged.
const json* Member(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// One input entry (axis or button) checked for a name; none (reported) when it has none.
const std::string* EntryName(const json& entry, const std::string& where, const SettingsErrors& error)
{
    const json* name = entry.is_object() ? Member(entry, "name") : nullptr;
    // A non-null name also proves that the entry is an object, so the readers look up further
    // members without checking again.
    if (!name || !name->is_string() || name->get_ref<const std::string&>().empty())
    {
        error(where, "an entry needs a \"name\" text");
        return nullptr;
    }
    return &name->get_ref<const std::string&>();
}

// Calls `read(entry, where)` for each entry of the list under `key`.
template <class Read>
void ForEachEntry(const json& list, const std::string& key, const SettingsErrors& error, Read read)
{
    if (!list.is_array())
    {
        error(key, std::string("expected a list, got ") + list.type_name());
        return;
    }
    // The entry's label carries its position, such as "axes[0]", to which the readers add the
    // member name.
    for (size_t i = 0; i < list.size(); ++i)
        read(list[i], key + "[" + std::to_string(i) + "]");
}

// Builds the axis in a local definition and hands it over at the end, so any bad member drops the
// whole entry and the input system never sees a half-read axis. Members that are absent keep
// AxisDefinition's defaults.
void ReadAxis(const json& entry, const std::string& where, InputSystem& input, const SettingsErrors& error)
{
    const std::string* name = EntryName(entry, where, error);
    if (!name) return;
    AxisDefinition axis;
    axis.name = *name;
    if (!ReadKeys(Member(entry, "negative"), where + ".negative", axis.negative, error) ||
        !ReadKeys(Member(entry, "positive"), where + ".positive", axis.positive, error))
        return;
    // Pairs each key with the member it fills, so both numbers share one check. Zero is allowed,
    // negative values are not.
    for (auto [key, target] : {std::pair{"gravity", &axis.gravity}, std::pair{"sensitivity", &axis.sensitivity}})
        if (const json* v = Member(entry, key))
        {
            if (!v->is_number() || v->get<double>() < 0)
            {
                error(where + "." + key, "expected a number >= 0");
                return;
            }
            *target = v->get<float>();
        }
    if (const json* v = Member(entry, "snap"))
    {
        if (!v->is_boolean())
        {
            error(where + ".snap", "expected a boolean");
            return;
        }
        axis.snap = v->get<bool>();
    }
    input.DefineAxis(std::move(axis));
}

// An entry with a name but no "keys" still defines a button, one without keys.
void ReadButton(const json& entry, const std::string& where, InputSystem& input, const SettingsErrors& error)
{
    const std::string* name = EntryName(entry, where, error);
    std::vector<KeyCode> keys;
    if (name && ReadKeys(Member(entry, "keys"), where + ".keys", keys, error))
        input.DefineButton(*name, std::move(keys));
}

} // namespace

ProjectSettings::ProjectSettings(Engine& engine)
{
    const auto data = DataLoader::ReadJson(kFile, true);
    // With no data the service keeps its defaults: present() is false and IsTag accepts any tag.
    if (!data) return;
    const SettingsErrors error;
    if (!data->is_object())
    {
        error("top", std::string("expected a JSON object, got ") + data->type_name());
        return;
    }
    // Set once the top level is known to be an object; errors in single entries further down do
    // not take it back.
    present_ = true;
    // The matrix, axes and buttons are only recognised in this loop, to keep them from being
    // reported as unknown, and are read after it.
    for (auto it = data->begin(); it != data->end(); ++it)
    {
        const std::string& key = it.key();
        if (key == "layers")
            ReadLayers(*it, error);
        else if (key == "tags")
        {
            // The key alone makes IsTag strict, whatever its value holds: an empty list leaves
            // just the built-in tags valid.
            tagList_ = true;
            if (!it->is_array())
                error("tags", std::string("expected a list of names, got ") + it->type_name());
            else
                for (const json& tag : *it)
                {
                    if (tag.is_string() && !tag.get_ref<const std::string&>().empty())
                        tags_.push_back(tag.get<std::string>());
                    else
                        error("tags", "expected a name, got " + tag.dump());
                }
        }
        else if (key != "layerCollisionMatrix" && key != "axes" && key != "buttons")
            error(key, "unknown key");
    }
    // Pairs name layers: after every layer name is set.
    if (const json* matrix = Member(*data, "layerCollisionMatrix")) ReadMatrix(*matrix, error);
    // The input system is requested inside the callback, so a file without axis or button entries
    // does not ask for it.
    if (const json* axes = Member(*data, "axes"))
        ForEachEntry(*axes, "axes", error,
                     [&](const json& entry, const std::string& where)
                     { ReadAxis(entry, where, engine.Service<InputSystem>(), error); });
    if (const json* buttons = Member(*data, "buttons"))
        ForEachEntry(*buttons, "buttons", error,
                     [&](const json& entry, const std::string& where)
                     { ReadButton(entry, where, engine.Service<InputSystem>(), error); });
}

ProjectSettings& ProjectSettings::Load()
{
    return Engine::Current().Service<ProjectSettings>();
}

// With "tags": ["Enemy"], "Enemy" and the built-in "Player" pass while "Boss" does not. Without a
// declared list each tag passes.
bool ProjectSettings::IsTag(std::string_view tag) const
{
    return !tagList_ || std::find(kBuiltInTags.begin(), kBuiltInTags.end(), tag) != kBuiltInTags.end() ||
           std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

// Index text is tried before names, so "9" gives 9 even when that layer has no name. Names resolve
// against LayerMask's current state, so those from the project file are found only after the
// settings were applied.
int ProjectSettings::LayerOf(std::string_view name)
{
    if (const auto index = IndexText(name)) return *index;
    return LayerMask::NameToLayer(name);
}

} // namespace engine
