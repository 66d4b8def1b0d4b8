#pragma once
// The two popups the hub opens: the level-up screen, which holds the mission countdown, the break-time counter and
// the banner while it reveals the new level and plays the video of the ability that level brings; and the
// hero-unlock popup, which stops the game while its bar fills in real time to the second hero's unlock progress
// and offers that hero at once through a rewarded ad.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace engine
{
class Animator;
class AudioSource;
class Image;
class SceneObject;
class Text;
class VideoClip;
class VideoPlayer;
} // namespace engine

class UILevelUp : public engine::Behaviour
{
public:
    std::vector<engine::Ref<engine::VideoClip>> videos; // one per level from 2
    engine::Ref<engine::VideoPlayer> videoplayer;
    engine::Ref<engine::AudioSource> levelUpSound;
    std::vector<engine::Ref<engine::SceneObject>> textGuild; // guide texts, parallel to videos
    engine::Ref<engine::Text> textLevel;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::SceneObject> title, levelView, abilityText, abilityRender, btClose, btClose1;

    // Opens the screen for a new level (2 or more).
    void Init(int level);
    void OnClose();

private:
    engine::Routine Reveal(int n);
    static void HoldGame(bool held);
};

class UINewHero : public engine::Behaviour
{
public:
    std::vector<engine::Ref<engine::VideoClip>> listVideos; // flight, boost, rocket, laser
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::Animator> anim; // state "start"
    engine::Ref<engine::Image> heroProcess;
    engine::Ref<engine::Text> textProcess;
    std::string _heroName;
    int currentProcess = 0; // shown on the bar
    int targetProcess = 0;

    // From the unlock button with the hero it shows.
    void Init(const std::string& heroName);
    void OnTry();
    void OnWatchAdsDone();
    void OnClose();
    void OnFlyClick(bool value) { Preview(value, 0); }
    void OnBoostClick(bool value) { Preview(value, 1); }
    void OnRoketClick(bool value) { Preview(value, 2); }
    void OnLaserClick(bool value) { Preview(value, 3); }

private:
    engine::Routine Fill();
    void ShowProcess(float value);
    void Preview(bool value, int index);
    void Close();
};
