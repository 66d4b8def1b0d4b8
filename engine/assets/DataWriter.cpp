/*
 * Turns live object trees into JSON. A TreeWriter first walks the given roots to record a path per
 * object, then walks them again to build the output, so a field can refer to an object that is
 * written later. Registered field writers take no context argument; the WriteScope around the walk
 * holds the writer, whose WriteReference turns pointers into data. The trees must not change in
 * between, since the paths are keyed by object address.
 */
#include "engine/assets/DataWriter.h"

#include "engine/assets/Catalogue.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

#include <string>
#include <unordered_map>

namespace engine
{
namespace
{

using nlohmann::json;

// References as data, with the paths of every written object.
class TreeWriter final : public WriteContext
{
public:
    explicit TreeWriter(const std::vector<const SceneObject*>& roots)
    {
        for (const SceneObject* root : roots)
            AddPaths(*root, root->name());
    }

    json WriteReference(const Object& target) override
    {
        // A component is addressed through its owner plus a type name: one on "Door" under root
        // "House" becomes {"ref": "House/Door", "component": <type name>}.
        const auto* component = dynamic_cast<const Component*>(&target);
        const SceneObject* object = component ? &component->gameObject() : dynamic_cast<const SceneObject*>(&target);
        json out;
        if (object)
        {
            // The written trees are asked before the catalogue, so a template root that is itself
            // being written is referred to by path.
            if (const auto it = paths_.find(object); it != paths_.end())
                out = {{"ref", it->second}};
            else if (std::string path = Catalogue::PathOf(*object); !path.empty())
                out = {{"template", path}};
            else
                return nullptr;
            if (component)
            {
                const TypeInfo* type = Registry::Of(*component);
                // Without a type name the entry would read as a reference to the whole object, so
                // the reference becomes null instead.
                if (!type) return nullptr;
                out["component"] = type->name();
            }
            return out;
        }
        if (std::string path = Catalogue::PathOf(target); !path.empty()) return {{"asset", path}};
        // Last resort for an object with no catalogue path: its type may supply a name, written as
        // a plain string.
        if (const TypeInfo* type = Registry::Of(target); type && type->nameOf) return type->nameOf(target);
        return nullptr;
    }

    json Write(const SceneObject& object) const
    {
        json out = json::object();
        out["name"] = object.name();
        if (object.tag() != "Untagged") out["tag"] = object.tag();
        if (const int layer = object.layer(); layer != 0)
        {
            // The name is used only if it leads back to the same layer. If layers 8 and 9 share a
            // name that resolves to 8, layer 9 is written as the number 9.
            const std::string name = LayerMask::LayerToName(layer);
            if (!name.empty() && LayerMask::NameToLayer(name) == layer)
                out["layer"] = name;
            else
                out["layer"] = layer;
        }
        if (!object.activeSelf()) out["active"] = false;
        const Transform& t = object.transform();
        out["transform"] = {{"position", FieldCodec<Vector3>::Write(t.localPosition())},
                            {"rotation", FieldCodec<Quaternion>::Write(t.localRotation())},
                            {"scale", FieldCodec<Vector3>::Write(t.localScale())}};
        json components = json::array();
        for (const auto& c : object.components())
        {
            const TypeInfo* type = Registry::Of(*c);
            // The transform is skipped because its pose is already in "transform"; a component
            // without a registered type is left out.
            if (!type || c.get() == &t) continue;
            json entry = {{"type", type->name()}};
            if (const auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) entry["enabled"] = false;
            json fields = json::object();
            // A field with no accessor, or whose accessor gives null, is omitted rather than
            // written as null.
            for (const FieldInfo* f : type->AllFields())
                if (const void* self = f->self ? f->self(c.get()) : nullptr) fields[f->name] = f->write(self);
            if (!fields.empty()) entry["fields"] = std::move(fields);
            components.push_back(std::move(entry));
        }
        if (!components.empty()) out["components"] = std::move(components);
        if (t.childCount() > 0)
        {
            json children = json::array();
            for (int i = 0; i < t.childCount(); ++i)
                children.push_back(Write(t.GetChild(i).gameObject()));
            out["children"] = std::move(children);
        }
        return out;
    }

private:
    void AddPaths(const SceneObject& object, const std::string& path)
    {
        // The first path stays: for roots A and its own child B, B keeps "A/B" and the later "B"
        // is ignored.
        paths_.emplace(&object, path);
        const Transform& t = object.transform();
        for (int i = 0; i < t.childCount(); ++i)
        {
            const SceneObject& child = t.GetChild(i).gameObject();
            AddPaths(child, path + "/" + child.name());
        }
    }

    std::unordered_map<const SceneObject*, std::string> paths_;
};

} // namespace

json DataWriter::WriteScene(const Scene& scene)
{
    const std::vector<SceneObject*> roots = scene.GetRootGameObjects();
    // The copy is needed because a vector of SceneObject* does not convert to a vector of const
    // SceneObject*.
    return WriteObjects(std::vector<const SceneObject*>(roots.begin(), roots.end()));
}

json DataWriter::WriteObjects(const std::vector<const SceneObject*>& roots)
{
    TreeWriter writer(roots);
    // Declared after the writer, so it is destroyed first and never outlives it.
    const WriteScope scope(writer);
    json objects = json::array();
    for (const SceneObject* root : roots)
        objects.push_back(writer.Write(*root));
    return {{"objects", std::move(objects)}};
}

} // namespace engine
