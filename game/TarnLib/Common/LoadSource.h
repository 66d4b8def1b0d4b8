#pragma once
// Loading of settings assets and templates by catalogue path; every singleton and named settings asset goes
// through it.

#include "engine/assets/Catalogue.h"
#include "engine/ui/Sprite.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tarn_Library::Common
{

// A list of sprites; nothing in the game creates one.
struct SpriteArr
{
    std::vector<engine::Ref<engine::Sprite>> spriteArr;
};

class LoadSource
{
public:
    // The asset or template of type T stored under path; none, without a log line, when there is no such entry.
    template <class T> static T* LoadObject(std::string_view path) { return engine::Catalogue::LoadObject<T>(path); }

    // Asset-folder queries of the authoring tools. A running game has no asset folders to scan, so they find
    // nothing.
    static int NumberItem(std::string_view /*path*/) { return 0; }
    static int NumberItem(std::string_view /*path*/, std::string_view /*containtedSt*/) { return 0; }
    static std::vector<std::string> NumberItemName(std::string_view /*path*/) { return {}; }
    template <class T> static std::vector<T*> LoadAllAssetAtPath(std::string_view /*path*/) { return {}; }
    template <class T> static T* LoadAssetAtPath(std::string_view /*path*/) { return nullptr; }
    static std::vector<engine::Sprite*> LoadSpriteSheet(std::string_view /*path*/) { return {}; }
};

} // namespace Tarn_Library::Common
