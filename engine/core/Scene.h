#pragma once
// A loaded scene: its name and its root objects in order.

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

class SceneObject;

class Scene
{
public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    int buildIndex() const { return buildIndex_; }
    // Root objects in hierarchy order.
    std::vector<SceneObject*> GetRootGameObjects() const;
    // Every object of the scene in creation order (engine use).
    const std::vector<SceneObject*>& objects() const { return objects_; }

private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;
    std::string name_;
    bool loaded_ = true;
    bool persistent_ = false;
    bool prototypes_ = false; // holds template prototypes: never awoken, never stepped
    int buildIndex_ = -1;
    uint64_t loadSeq_ = 0;
    std::vector<SceneObject*> objects_; // creation order
    std::vector<SceneObject*> roots_;
};

} // namespace engine
