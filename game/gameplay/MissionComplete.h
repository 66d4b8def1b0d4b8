#pragma once
// The reward panel after a mission, one for success and one for time-up: opening it counts the mission; a claim
// pays experience and money to the hub (double after a rewarded video), advances the second hero's unlock and has
// the director offer the next mission 5 s later.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class Animation;
class SceneObject;
} // namespace engine

class MissionComplete : public engine::Behaviour
{
public:
    static constexpr const char* CountKey = "mission_count";

    engine::Ref<engine::Animation> anim;                     // clip "MissionCompleted"
    bool isFail = false;                                     // the time-up panel
    engine::Ref<engine::SceneObject> immerView, immerParent; // the native-ad view
    int missionCount = 0;                                    // the stored count after this mission

    // Experience and money of a claim: success 100, time-up 50, doubled after the rewarded video.
    static int ClaimAmount(bool isFail, bool rewarded);

    // Opens the panel in the given mode and counts the mission ("mission_count" stored and sent with
    // "best_mission").
    void Active(bool isFail);
    // The plain claim: pays, then the "mission" interstitial.
    void OnClaim();
    // The rewarded claim: a "mission_reward" video; OnRewardDone pays when it rewards. Otherwise the panel stays.
    void OnClaimReward();
    // The rewarded video's reward: pays double, no interstitial. Nothing once the panel has closed.
    void OnRewardDone();
    void OnImmerLoaded();

private:
    // Closes the panel and pays; the next mission follows.
    void Claim(bool rewarded);
};
