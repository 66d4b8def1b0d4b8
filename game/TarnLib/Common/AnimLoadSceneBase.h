#pragma once
// Base of the transitions the scene loader plays around a load. The loader spawns one per class under itself and
// reuses it; a spawned transition starts inactive and shows and hides its own panel.

#include "engine/core/Component.h"

#include <functional>
#include <string>

namespace Tarn_Library::Common
{

class AnimLoadSceneBase : public engine::Behaviour
{
public:
    // Before the load starts; calls onComplete at once (when set) unless a transition waits for something.
    virtual void BeforeLoad(const std::string& sceneName, std::function<void()> onComplete);
    // Shows the transition.
    virtual void StartLoad(const std::string& sceneName) = 0;
    // Each frame of the load, with its progress (0 to 1).
    virtual void UpdateLoad(float progress);
    // Hides the transition; must call onComplete exactly once when done.
    virtual void EndLoad(const std::string& sceneName, std::function<void()> onComplete) = 0;

    // Deactivates the transition's own object.
    void SetupDefault();
};

} // namespace Tarn_Library::Common
