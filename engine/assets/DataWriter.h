#pragma once
// Writes object trees back in the data format DataLoader reads (DataLoader.h), so a built scene can be saved and
// read again to the same data. Objects: name, tag (when not "Untagged"), layer (by name when it has one), active
// (when off), the local pose, and every registered component (Transform aside) with "enabled" (when off) and every
// registered field. References write as data: an object or component of the written trees by path ({"ref"}), a
// settings asset ({"asset"}), a template root or a component on it ({"template"}), an object loaded by name (a
// clip) as its name; anything else as null. Template instances write as the objects they made.

#include <nlohmann/json.hpp>
#include <vector>

namespace engine
{

class Scene;
class SceneObject;

class DataWriter
{
public:
    // {"objects": [...]} of the scene's root objects.
    static nlohmann::json WriteScene(const Scene& scene);
    // {"objects": [...]} of the given roots (references between them by path).
    static nlohmann::json WriteObjects(const std::vector<const SceneObject*>& roots);
};

} // namespace engine
