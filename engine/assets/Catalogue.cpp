#include "engine/assets/Catalogue.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"

#include <map>
#include <string>

namespace engine
{
namespace
{

// The engine's loaded catalogue entries; an entry whose object was freed reads as none and is reloaded.
class CatalogueCache final : public EngineService
{
public:
    explicit CatalogueCache(Engine&) {}
    std::map<std::string, Ref<ScriptableAsset>, std::less<>> assets;
    std::map<std::string, Ref<SceneObject>, std::less<>> templates;
};

template <class T, class Load>
T* Cached(std::map<std::string, Ref<T>, std::less<>>& cache, std::string_view path, Load load)
{
    if (auto it = cache.find(path); it != cache.end())
    {
        if (T* found = it->second.Get()) return found;
        cache.erase(it);
    }
    // Registered as soon as it exists, so the file (or one it refers to) may refer back to it.
    const std::string key(path);
    return load(key, [&](T& made) { cache[key] = Ref<T>(made); });
}

} // namespace

ScriptableAsset* Catalogue::LoadAsset(std::string_view name)
{
    auto& cache = Engine::Current().Service<CatalogueCache>().assets;
    return Cached(cache, name, [](const std::string& key, auto onMade) { return DataLoader::LoadAsset(key, onMade); });
}

SceneObject* Catalogue::LoadTemplate(std::string_view path)
{
    auto& cache = Engine::Current().Service<CatalogueCache>().templates;
    return Cached(cache, path,
                  [](const std::string& key, auto onMade) { return DataLoader::LoadTemplate(key, onMade); });
}

Object* Catalogue::LoadAny(std::string_view path)
{
    if (ScriptableAsset* asset = LoadAsset(path)) return asset;
    return LoadTemplate(path);
}

std::string Catalogue::PathOf(const Object& object)
{
    const CatalogueCache* cache = Engine::Current().FindService<CatalogueCache>();
    if (!cache) return {};
    for (const auto& [path, asset] : cache->assets)
        if (asset.Get() == &object) return path;
    for (const auto& [path, root] : cache->templates)
        if (root.Get() == &object) return path;
    return {};
}

} // namespace engine
