#pragma once
// The engine's enabled navigation surfaces, in the order they were enabled.

#include "engine/core/Engine.h"

#include <algorithm>
#include <vector>

namespace engine
{

class NavMeshSurface;

class NavSurfaces final : public EngineService
{
public:
    explicit NavSurfaces(Engine&) {}
    void Add(NavMeshSurface& s)
    {
        if (std::find(list.begin(), list.end(), &s) == list.end()) list.push_back(&s);
    }
    void Remove(NavMeshSurface& s) { std::erase(list, &s); }

    std::vector<NavMeshSurface*> list; // entries leave in OnDisable, before they are freed
};

} // namespace engine
