#include "engine/tween/TweenManager.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine
{

TweenManager::TweenManager(Engine& engine) : engine_(engine)
{
    hook_ = engine_.AddStageHook(FrameStage::Tween, [this] { Update(); });
}

TweenManager::~TweenManager()
{
    engine_.RemoveStageHook(hook_);
}

TweenManager& TweenManager::Get()
{
    return Engine::Current().Service<TweenManager>();
}

void TweenManager::Add(const std::shared_ptr<Tween>& tween)
{
    tween->createdFrame = engine_.time().frameCount;
    tweens_.push_back(tween);
}

void TweenManager::Update()
{
    const auto& time = engine_.time();
    // By index over the tweens present at the start: callbacks may add tweens (they start next frame) or kill
    // any. Ended tweens are swapped behind the kept ones in the same pass, and freed when it ends.
    const size_t count = tweens_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        Tween* t = tweens_[i].get();
        if (t->runsAlone() && !t->paused() && t->createdFrame != time.frameCount)
            t->Goto(t->elapsed() + (t->unscaled() ? time.unscaledDeltaTime : time.deltaTime));
        if (!t->runsAlone()) continue;
        if (kept != i) tweens_[kept].swap(tweens_[i]);
        ++kept;
    }
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(kept),
                  tweens_.begin() + static_cast<std::ptrdiff_t>(count));
}

template <class Match> int TweenManager::KillWhere(Match match, bool complete)
{
    // A snapshot: completion callbacks may start new tweens.
    std::vector<std::shared_ptr<Tween>> matched;
    for (const auto& t : tweens_)
        if (t->runsAlone() && match(*t)) matched.push_back(t);
    for (const auto& t : matched)
        t->Kill(complete);
    return static_cast<int>(matched.size());
}

int TweenManager::KillAll(bool complete)
{
    return KillWhere([](const Tween&) { return true; }, complete);
}

int TweenManager::KillTarget(const Object& target, bool complete, bool includeComponents)
{
    const auto* object = dynamic_cast<const SceneObject*>(&target);
    return KillWhere(
        [&](const Tween& t)
        {
            const Object* on = t.target();
            if (on == &target) return true;
            const auto* component = includeComponents && object ? dynamic_cast<const Component*>(on) : nullptr;
            return component && &component->gameObject() == object;
        },
        complete);
}

int TweenManager::activeCount() const
{
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const std::shared_ptr<Tween>& t) { return t->runsAlone(); }));
}

} // namespace engine
