#pragma once
// The project settings of data/project.json, read once per engine: by the app at boot, and by the data loader
// before it builds a scene or template, so named layers and tags resolve. Every part is optional:
//
//   {"layers": {"8": "Building", "9": "Player"},         layer names by index (8..31 are the user layers;
//                                                        0..7 keep their built-in names unless given)
//    "tags": ["Player", "Enemy"],                        tags beside the built-in ones ("Untagged", "Respawn",
//                                                        "Finish", "EditorOnly", "MainCamera", "Player",
//                                                        "GameController"); with a list, data may use no others
//    "layerCollisionMatrix": [["Player", "UI"], ...],    layer pairs that do not collide (all others do)
//    "axes": [{"name": "Horizontal", "negative": ["A", "LeftArrow"], "positive": ["D", "RightArrow"],
//              "gravity": 3, "sensitivity": 3, "snap": true}],
//    "buttons": [{"name": "Fire1", "keys": ["LeftControl", "Mouse0"]}]}
//
// Layers in pairs are names or indices. A bad entry is one error line naming the file and the entry; the rest
// applies. Layer names go to LayerMask, the matrix to Physics::IgnoreLayerCollision, axes and buttons to the
// input system (defining or replacing them).

#include "engine/core/Engine.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class ProjectSettings final : public EngineService
{
public:
    static constexpr const char* kFile = "project.json";

    // Reads and applies the file (missing: nothing changes).
    explicit ProjectSettings(Engine& engine);

    // The current engine's settings, read on the first call.
    static ProjectSettings& Load();

    // The file was there and readable.
    bool present() const { return present_; }
    // Declared tags (without the built-in ones).
    const std::vector<std::string>& tags() const { return tags_; }
    // A built-in or declared tag; every tag when the file declares no list.
    bool IsTag(std::string_view tag) const;
    // The layer of a name or "N" index text; -1 when there is none.
    static int LayerOf(std::string_view name);

private:
    bool present_ = false;
    bool tagList_ = false;
    std::vector<std::string> tags_;
};

} // namespace engine
