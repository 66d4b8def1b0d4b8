/*
 * Turns JSON data files into engine objects in two passes: TreeBuilder::Create makes the objects
 * and components and queues their field data, then TreeBuilder::ReadFields fills them in.
 * FileReader goes along with both passes, holding the current location for error lines and turning
 * references into pointers. Scene loads put the passes between the engine's BeginBuild and
 * EndBuild, template loads build into the prototype scene, and a settings asset is one object read
 * without TreeBuilder. Loads can nest, because an instance entry or a reference asks the Catalogue
 * for another template or asset midway. The data directory is shared between threads under a
 * mutex, while the records of left-out data are kept per thread.
 */
#include "engine/assets/DataLoader.h"

#include "engine/assets/Catalogue.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/ScriptableAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

#include <fstream>
#include <initializer_list>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace engine
{
namespace
{

namespace fs = std::filesystem;
using nlohmann::json;

// Grows in TreeBuilder::Skip and is emptied by TakeLeftOut. LoadTemplate also compares its size
// before and after a build to tell a root that was left out from one that was malformed.
thread_local std::vector<std::string> skippedEntries; // debug-only data left out, as "FILE: PATH"
// Template paths whose root was left out on this thread. The transparent comparator lets
// IsLeftOutTemplate search with a string_view without building a string.
thread_local std::set<std::string, std::less<>> leftOutTemplates;

// A function-local static is constructed on first use, so the mutex is ready even when another
// file's static initialiser asks for the directory.
std::mutex& DirectoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Returns the shared path itself, so hold DirectoryMutex for as long as the reference is used.
fs::path& DirectoryStorage()
{
    static fs::path directory = fs::path(ZK_SOURCE_DIR) / "data";
    return directory;
}

// A relative path that stays inside the data directory.
bool IsConfined(std::string_view relative)
{
    // The check goes by the parts of the path alone. An empty path, a rooted one and one with a
    // ".." part are refused, so "a/../b.json" fails even though it would end up inside the
    // directory.
    const fs::path path{std::string(relative)};
    if (path.empty() || path.has_root_path()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

// Reports errors at the current location ("FILE: OBJECT/PATH: Class.field: what") and resolves references.
class FileReader final : public ReadContext
{
public:
    explicit FileReader(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }

    // Moves to an object (empty path: the file itself) and clears the field.
    void At(std::string objectPath)
    {
        objectPath_ = std::move(objectPath);
        // A field belongs to the object it was set for, so it is dropped on a move; otherwise the
        // next error would name the new object with the old field.
        field_.clear();
        nested_.clear();
    }
    void SetField(std::string field)
    {
        field_ = std::move(field);
        // Starts the new field with no nested names, even if a read that ended in an exception
        // left some behind.
        nested_.clear();
    }

    void Error(std::string_view message) override
    {
        // With file "a.json", object "Root/Arm", field "Mover.path" and nested names "0" and "x",
        // the line becomes "a.json: Root/Arm: Mover.path.0.x: what". Nested names are printed only
        // when a field is set, and empty parts take no separator.
        std::string line = file_;
        if (!objectPath_.empty()) line += ": " + objectPath_;
        if (!field_.empty())
        {
            line += ": " + field_;
            for (const auto& n : nested_)
                line += "." + n;
        }
        line += ": ";
        line += message;
        Log::Error(line);
    }

    void EnterField(std::string_view name) override { nested_.emplace_back(name); }
    void ExitField() override
    {
        // At and SetField clear the nested names, so an exit may find nothing left to remove.
        if (!nested_.empty()) nested_.pop_back();
    }

    Object* ResolveReference(const json& reference) override
    {
        // Gives null for a reference that is malformed or cannot be found and writes no error line
        // of its own, so reporting is up to the caller.
        if (!reference.is_object()) return nullptr;
        // Tokens written by PatchWriter come first. They are valid just while ReadFieldPath
        // patches a field; at other times patchObjects is empty, the index is out of range and the
        // result is null.
        if (const auto token = reference.find(kPatchKey); token != reference.end() && reference.size() == 1)
            return token->is_number_unsigned() && token->get<size_t>() < patchObjects.size()
                       ? patchObjects[token->get<size_t>()]
                       : nullptr;
        const json* target = nullptr;
        const json* component = nullptr;
        std::string kind;
        // Accepts one target key plus an optional "component". A second target key, as in {"ref":
        // "A", "asset": "B"}, fails the !target test and falls through to the null return, as an
        // unknown key does.
        for (auto it = reference.begin(); it != reference.end(); ++it)
        {
            if (it.key() == "component")
                component = &*it;
            else if ((it.key() == "ref" || it.key() == "asset" || it.key() == "template") && !target)
            {
                target = &*it;
                kind = it.key();
            }
            else
                return nullptr;
        }
        if (!target || !target->is_string() || (component && !component->is_string())) return nullptr;
        const std::string& name = target->get_ref<const std::string&>();
        // A settings asset has no components, so adding "component" to an asset reference makes it
        // resolve to nothing.
        if (kind == "asset") return component ? nullptr : Catalogue::LoadObject<ScriptableAsset>(name);
        // "ref" searches the roots of this file, while "template" goes through the Catalogue and
        // may load another file before it returns.
        SceneObject* object = kind == "ref" ? FindPath(name) : Catalogue::LoadObject<SceneObject>(name);
        if (!object || !component) return object;
        const TypeInfo* wanted = Registry::Find(component->get_ref<const std::string&>());
        if (!wanted) return nullptr;
        // Takes the first component in object order whose class is the wanted one or derives from
        // it; components without type information are passed over.
        for (const auto& c : object->components())
            if (const TypeInfo* t = c->typeInfo(); t && t->IsA(*wanted)) return c.get();
        return nullptr;
    }

    // Reports every key of `j` that is not in `allowed`.
    void CheckKeys(const json& j, std::initializer_list<std::string_view> allowed)
    {
        // `j` must be an object, since the iterators have keys for objects only; callers test that
        // first. An unknown key is reported and the loading goes on.
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            bool known = false;
            for (const std::string_view a : allowed)
                known = known || it.key() == a;
            if (!known) Error("unknown key \"" + it.key() + "\"");
        }
    }

    // Reads one registered field of `target`, catching the parser's exceptions.
    void ReadField(const FieldInfo& field, Object& target, const json& value)
    {
        // field.self turns the object into the pointer that field.read expects. Null means that
        // the object does not contain this field, and reading through it would be invalid.
        void* self = field.self ? field.self(&target) : nullptr;
        if (!self)
        {
            Error("the field does not belong to this object");
            return;
        }
        try
        {
            field.read(self, value, *this);
        }
        catch (const json::exception& e)
        {
            // Ends a JSON type or lookup error at this one field, so the next fields are still
            // read. Exceptions of other kinds pass through.
            Error(e.what());
        }
    }

    // Reads every entry of a "fields" object into `target` of registered type `type`.
    void ReadFields(const TypeInfo& type, Object& target, const json& fields)
    {
        // The JSON library keeps object keys sorted, so fields are read in name order and not in
        // the order written: "speed" before "target", whichever comes first in the file.
        for (auto it = fields.begin(); it != fields.end(); ++it)
        {
            SetField(type.name() + "." + it.key());
            if (const FieldInfo* f = type.FindField(it.key()))
                ReadField(*f, target, it.value());
            else
                Error("unknown field");
        }
    }

    // Reads `value` into the part of a field named by a dotted path ("records.0.hp"): the field is written out,
    // patched at the path and read back.
    void ReadFieldPath(const TypeInfo& type, Object& target, std::string_view path, const json& value)
    {
        // For "records.0.hp" the dot is at 7, giving the field "records" and the rest "0.hp".
        // Without a dot, find returns npos and substr yields the whole path, which is then read as
        // a plain field.
        const size_t dot = path.find('.');
        const FieldInfo* field = type.FindField(path.substr(0, dot));
        if (!field)
        {
            Error("unknown field");
            return;
        }
        if (dot == std::string_view::npos)
        {
            ReadField(*field, target, value);
            return;
        }
        void* self = field->self ? field->self(&target) : nullptr;
        // ReadField makes the same test and writes the error line, so the message stays in one
        // place.
        if (!self) return ReadField(*field, target, value);
        // The whole field is read back after the patch, including parts the override does not
        // mention. Writing references as tokens lets those untouched references come back as the
        // same objects.
        PatchWriter writer(*this);
        json whole;
        {
            // The inner block ends the write scope before the patched value is read back.
            WriteScope scope(writer);
            whole = field->write(self);
        }
        const json::json_pointer at = DottedPointer(path.substr(dot + 1));
        // Indexing a JSON value by a pointer would create a missing part, so existence is tested
        // first. With two records, "records.2.hp" is reported and does not add a third.
        if (whole.contains(at))
        {
            whole[at] = value;
            ReadField(*field, target, whole);
        }
        else
            Error("no such part of the field");
        // Token numbers are indices into this list, so it is emptied to let the next patch count
        // from 0 again.
        patchObjects.clear();
    }

    // Filled by the caller of TreeBuilder between the two passes. A {"ref": path} resolves only
    // against roots already in this list, so it has to be complete before fields are read.
    std::vector<SceneObject*> roots; // the file's root objects, for {"ref": path}

private:
    static constexpr const char* kPatchKey = "$patch";

    // Writes references as tokens of patchObjects while a field is patched.
    class PatchWriter final : public WriteContext
    {
    public:
        explicit PatchWriter(FileReader& reader) : reader_(reader) {}
        json WriteReference(const Object& target) override
        {
            // ResolveReference hands out non-const pointers, hence the const_cast. The first
            // reference written becomes {"$patch": 0}, the second {"$patch": 1}.
            reader_.patchObjects.push_back(const_cast<Object*>(&target));
            return {{kPatchKey, reader_.patchObjects.size() - 1}};
        }

    private:
        FileReader& reader_;
    };

    SceneObject* FindPath(std::string_view path) const
    {
        // "Root/Child/Hand" splits into the root name "Root" and the rest "Child/Hand", which
        // Transform::Find looks up below that root.
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        for (SceneObject* root : roots)
        {
            if (root->name() != head) continue;
            if (slash == std::string_view::npos) return root;
            // The first root with a matching name decides. If the rest is not found below it,
            // later roots of the same name are not tried.
            Transform* found = root->transform().Find(path.substr(slash + 1));
            return found ? &found->gameObject() : nullptr;
        }
        return nullptr;
    }

    std::string file_;
    std::string objectPath_;
    std::string field_;
    std::vector<std::string> nested_;
    // Objects behind the tokens of the patch in progress, in the order they were written; not
    // owned.
    std::vector<Object*> patchObjects;
};

// The "objects" list of a scene or template file; none (reported) when the file is not shaped like one.
const json* ObjectList(const json& data, FileReader& reader)
{
    // Puts errors at the file itself. The returned pointer leads into `data`, which must stay
    // alive and unchanged while the list is used.
    reader.At("");
    if (!data.is_object())
    {
        reader.Error(std::string("expected a JSON object at the top, got ") + data.type_name());
        return nullptr;
    }
    reader.CheckKeys(data, {"objects"});
    auto it = data.find("objects");
    if (it == data.end() || !it->is_array())
    {
        reader.Error("expected an \"objects\" list");
        return nullptr;
    }
    return &*it;
}

// Creates objects and components from data (first phase) and reads their fields (second phase).
class TreeBuilder
{
public:
    // Both references must outlive the builder, and so must the JSON passed to Create, because
    // queued field data is kept as pointers into it.
    TreeBuilder(FileReader& reader, Scene& scene) : reader_(reader), scene_(scene) {}

    // Creates the object of `node` under `parent`, its components and, depth first, its children; a template
    // instance ({"instance": PATH}) is copied from its template. None when the entry is malformed or left out of
    // this build (debug-only).
    SceneObject* Create(const json& node, Transform* parent, const std::string& parentPath)
    {
        // The entry's own name is not known yet, so a malformed entry is reported at its parent.
        reader_.At(parentPath);
        if (!node.is_object())
        {
            reader_.Error(std::string("expected an object entry, got ") + node.type_name());
            return nullptr;
        }
        const auto instance = node.find("instance");
        std::string name;
        if (auto it = node.find("name"); it != node.end())
        {
            reader_.SetField("name");
            FieldCodec<std::string>::Read(name, *it, reader_);
        }
        SceneObject* prototype = nullptr;
        if (instance != node.end())
        {
            std::string templatePath;
            reader_.At(parentPath.empty() ? name : parentPath + "/" + name);
            reader_.SetField("instance");
            if (!FieldCodec<std::string>::Read(templatePath, *instance, reader_)) return nullptr;
            // May build the template's file right here, with its own reader and builder, before
            // this object is created.
            prototype = Catalogue::LoadTemplate(templatePath);
            if (!prototype)
            {
                // Must be asked after the load attempt, since that attempt is what records a
                // template as left out. A left-out template is noted without an error line; any
                // other failure is reported.
                if (!DataLoader::IsLeftOutTemplate(templatePath))
                    reader_.Error("no template \"" + templatePath + "\"");
                else
                    Skip(parentPath.empty() ? name : parentPath + "/" + name, "instance of " + templatePath);
                return nullptr;
            }
            // The name comes from the entry, else from the template's root, else it is
            // "GameObject".
            if (name.empty()) name = prototype->name();
        }
        if (name.empty()) name = "GameObject";
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        reader_.At(path);
        // The two kinds of entry allow different keys. "components" or "children" on an instance
        // is reported as unknown and not read, since the instance branch returns before those
        // steps.
        if (prototype)
            reader_.CheckKeys(node, {"instance", "name", "tag", "layer", "active", "transform", "overrides"});
        else
        {
            reader_.CheckKeys(node, {"name", "tag", "layer", "active", "transform", "components", "children"});
            // Tested before the object is created, so there is nothing to undo, and the children
            // go with it because the recursion below is not reached.
            if (NamesLeftOutClass(node))
            {
                Skip(path, "debug-only");
                return nullptr;
            }
        }

        SceneObject& object =
            prototype ? Instantiate(*prototype, parent) : Engine::Current().CreateObject(name, &scene_);
        // The copy is already placed under its parent by Instantiate but still needs its name. A
        // new object has its name and needs the parent.
        if (prototype)
            object.SetName(name);
        else if (parent)
            object.transform().SetParent(parent, false);
        // Keys that are absent change nothing, so a copy keeps the tag, layer, active state and
        // pose of its template.
        if (auto it = node.find("tag"); it != node.end()) ReadTag(object, *it);
        if (auto it = node.find("layer"); it != node.end()) ReadLayer(object, *it);
        if (auto it = node.find("active"); it != node.end())
        {
            bool active = true;
            reader_.SetField("active");
            if (FieldCodec<bool>::Read(active, *it, reader_)) object.SetActive(active);
        }
        if (auto it = node.find("transform"); it != node.end()) ReadTransform(object, *it);
        if (prototype)
        {
            // Overrides wait for the second pass because their values may refer to objects that
            // come later in the file.
            if (auto it = node.find("overrides"); it != node.end())
                overrides_.push_back({Ref<SceneObject>(object), &*it, path});
            return &object;
        }
        if (auto it = node.find("components"); it != node.end())
        {
            reader_.SetField("components");
            if (!it->is_array())
                reader_.Error(std::string("expected a list, got ") + it->type_name());
            else
                for (const auto& entry : *it)
                    CreateComponent(object, entry, path);
        }
        if (auto it = node.find("children"); it != node.end())
        {
            // CreateComponent moved the error location, so it is set back before the children are
            // looked at.
            reader_.At(path);
            reader_.SetField("children");
            if (!it->is_array())
                reader_.Error(std::string("expected a list, got ") + it->type_name());
            else
                for (const auto& child : *it)
                    Create(child, &object.transform(), path);
        }
        return &object;
    }

    // Second phase: every component's fields, in creation order.
    void ReadFields()
    {
        // Ref::Get gives null for a component that no longer exists, and its queued fields are
        // then dropped.
        for (const auto& p : pending_)
        {
            Component* c = p.component.Get();
            if (!c) continue;
            reader_.At(p.path);
            reader_.ReadFields(*p.type, *c, *p.fields);
        }
        // Overrides are applied after the queued component fields have been read. Both lists are
        // emptied, so a second call would do nothing.
        pending_.clear();
        for (const auto& o : overrides_)
            if (SceneObject* root = o.root.Get()) ApplyOverrides(*root, *o.overrides, o.path);
        overrides_.clear();
    }

private:
    struct PendingFields
    {
        Ref<Component> component;
        const TypeInfo* type;
        // Points into the parsed JSON document and is not owned, so the document must live until
        // ReadFields has run.
        const json* fields;
        std::string path;
    };

    struct PendingOverrides
    {
        // Root of the copy. Override paths are searched from here, not from the roots of the file.
        Ref<SceneObject> root;
        const json* overrides;
        std::string path;
    };

    // Records debug-only data left out of this build (no error line).
    void Skip(const std::string& path, const std::string& what)
    {
        // Gives "FILE: Root/Arm: debug-only", or "FILE: instance of Heroes/x" when the path is
        // empty.
        skippedEntries.push_back(reader_.file() + ": " + (path.empty() ? "" : path + ": ") + what);
    }

    // An object entry whose own components name a class this build leaves out.
    static bool NamesLeftOutClass(const json& node)
    {
        // Looks at this entry's own components; each child is tested when Create reaches it. A
        // malformed list or entry counts as no match here and is reported later, when the
        // components are created.
        const auto components = node.find("components");
        if (components == node.end() || !components->is_array()) return false;
        for (const auto& entry : *components)
            if (const auto type = entry.is_object() ? entry.find("type") : entry.end();
                type != entry.end() && type->is_string() && Registry::IsLeftOut(type->get_ref<const std::string&>()))
                return true;
        return false;
    }

    void ReadTag(SceneObject& object, const json& value)
    {
        std::string tag = object.tag();
        reader_.SetField("tag");
        if (!FieldCodec<std::string>::Read(tag, value, reader_)) return;
        // A tag that the project settings do not accept is reported, and the object keeps the one
        // it had.
        if (!ProjectSettings::Load().IsTag(tag))
            reader_.Error("no tag \"" + tag + "\" in " + ProjectSettings::kFile);
        else
            object.SetTag(std::move(tag));
    }

    // A layer index 0..31 or a layer name.
    void ReadLayer(SceneObject& object, const json& value)
    {
        reader_.SetField("layer");
        if (value.is_string())
        {
            // A negative result means that no layer has this name; the object then keeps its
            // current layer.
            const int layer = LayerMask::NameToLayer(value.get_ref<const std::string&>());
            if (layer < 0)
                reader_.Error("no layer is named \"" + value.get<std::string>() + "\"");
            else
                object.SetLayer(layer);
            return;
        }
        int layer = 0;
        if (!FieldCodec<int>::Read(layer, value, reader_)) return;
        // Both ends are checked before the object is touched: 0 and 31 are set, while -1 and 32
        // give an error and leave the layer as it was.
        if (layer >= 0 && layer < LayerMask::kLayerCount)
            object.SetLayer(layer);
        else
            reader_.Error("layer out of range (0..31)");
    }

    // overrides = [{"object": "Child/Path" (default: the instance's root), "component": "Class",
    //               "fields": {"name" or "name.part.0": VALUE}}]
    void ApplyOverrides(SceneObject& root, const json& overrides, const std::string& path)
    {
        reader_.At(path);
        reader_.SetField("overrides");
        if (!overrides.is_array())
        {
            reader_.Error(std::string("expected a list, got ") + overrides.type_name());
            return;
        }
        // Entries are applied in list order, so when two set the same field the later one wins. A
        // bad entry is reported and skipped without stopping the rest.
        for (size_t i = 0; i < overrides.size(); ++i)
        {
            const json& entry = overrides[i];
            // The previous entry may have moved the location to a child object, so it returns to
            // the instance's root. Problems in the second entry are then shown at "overrides[1]".
            reader_.At(path);
            reader_.SetField("overrides[" + std::to_string(i) + "]");
            if (!entry.is_object())
            {
                reader_.Error(std::string("expected an override (object), got ") + entry.type_name());
                continue;
            }
            reader_.CheckKeys(entry, {"object", "component", "fields"});
            SceneObject* target = &root;
            std::string objectPath;
            if (const auto it = entry.find("object"); it != entry.end())
            {
                if (!FieldCodec<std::string>::Read(objectPath, *it, reader_)) continue;
                // An empty path means the instance's root, the same as leaving "object" out.
                Transform* found = objectPath.empty() ? &root.transform() : root.transform().Find(objectPath);
                if (!found)
                {
                    reader_.Error("no object \"" + objectPath + "\" in the instance");
                    continue;
                }
                target = &found->gameObject();
            }
            const auto typeIt = entry.find("component");
            // A missing, non-text or unknown class name leaves `type` null, so these cases and a
            // class absent from the object all end in the one error below.
            const TypeInfo* type = typeIt != entry.end() && typeIt->is_string()
                                       ? Registry::Find(typeIt->get_ref<const std::string&>())
                                       : nullptr;
            Component* component = nullptr;
            if (type)
                for (const auto& c : target->components())
                    if (const TypeInfo* t = c->typeInfo(); t && t->IsA(*type))
                    {
                        component = c.get();
                        break;
                    }
            if (!component)
            {
                reader_.Error(typeIt == entry.end() ? "an override needs a \"component\""
                                                    : "no component " + typeIt->dump() + " on " + target->name());
                continue;
            }
            const auto fields = entry.find("fields");
            if (fields == entry.end() || !fields->is_object())
            {
                reader_.Error("an override needs a \"fields\" object");
                continue;
            }
            // For an instance at "Hero" and the object path "Body/Arm", errors are shown at
            // "Hero/Body/Arm".
            const std::string targetPath = target == &root ? path : path + "/" + objectPath;
            // Keys come in sorted order and a shorter key precedes its extensions, so "records" is
            // set as a whole before "records.0.hp" changes a part of it.
            for (auto it = fields->begin(); it != fields->end(); ++it)
            {
                reader_.At(targetPath);
                reader_.SetField(type->name() + "." + it.key());
                // Fields are looked up in the class the override names, even when the component
                // found is of a derived class.
                reader_.ReadFieldPath(*type, *component, it.key(), it.value());
            }
        }
    }

    void ReadTransform(SceneObject& object, const json& data)
    {
        reader_.SetField("transform");
        if (!data.is_object())
        {
            reader_.Error(std::string("expected an object, got ") + data.type_name());
            return;
        }
        reader_.CheckKeys(data, {"position", "rotation", "scale"});
        Transform& t = object.transform();
        // The three parts are independent. Each read starts from the current local value and is
        // stored only if it succeeds, so a bad rotation does not stop the scale from being set.
        if (auto it = data.find("position"); it != data.end())
        {
            Vector3 p = t.localPosition();
            reader_.SetField("transform.position");
            if (FieldCodec<Vector3>::Read(p, *it, reader_)) t.SetLocalPosition(p);
        }
        if (auto it = data.find("rotation"); it != data.end())
        {
            Quaternion q = t.localRotation();
            reader_.SetField("transform.rotation");
            if (FieldCodec<Quaternion>::Read(q, *it, reader_)) t.SetLocalRotation(q);
        }
        if (auto it = data.find("scale"); it != data.end())
        {
            Vector3 s = t.localScale();
            reader_.SetField("transform.scale");
            if (FieldCodec<Vector3>::Read(s, *it, reader_)) t.SetLocalScale(s);
        }
    }

    void CreateComponent(SceneObject& object, const json& entry, const std::string& path)
    {
        reader_.At(path);
        if (!entry.is_object())
        {
            reader_.Error(std::string("expected a component entry (object), got ") + entry.type_name());
            return;
        }
        auto typeIt = entry.find("type");
        if (typeIt == entry.end() || !typeIt->is_string())
        {
            reader_.Error("a component needs a \"type\" text");
            return;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        // Places unknown keys under the class name, as in "FILE: Root: Mover: unknown key ...".
        reader_.SetField(typeName);
        reader_.CheckKeys(entry, {"type", "enabled", "fields"});
        const TypeInfo* type = Registry::Find(typeName);
        if (!type || type->kind() != TypeKind::Component)
        {
            // Moving to the same path again clears the field, so the unknown class name is not
            // printed twice in one line.
            reader_.At(path);
            reader_.Error("unknown component type \"" + typeName + "\"");
            return;
        }
        // An object already has its Transform, and ReadTransform sets it from the object entry, so
        // a second one must not be added.
        if (type->type() == typeid(Transform))
        {
            reader_.Error("the Transform is given by the object's \"transform\"");
            return;
        }
        if (!type->createObject)
        {
            reader_.Error("this component type cannot be created (abstract or without a default constructor)");
            return;
        }
        std::unique_ptr<Object> made = type->createObject();
        // The registry hands out a plain Object, so the cast checks that it really is a component.
        // On failure `made` still owns the object and destroys it.
        auto* raw = dynamic_cast<Component*>(made.get());
        if (!raw)
        {
            reader_.Error("the registered type does not make a component");
            return;
        }
        // Ownership is released only after the cast has succeeded, and passes to a unique_ptr of
        // the component type on the next line.
        made.release();
        Component& component = object.AddComponent(std::unique_ptr<Component>(raw));

        if (auto it = entry.find("enabled"); it != entry.end())
        {
            bool enabled = true;
            reader_.SetField(type->name() + ".enabled");
            // Components that are not behaviours have no enabled state, so the key is reported for
            // them whatever its value is.
            if (auto* b = dynamic_cast<Behaviour*>(&component); !b)
                reader_.Error("only behaviours have \"enabled\"");
            else if (FieldCodec<bool>::Read(enabled, *it, reader_))
                b->SetEnabled(enabled);
        }
        // Fields are queued and not read here, because the objects they refer to may not exist
        // yet.
        if (auto it = entry.find("fields"); it != entry.end())
        {
            if (!it->is_object())
            {
                reader_.SetField(type->name() + ".fields");
                reader_.Error(std::string("expected an object, got ") + it->type_name());
            }
            else
                pending_.push_back({Ref<Component>(component), type, &*it, path});
        }
    }

    SceneObject& Instantiate(const SceneObject& prototype, Transform* parent)
    {
        detail::Placement placement;
        placement.parent = parent;
        // The scene is given as well as the parent, because the root of a scene or template has no
        // parent to take it from.
        placement.scene = &scene_;
        // The cast relies on the copy having the same type as the prototype passed in, a
        // SceneObject.
        return static_cast<SceneObject&>(*detail::InstantiateTree(prototype, placement, prototype));
    }

    FileReader& reader_;
    Scene& scene_;
    std::vector<PendingFields> pending_;
    std::vector<PendingOverrides> overrides_;
};

} // namespace

// ---- Data directory -------------------------------------------------------------------------------------------

fs::path DataLoader::dataDirectory()
{
    // Returns a copy made under the lock, so the caller's path does not change when another thread
    // sets a new directory.
    std::lock_guard lock(DirectoryMutex());
    return DirectoryStorage();
}

void DataLoader::SetDataDirectory(fs::path directory)
{
    std::lock_guard lock(DirectoryMutex());
    DirectoryStorage() = std::move(directory);
}

fs::path DataLoader::PathOf(std::string_view relative)
{
    // Joins without checking: an absolute `relative` would replace the data directory altogether.
    // ReadJson and Exists test the path with IsConfined before they call this.
    return dataDirectory() / fs::path(std::string(relative));
}

bool DataLoader::Exists(std::string_view relative)
{
    std::error_code ec;
    // The error_code overload makes a file system error count as "does not exist" and keeps it
    // from throwing.
    return IsConfined(relative) && fs::is_regular_file(PathOf(relative), ec);
}

// ---- Files ----------------------------------------------------------------------------------------------------

std::optional<json> DataLoader::ReadJson(std::string_view relative, bool quietIfMissing)
{
    if (!IsConfined(relative))
    {
        Log::Errorf("{}: not a path inside the data directory {}", relative, dataDirectory().string());
        return std::nullopt;
    }
    const fs::path file = PathOf(relative);
    JsonInput::File read = JsonInput::ReadFile(file);
    if (!read.text)
    {
        // Quiet mode covers a missing file only; one that exists but cannot be read is still
        // reported.
        if (!read.missing || !quietIfMissing) Log::Errorf("{}: {}", file.string(), read.error);
        return std::nullopt;
    }
    JsonInput::Parsed parsed = JsonInput::Parse(*read.text);
    if (!parsed.value) Log::Errorf("{}: malformed JSON: {}", file.string(), parsed.error);
    // parsed.value is empty after a parse error, so this also returns none. The move is written
    // out because a member of a local is not moved automatically.
    return std::move(parsed.value);
}

// ---- Building -------------------------------------------------------------------------------------------------

bool DataLoader::LoadScene(std::string_view name, Scene& scene)
{
    // The name "Boot" becomes "scenes/Boot.json".
    const std::string relative = "scenes/" + std::string(name) + ".json";
    const auto data = ReadJson(relative);
    return data && BuildScene(*data, PathOf(relative).string(), scene);
}

// False means that the data has no usable "objects" list. Errors inside single objects are logged
// and the result is still true.
bool DataLoader::BuildScene(const json& data, const std::string& fileLabel, Scene& scene)
{
    // Loaded before objects are built, because tags are checked against these settings and layers
    // may be given by names from project.json.
    ProjectSettings::Load();
    FileReader reader(fileLabel);
    const json* objects = ObjectList(data, reader);
    if (!objects) return false;
    Engine& engine = Engine::Current();
    // Must be matched by EndBuild. JSON exceptions are caught in between so that they cannot skip
    // it.
    engine.BeginBuild();
    try
    {
        TreeBuilder builder(reader, scene);
        // The full tree of one root is created before the next begins. Entries that gave no object
        // are not added, so no null root reaches FindPath.
        for (const auto& node : *objects)
            if (SceneObject* root = builder.Create(node, nullptr, "")) reader.roots.push_back(root);
        builder.ReadFields();
    }
    catch (const json::exception& e)
    {
        // The exception may come from anywhere in the file, so the last location is dropped.
        // Objects created so far stay in the scene, though fields not yet reached are left unread.
        reader.At("");
        reader.Error(e.what());
    }
    engine.EndBuild();
    return true;
}

SceneObject* DataLoader::LoadTemplate(std::string_view path, const std::function<void(SceneObject&)>& onRootCreated)
{
    const std::string relative = "templates/" + std::string(path) + ".json";
    // A missing file is silent here; TreeBuilder::Create writes its own error line when an
    // instance names a template that cannot be loaded.
    const auto data = ReadJson(relative, true);
    if (!data) return nullptr;
    ProjectSettings::Load();
    FileReader reader(PathOf(relative).string());
    const json* objects = ObjectList(*data, reader);
    if (!objects) return nullptr;
    if (objects->empty())
    {
        reader.Error("a template needs one root object");
        return nullptr;
    }
    if (objects->size() > 1)
        reader.Error(
            fmt::format("a template has exactly one root object; {} given, the first is used", objects->size()));
    try
    {
        TreeBuilder builder(reader, Engine::Current().prototypeScene());
        // Remembers how many entries were skipped before this build. If no root results and the
        // count has grown, as from 2 to 3, something was left out and the path is recorded;
        // otherwise the cause was an error.
        const size_t skipped = skippedEntries.size();
        SceneObject* root = builder.Create(objects->front(), nullptr, "");
        if (!root)
        {
            if (skippedEntries.size() > skipped) leftOutTemplates.emplace(path);
            return nullptr;
        }
        // A path recorded as left out earlier no longer counts as such once it builds.
        leftOutTemplates.erase(std::string(path));
        // The root has to be in the list before ReadFields, or references within the template
        // would not resolve.
        reader.roots.push_back(root);
        if (onRootCreated) onRootCreated(*root);
        builder.ReadFields();
        return root;
    }
    catch (const json::exception& e)
    {
        reader.At("");
        reader.Error(e.what());
        // Once the root exists it is returned even if reading its fields was cut short, since
        // onRootCreated may already have passed it on.
        return reader.roots.empty() ? nullptr : reader.roots.front();
    }
}

bool DataLoader::IsLeftOutTemplate(std::string_view path)
{
    // Reflects load attempts already made on this thread; a path that was not tried yet gives
    // false.
    return leftOutTemplates.contains(path);
}

std::vector<std::string> DataLoader::TakeLeftOut()
{
    std::vector<std::string> out;
    // The swap hands over the lines and leaves the thread's list empty. The record of left-out
    // templates is kept.
    out.swap(skippedEntries);
    return out;
}

ScriptableAsset* DataLoader::LoadAsset(std::string_view name, const std::function<void(ScriptableAsset&)>& onCreated)
{
    const std::string relative = "assets/" + std::string(name) + ".json";
    const auto data = ReadJson(relative, true);
    if (!data) return nullptr;
    FileReader reader(PathOf(relative).string());
    if (!data->is_object())
    {
        reader.Error(std::string("expected a JSON object at the top, got ") + data->type_name());
        return nullptr;
    }
    reader.CheckKeys(*data, {"type", "fields"});
    auto typeIt = data->find("type");
    if (typeIt == data->end() || !typeIt->is_string())
    {
        reader.Error("a settings asset needs a \"type\" text");
        return nullptr;
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = Registry::Find(typeName);
    // An unknown name, a class that is not an asset and one that cannot be created share one
    // message.
    if (!type || type->kind() != TypeKind::Asset || !type->createObject)
    {
        reader.Error("unknown settings asset type \"" + typeName + "\"");
        return nullptr;
    }
    std::unique_ptr<Object> made = type->createObject();
    // The registered kind is only a label, so the cast confirms the actual class before the object
    // is used as an asset.
    auto* asset = dynamic_cast<ScriptableAsset*>(made.get());
    if (!asset)
    {
        reader.Error("\"" + typeName + "\" is not a settings asset (derive it from engine::ScriptableAsset)");
        return nullptr;
    }
    // Named before it is adopted, so onCreated already sees the final name.
    asset->SetName(std::string(name));
    // Ownership goes to the engine here, while `asset` still points to the same object and is used
    // below.
    Engine::Current().Adopt(std::move(made));
    if (onCreated) onCreated(*asset);
    // Without "fields" the asset keeps the values its constructor gave it. If "fields" is not an
    // object, that is reported and the asset is still returned.
    if (auto it = data->find("fields"); it != data->end())
    {
        if (!it->is_object())
        {
            reader.SetField("fields");
            reader.Error(std::string("expected an object, got ") + it->type_name());
        }
        else
            reader.ReadFields(*type, *asset, *it);
    }
    return asset;
}

} // namespace engine
