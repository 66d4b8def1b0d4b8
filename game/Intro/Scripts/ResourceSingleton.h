#pragma once
// Persistent template singleton: on first use the template named after T is instantiated under the DDOL host and
// its T component is held. A missing template, or one without a T component, is logged and reads as none.

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/Intro/Scripts/ClassName.h"
#include "game/TarnLib/Common/DDOL.h"
#include "game/TarnLib/Common/LoadSource.h"

#include <string>

template <class T> class ResourceSingleton : public engine::Behaviour
{
public:
    // T's short class name: the template's catalogue path.
    static const std::string& AssetName()
    {
        static const std::string name = singleton_detail::ShortClassName<T>();
        return name;
    }

    static T* Instance();

    // Creation hook.
    void Awake() override { Init(); }

protected:
    ResourceSingleton() { (void)registered_; }
    virtual void Init() {}

private:
    static inline engine::Ref<T> _instance;

    static inline const bool registered_ = []
    {
        engine::Reflect<ResourceSingleton<T>, engine::Behaviour>("ResourceSingleton<" +
                                                                 singleton_detail::ShortClassName<T>() + ">");
        return true;
    }();
};

template <class T> T* ResourceSingleton<T>::Instance()
{
    if (_instance) return _instance.Get();
    const engine::SceneObject* prefab = Tarn_Library::Common::LoadSource::LoadObject<engine::SceneObject>(AssetName());
    if (!prefab)
    {
        engine::Log::Errorf("ResourceSingleton: no template \"{}\" in the catalogue", AssetName());
        return nullptr;
    }
    engine::SceneObject& copy =
        engine::Instantiate(*prefab, &Tarn_Library::Common::DDOL::Instance()->transform(), false);
    T* component = copy.GetComponent<T>();
    if (!component)
    {
        engine::Log::Errorf("ResourceSingleton: template \"{}\" has no {} component", AssetName(), AssetName());
        engine::Destroy(&copy);
        return nullptr;
    }
    _instance = component;
    return component;
}
