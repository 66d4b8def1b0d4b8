#pragma once
// Settings-asset singleton: loaded on first use from the catalogue under T's short class name. While the asset is
// missing it reads none, silently, and the next call tries again.

#include "engine/assets/ScriptableAsset.h"
#include "engine/core/Reflection.h"
#include "game/Intro/Scripts/ClassName.h"
#include "game/TarnLib/Common/LoadSource.h"

template <class T> class ResourceSOManager : public engine::ScriptableAsset
{
public:
    static T* Instance()
    {
        if (!ins) ins = Tarn_Library::Common::LoadSource::LoadObject<T>(singleton_detail::ShortClassName<T>());
        return ins.Get();
    }

protected:
    ResourceSOManager() { (void)registered_; }

private:
    static inline engine::Ref<T> ins;

    static inline const bool registered_ = []
    {
        engine::Reflect<ResourceSOManager<T>, engine::ScriptableAsset>("ResourceSOManager<" +
                                                                       singleton_detail::ShortClassName<T>() + ">");
        return true;
    }();
};
