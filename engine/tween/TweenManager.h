#pragma once
// Per-engine store of running tweens, advanced in step 6 (FrameStage::Tween) by the frame's scaled or unscaled
// time; their callbacks run there. Each tween has a compact record in a dense array (timing, ease, flags, and for
// a transform tween its from/to and transform); the tween object holds the callbacks and the rest. A plain
// transform tween (no callbacks, no curve) is rendered from its record straight into the transform between its
// start and its end; everything else goes through the tween. Finished, killed and orphaned tweens leave in the
// same pass; the targets of transform tweens tell the store when they are freed.

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine
{

class TweenManager final : public EngineService
{
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;

    // The running engine's manager.
    static TweenManager& Get();

    // Starts advancing the tween from the next frame on.
    void Add(const std::shared_ptr<Tween>& tween);
    // Capacity hint for the expected number of live tweens.
    void Reserve(size_t tweens);

    // Kills every running tween; returns how many.
    int KillAll(bool complete = false);
    // Kills the running tweens whose target is `target` (with includeComponents, also those on a component of
    // that scene object); returns how many.
    int KillTarget(const Object& target, bool complete = false, bool includeComponents = false);
    // Tweens still running on their own (not finished, not inside a sequence).
    int activeCount() const;

    // One pass over the running tweens (the stage hook).
    void Update();

private:
    friend class Tween;

    enum Flags : uint8_t
    {
        kFast = 1, // rendered from the record while in the middle of its run
        kYoyo = 2,
        kUnscaled = 4,
        kPaused = 8,
        kSnapping = 16,
        kEnded = 32,       // finished, killed or inside a sequence: leaves in the next pass
        kTargetFreed = 64, // told by the target's life watch
        kFresh = 128,      // not advanced yet: waits for the frame after its creation
    };

    // 48 bytes, only read by the frame's pass (the play heads apart are what it writes); the tween itself is
    // owners_ at the same index.
    struct Record
    {
        Vector3 from;
        Vector3 delta; // to - from
        Transform* transform = nullptr;
        // A fast record's delay and duration: a transform tween's are whole floats.
        float delay = 0;
        float duration = 0;
        int loops = 1;
        uint8_t ease = 0;
        uint8_t property = 0;
        uint8_t flags = 0;
    };
    static_assert(sizeof(Record) <= 48, "four records fit three cache lines");

    // A record's play head, and the pass it was last found in (-1: none), which spares the frame's pass a
    // division while the play head stays clear of the pass's ends.
    struct Head
    {
        double elapsed = 0;
        int32_t pass = -1;
    };

    // Copies the tween's settings and state into its record.
    void Refresh(Tween& tween);
    // Moves a fast record's play head one step on and renders it; false when the step needs the tween (start,
    // end, freed target).
    static bool AdvanceFast(const Record& record, Head& head, double dt);
    // Advances record i through its tween when it is not a fast one (or its fast step failed: fastTried);
    // false when it ended, once released.
    [[gnu::noinline]] bool AdvanceSlow(size_t i, bool fastTried);
    // The eased progress of a fast record at play head `elapsed`.
    static float EasedOf(const Record& record, double elapsed);
    // Takes a leaving tween out of the store's bookkeeping (the record itself is dropped by the caller).
    void Release(Tween& tween);
    void Watch(Tween& tween, const Object* target);
    void Unwatch(Tween& tween);
    static void OnTargetFreed(void* manager, const Object* target);
    template <class Match> int KillWhere(Match match, bool complete);

    Engine& engine_;
    int hook_ = 0;
    std::vector<Record> records_;
    std::vector<Head> heads_;                    // beside records_: the play heads, authoritative while kFast is set
    std::vector<std::shared_ptr<Tween>> owners_; // beside records_, same order
    // Watched targets and their tweens.
    std::unordered_map<const Object*, std::vector<Tween*>> watched_;
};

} // namespace engine
