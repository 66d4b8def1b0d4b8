#pragma once
// Clocks and the frame's time values.

#include <atomic>
#include <chrono>

namespace engine
{

// Source of real time in seconds. Now() is readable from any thread.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

// Wall-clock time (the app at real speed).
class RealClock final : public Clock
{
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Time that moves only when told to (tests, fast runs): every run is reproducible.
class ManualClock final : public Clock
{
public:
    double Now() const override { return now_.load(std::memory_order_acquire); }
    void Advance(double seconds) { now_.store(Now() + seconds, std::memory_order_release); }

private:
    std::atomic<double> now_{0.0};
};

// The frame's time values, read through static accessors from the running engine.
class Time
{
public:
    static float deltaTime();         // scaled frame time; the fixed step inside FixedUpdate
    static float unscaledDeltaTime(); // real frame time (paused spans excluded)
    static float time();              // scaled time since start
    static float unscaledTime();      // real time since start, paused spans excluded
    static double timeAsDouble();
    static float realtimeSinceStartup(); // real time since start, paused spans included; any thread
    static double realtimeSinceStartupAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale); // negative clamps to 0 (logged); never changes fixedDeltaTime
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step); // 0 means no fixed steps
    static float maximumDeltaTime();
    static int frameCount();
    static bool inFixedTimeStep();
};

} // namespace engine
