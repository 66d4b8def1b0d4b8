#pragma once
// The mission HUD: the running mission's title with an optional counter and a "MM:SS" countdown in scaled time.
// It ends the mission either way: DoneMission (success) or TimeUp (the countdown reaching 0), each logging
// "mission_end" with the id given to InitMission, playing "DoneMission" and opening the matching reward panel
// 2 s later. One ending per InitMission; a success stops the countdown at once.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace engine
{
class Animation;
class Text;
} // namespace engine

class MissionPanel : public engine::Behaviour
{
public:
    static constexpr float kEndingSeconds = 2;

    engine::Ref<engine::Animation> anim; // clips "OpenMission", "DoneMission"
    engine::Ref<engine::Text> textMission, textTimeCount;

    std::string _textMission; // the title without its counter
    int processAmount = 0, currentProcess = 0;
    float timeCount = 999;     // seconds left
    float maxTime = 0;         // seconds the countdown started with
    bool hasCountDown = false; // clearing it stops the countdown without a time-up
    bool isPause = false;      // the countdown does not count while set

    // Shows the panel for a mission; `pTimeCount` > 0 starts a countdown (replacing a running one), and
    // `hasProcess` a counter of `amout` steps. Logs "mission_start" with `missionName`.
    void InitMission(const std::string& missionName, const std::string& pTextMission, float pTimeCount, bool hasProcess,
                     int amout);
    // One step of the counter; the title shows it only when the mission has a counter.
    void UpdateProcess();
    // Success: "mission_end" completed with the seconds used, then after 2 s `nextStep`, the panel hidden and the
    // success reward panel opened. `showAds` has no effect.
    void DoneMission(bool showAds, std::function<void()> nextStep = {});
    // The end of a stage: the "DoneMission" clip only.
    void DoneMissionWithoutReward();
    // The countdown's end: "mission_end" timeup with the time limit, the running mission told to end, then after
    // 2 s the panel hidden and the time-up reward panel opened.
    void TimeUp();
    void Pause() { isPause = true; }
    void Resume() { isPause = false; }

    // The id given to the last InitMission.
    const std::string& missionId() const { return missionId_; }
    // An ending (success or time-up) has begun since the last InitMission.
    bool isEnding() const { return ending_; }

    // "MM:SS" of the whole seconds in `seconds` (90 gives "01:30").
    static std::string TimeText(float seconds);

protected:
    void OnDisable() override;

private:
    engine::Routine CountDown();
    engine::Routine FinishEnding(bool isFail, std::function<void()> nextStep);
    void StopCountDown();
    bool BeginEnding();

    std::string missionId_;
    bool hasProcess_ = false;
    bool ending_ = false;
    engine::RoutineHandle countDown_;
};
