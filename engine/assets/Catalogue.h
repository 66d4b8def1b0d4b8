#pragma once
// Settings assets and templates by catalogue path, loaded from the data directory on first use (see DataLoader.h):
//
//   auto* configs = Catalogue::LoadObject<NetConfigsSO>("Configs SO");        // assets/Configs SO.json
//   auto* hero = Catalogue::LoadObject<SceneObject>("Heroes/spiderHero");    // templates/Heroes/spiderHero.json
//
// The same object is returned per path until it is destroyed (engine::Destroy); the next call then reads the file
// again. Missing or of another type: none, without a log line, and the next call tries again. Template prototypes
// live in the engine's prototype scene and never wake; Instantiate makes live copies.

#include "engine/assets/ScriptableAsset.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace engine
{

class Catalogue
{
public:
    // T: a settings asset class (assets/), SceneObject (a template's root, templates/), a component class (that
    // component on a template's root) or Object (an asset, else a template).
    template <class T> static T* LoadObject(std::string_view path)
    {
        if constexpr (std::is_base_of_v<ScriptableAsset, T>)
            return dynamic_cast<T*>(LoadAsset(path));
        else if constexpr (std::is_same_v<T, SceneObject>)
            return LoadTemplate(path);
        else if constexpr (std::is_base_of_v<Component, T>)
        {
            SceneObject* root = LoadTemplate(path);
            return root ? root->GetComponent<T>() : nullptr;
        }
        else
        {
            static_assert(std::is_same_v<T, Object>, "LoadObject<T>: T is an asset, SceneObject, component or Object");
            return LoadAny(path);
        }
    }

    // The settings asset at assets/NAME.json; none when missing.
    static ScriptableAsset* LoadAsset(std::string_view name);
    // The prototype root of templates/PATH.json; none when missing.
    static SceneObject* LoadTemplate(std::string_view path);
    // The asset at `path`, else the template; none when neither exists.
    static Object* LoadAny(std::string_view path);
    // The path a loaded asset or template root is cached under; "" for any other object.
    static std::string PathOf(const Object& object);
};

} // namespace engine
