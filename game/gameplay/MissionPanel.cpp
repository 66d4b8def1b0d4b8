/*
 * Takes a mission on the HUD from its opening, through a loop that ticks once a second, to one of
 * two endings. InitMission lowers the ending flag and starts the loop; DoneMission and TimeUp both
 * try to raise the flag, and the first to do so shuts the other out until the next InitMission.
 * Both then stop the loop and share a last routine that waits, hides the panel and opens the
 * reward. hasCountDown is the loop's run switch, tested again after each wait.
 */
#include "game/gameplay/MissionPanel.h"

#include "engine/animation/Animation.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/ui/Text.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/HubLink.h"
#include "game/gameplay/MissionComplete.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::string CounterTitle(const std::string& title, int done, int amount)
{
    return title + " (" + std::to_string(done) + "/" + std::to_string(amount) + ")";
}
} // namespace

std::string MissionPanel::TimeText(float seconds)
{
    // Fractions are cut off and negatives become 0, so 59.9 gives "00:59". Minutes do not roll
    // over into hours: 3600 gives "60:00".
    const int whole = std::max(0, static_cast<int>(seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

void MissionPanel::InitMission(const std::string& missionName, const std::string& pTextMission, float pTimeCount,
                               bool hasProcess, int amout)
{
    Constant::LogMissionStart("0", missionName);
    Constant::LogFirstMissionZeroStart();
    missionId_ = missionName;
    ending_ = false;
    gameObject().SetActive(true);
    _textMission = pTextMission;
    // A mission without a counter leaves none of the previous mission's behind.
    hasProcess_ = hasProcess;
    processAmount = hasProcess ? amout : 0;
    currentProcess = 0;
    if (textMission) textMission->SetText(hasProcess ? CounterTitle(pTextMission, 0, amout) : pTextMission);
    if (anim) anim->Play("OpenMission");
    if (pTimeCount <= 0) return;
    // The old loop must end before the switch goes back on below: both loops read the same fields,
    // and two running together would take two seconds off for each one that passes.
    StopCountDown();
    timeCount = maxTime = pTimeCount;
    // Set before the routine starts, because CountDown returns at once when it finds the switch
    // off.
    hasCountDown = true;
    countDown_ = StartRoutine(CountDown());
}

void MissionPanel::UpdateProcess()
{
    // The count has no upper limit, and reaching the full amount ends nothing by itself; the
    // mission has to call DoneMission.
    ++currentProcess;
    if (hasProcess_ && textMission) textMission->SetText(CounterTitle(_textMission, currentProcess, processAmount));
}

engine::Routine MissionPanel::CountDown()
{
    if (!hasCountDown) co_return;
    while (timeCount > 0)
    {
        co_await engine::WaitSeconds(1);
        // The switch may have been cleared during the wait, and then neither a tick nor a time-up
        // may follow.
        if (!hasCountDown) co_return;
        // The pause is looked at only when a second ends, so one that starts and ends within the
        // same second has no effect.
        if (isPause) continue;
        // A fractional limit stops at 0 instead of passing it: 2.5 goes to 1.5, 0.5 and 0, which
        // takes three ticks.
        timeCount = std::max(timeCount - 1, 0.0f);
        if (textTimeCount) textTimeCount->SetText(TimeText(timeCount));
    }
    if (textTimeCount) textTimeCount->SetText("00:00");
    hasCountDown = false;
    TimeUp();
}

void MissionPanel::StopCountDown()
{
    hasCountDown = false;
    StopRoutine(countDown_);
}

bool MissionPanel::BeginEnding()
{
    if (ending_) return false;
    ending_ = true;
    return true;
}

void MissionPanel::DoneMission(bool /*showAds*/, std::function<void()> nextStep)
{
    if (!BeginEnding()) return;
    Constant::LogFirstMissionZeroCompleted();
    // The time used comes from the ticks, so paused seconds are left out: a limit of 120 with 45
    // left sends 75.
    Constant::LogMissionEnd(missionId_, "completed", engine::ToText(maxTime - timeCount));
    // Stopped now, not when the panel hides: a success in the countdown's last seconds must not also time up.
    StopCountDown();
    if (anim) anim->Play("DoneMission");
    StartRoutine(FinishEnding(false, std::move(nextStep)));
}

void MissionPanel::DoneMissionWithoutReward()
{
    // The ending flag and the countdown are untouched, so the mission goes on and can still
    // succeed or time up later.
    if (anim) anim->Play("DoneMission");
}

void MissionPanel::TimeUp()
{
    if (!BeginEnding()) return;
    Constant::LogFirstMissionZeroTimeUp();
    Constant::LogMissionEnd(missionId_, "timeup", engine::ToText(maxTime));
    StopCountDown();
    // The ending flag is already up here, so a mission that reacts by calling DoneMission is
    // turned away.
    if (GameMisison* director = GameMisison::instance()) director->ForceEndMission();
    if (anim) anim->Play("DoneMission");
    StartRoutine(FinishEnding(true, {}));
}

engine::Routine MissionPanel::FinishEnding(bool isFail, std::function<void()> nextStep)
{
    co_await engine::WaitSeconds(kEndingSeconds);
    // Runs while the panel is still shown and before the reward opens; an empty step is skipped.
    if (nextStep) nextStep();
    auto* reward = HubLink<MissionComplete>(isFail ? &GameManager::missionFailed : &GameManager::missionComplete);
    gameObject().SetActive(false); // ends this routine once this step returns
    if (reward != nullptr) reward->Active(isFail);
}

void MissionPanel::OnDisable()
{
    // Hiding the panel ends its routines, so the switch is cleared with them and does not claim a
    // countdown that no longer runs.
    hasCountDown = false;
}

ZK_REFLECT(MissionPanel, engine::Behaviour)
    .field("anim", &MissionPanel::anim)
    .field("textMission", &MissionPanel::textMission)
    .field("textTimeCount", &MissionPanel::textTimeCount)
    .field("timeCount", &MissionPanel::timeCount)
    .method("UpdateProcess", &MissionPanel::UpdateProcess)
    .method("DoneMissionWithoutReward", &MissionPanel::DoneMissionWithoutReward)
    .method("TimeUp", &MissionPanel::TimeUp)
    .method("Pause", &MissionPanel::Pause)
    .method("Resume", &MissionPanel::Resume);
