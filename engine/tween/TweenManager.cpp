#include "engine/tween/TweenManager.h"

#include "engine/core/Component.h"
#include "engine/core/LifeWatch.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine
{

namespace
{
constexpr size_t kPrefetchAhead = 12;

// What a render reads and writes of a transform: the 44 bytes after the component's fields (parent, change-list
// fields, position, scale).
void Prefetch(const Transform* transform)
{
    const auto* bytes = reinterpret_cast<const char*>(transform) + sizeof(Component);
    __builtin_prefetch(bytes, 1);
    __builtin_prefetch(bytes + 43, 1);
}
} // namespace

TweenManager::TweenManager(Engine& engine) : engine_(engine)
{
    hook_ = engine_.AddStageHook(FrameStage::Tween, [this] { Update(); });
}

TweenManager::~TweenManager()
{
    engine_.RemoveStageHook(hook_);
    // Tweens held elsewhere (a handle's core) carry on without the store.
    for (const auto& t : owners_)
        Release(*t);
}

TweenManager& TweenManager::Get()
{
    return Engine::Current().Service<TweenManager>();
}

void TweenManager::Reserve(size_t tweens)
{
    records_.reserve(tweens);
    heads_.reserve(tweens);
    owners_.reserve(tweens);
}

void TweenManager::Add(const std::shared_ptr<Tween>& tween)
{
    tween->createdFrame = engine_.time().frameCount;
    tween->slot_ = static_cast<uint32_t>(records_.size());
    tween->manager_ = this;
    records_.emplace_back().flags = kFresh;
    heads_.emplace_back();
    owners_.push_back(tween);
    Refresh(*tween);
}

void TweenManager::Refresh(Tween& t)
{
    Record& r = records_[t.slot_];
    heads_[t.slot_] = {t.elapsed_, -1};
    r.delay = static_cast<float>(t.delay_);
    r.duration = static_cast<float>(t.duration_);
    r.loops = t.loops_;
    r.ease = static_cast<uint8_t>(t.easing_.ease());
    uint8_t flags = r.flags & (kTargetFreed | kFresh);
    if (t.loopType_ == LoopType::Yoyo) flags |= kYoyo;
    if (t.unscaled_) flags |= kUnscaled;
    if (t.paused_) flags |= kPaused;
    if (!t.runsAlone()) flags |= kEnded;

    // A transform tween on its own transform or that transform's object: rendered here once started.
    const Object* watch = nullptr;
    if (t.transformKind_ && !(flags & kEnded))
    {
        auto& move = static_cast<TransformTween&>(t);
        const Object* target = t.target_.Get();
        if (target && (target == move.transform_ || target == &move.transform_->gameObject())) watch = target;
        r.transform = move.transform_;
        r.property = static_cast<uint8_t>(move.property_);
        r.from = move.from_;
        r.delta = move.to_ - move.from_;
        if (move.snapping_) flags |= kSnapping;
        if (watch && t.started_ && !t.busy_ && !t.onUpdate_ && !t.onComplete_ && !t.easing_.curve() &&
            t.duration_ > 0 && r.duration == t.duration_ && r.delay == t.delay_)
            flags |= kFast;
    }
    if (watch != t.watching_)
    {
        Unwatch(t);
        if (watch) Watch(t, watch);
    }
    r.flags = flags;
}

namespace
{
// floor(p / duration), by conversion where that is exact, which a running tween's always is.
[[gnu::always_inline]] inline double PassAt(double p, double duration)
{
    const double q = p / duration;
    return q >= 0 && q < 0x1p52 ? static_cast<double>(static_cast<long>(q)) : std::floor(q);
}

// The eased progress at position p of a fast record's active span, inside pass `loop` (inline in the frame's pass).
[[gnu::always_inline]] inline float EasedIn(double p, double loop, double duration, bool yoyo, Ease ease)
{
    double fraction = std::min(p - loop * duration, duration) / duration;
    if (yoyo && (static_cast<long>(loop) & 1) != 0) fraction = 1.0 - fraction;
    return Easing::Evaluate(ease, static_cast<float>(fraction));
}

// A remembered pass holds while the play head is this many passes clear of its ends: p / duration cannot then
// round across them (for pass indices below kMaxKeptPass).
constexpr double kPassMargin = 1e-6;
constexpr double kMaxKeptPass = 1 << 20;
} // namespace

float TweenManager::EasedOf(const Record& r, double elapsed)
{
    const double p = elapsed - r.delay;
    return EasedIn(p, PassAt(p, r.duration), r.duration, r.flags & kYoyo, static_cast<Ease>(r.ease));
}

[[gnu::always_inline]] inline bool TweenManager::AdvanceFast(const Record& r, Head& head, double dt)
{
    const uint8_t flags = r.flags;
    if (flags & kTargetFreed) return false; // the tween ends quietly
    const double delay = r.delay;
    const double duration = r.duration;
    const double elapsed = head.elapsed + dt;
    const double p = elapsed - delay;
    const double total = r.loops < 0 ? std::numeric_limits<double>::infinity() : duration * r.loops;
    if (p < 0 || p > total - Tween::kTimeEpsilon) return false; // the end: callbacks and completion
    head.elapsed = elapsed;
    double loop = head.pass;
    if (!(loop >= 0 && p >= (loop + kPassMargin) * duration && p < (loop + (1 - kPassMargin)) * duration))
    {
        loop = PassAt(p, duration);
        head.pass = loop < kMaxKeptPass ? static_cast<int32_t>(loop) : -1;
    }
    const float e = EasedIn(p, loop, duration, flags & kYoyo, static_cast<Ease>(r.ease));
    Vector3 v = r.from + r.delta * e;
    if (flags & kSnapping) v = glm::round(glm::vec3(v));
    Transform& transform = *r.transform;
    const auto property = static_cast<TransformTween::Property>(r.property);
    if (property == TransformTween::Property::Position)
    {
        if (transform.parent())
            transform.SetPosition(v);
        else
            transform.SetLocalPosition(v);
    }
    else if (property == TransformTween::Property::LocalPosition)
        transform.SetLocalPosition(v);
    else
        transform.SetLocalScale(v);
    return true;
}

void TweenManager::Update()
{
    const auto& time = engine_.time();
    const double dt[2] = {time.deltaTime, time.unscaledDeltaTime};
    // By index over the tweens present at the start: callbacks may add tweens (they start next frame) or kill
    // any. Ended tweens are swapped behind the kept ones in the same pass, and freed when it ends.
    const size_t count = records_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // The transforms are scattered: ask for one a few records ahead while this one is worked out.
        if (i + kPrefetchAhead < count)
            if (const Transform* ahead = records_[i + kPrefetchAhead].transform) Prefetch(ahead);
        Record& r = records_[i];
        const uint8_t flags = r.flags;
        const bool fast = (flags & (kFast | kEnded | kPaused | kFresh | kTargetFreed)) == kFast;
        if (!(fast && AdvanceFast(r, heads_[i], dt[(flags & kUnscaled) ? 1 : 0])) && !AdvanceSlow(i, fast)) continue;
        if (kept != i)
        {
            records_[kept] = records_[i];
            heads_[kept] = heads_[i];
            owners_[kept].swap(owners_[i]);
            owners_[kept]->slot_ = static_cast<uint32_t>(kept);
        }
        ++kept;
    }
    if (kept == count) return;
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(kept),
                   records_.begin() + static_cast<std::ptrdiff_t>(count));
    heads_.erase(heads_.begin() + static_cast<std::ptrdiff_t>(kept),
                 heads_.begin() + static_cast<std::ptrdiff_t>(count));
    std::vector<std::shared_ptr<Tween>> ended(
        std::make_move_iterator(owners_.begin() + static_cast<std::ptrdiff_t>(kept)),
        std::make_move_iterator(owners_.begin() + static_cast<std::ptrdiff_t>(count)));
    owners_.erase(owners_.begin() + static_cast<std::ptrdiff_t>(kept),
                  owners_.begin() + static_cast<std::ptrdiff_t>(count));
    for (size_t i = kept; i < records_.size(); ++i) // added by callbacks during the pass
        owners_[i]->slot_ = static_cast<uint32_t>(i);
    // `ended` frees the finished tweens here, once the store is consistent again.
}

bool TweenManager::AdvanceSlow(size_t i, bool fastTried)
{
    const auto& time = engine_.time();
    Record& r = records_[i];
    if (!(r.flags & (kEnded | kPaused)) && (!(r.flags & kFresh) || owners_[i]->createdFrame != time.frameCount))
    {
        r.flags &= static_cast<uint8_t>(~kFresh);
        const double dt = (r.flags & kUnscaled) ? time.unscaledDeltaTime : time.deltaTime;
        if (fastTried || !(r.flags & kFast) || !AdvanceFast(r, heads_[i], dt))
        {
            Tween* t = owners_[i].get();
            t->Goto(t->elapsed() + dt); // refreshes the record (records_ may grow meanwhile)
        }
    }
    const uint8_t flags = records_[i].flags;
    if ((flags & kEnded) || (!(flags & kFast) && !owners_[i]->runsAlone()))
    {
        Release(*owners_[i]);
        return false;
    }
    return true;
}

void TweenManager::Release(Tween& t)
{
    t.Pull();
    Unwatch(t);
    t.slot_ = Tween::kNoSlot;
    t.manager_ = nullptr;
}

// ---- Freed targets ---------------------------------------------------------------------------------------------

void TweenManager::Watch(Tween& t, const Object* target)
{
    auto [it, added] = watched_.try_emplace(target);
    if (added) LifeWatch::Of(*target).Add(&TweenManager::OnTargetFreed, this, target);
    it->second.push_back(&t);
    t.watching_ = target;
}

void TweenManager::Unwatch(Tween& t)
{
    if (!t.watching_) return;
    const auto it = watched_.find(t.watching_);
    if (it != watched_.end())
    {
        std::erase(it->second, &t);
        if (it->second.empty())
        {
            LifeWatch::Of(*it->first).Remove(&TweenManager::OnTargetFreed, this);
            watched_.erase(it);
        }
    }
    t.watching_ = nullptr;
}

void TweenManager::OnTargetFreed(void* manager, const Object* target)
{
    auto& self = *static_cast<TweenManager*>(manager);
    const auto it = self.watched_.find(target);
    if (it == self.watched_.end()) return;
    for (Tween* t : it->second)
    {
        t->watching_ = nullptr;
        if (t->slot_ == Tween::kNoSlot) continue;
        Record& r = self.records_[t->slot_];
        r.flags |= kTargetFreed;
        r.transform = nullptr;
    }
    self.watched_.erase(it);
}

// ---- Kills -----------------------------------------------------------------------------------------------------

template <class Match> int TweenManager::KillWhere(Match match, bool complete)
{
    // A snapshot: completion callbacks may start new tweens.
    std::vector<std::shared_ptr<Tween>> matched;
    for (const auto& t : owners_)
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
        std::count_if(owners_.begin(), owners_.end(), [](const std::shared_ptr<Tween>& t) { return t->runsAlone(); }));
}

} // namespace engine
