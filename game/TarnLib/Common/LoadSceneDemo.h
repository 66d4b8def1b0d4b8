#pragma once
// Demonstration: the L key loads `sceneName` behind the loader's default transition.

#include "engine/core/Component.h"

#include <string>

namespace Tarn_Library::Common
{

class LoadSceneDemo : public engine::Behaviour
{
public:
    std::string sceneName;

    void Update() override;
};

} // namespace Tarn_Library::Common
