/*
 * Drives two popups that present something new to the player, each with preview videos played
 * through PlayClip. The level-up screen lets time run but pauses the break-time counter and
 * mission countdown, reveals its parts in a timed sequence and releases the hold in OnClose. The
 * new-hero popup either hands the hero over at once or stops time, animates the unlock percentage
 * and waits for a rewarded video or a close. Both stop their earlier routines when opened again,
 * so only one sequence runs.
 */
#include "game/gameplay/LevelScreens.h"

#include "addons/time/SlowMotion.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Texture2D.h"
#include "engine/media/VideoPlayer.h"
#include "engine/tween/GameTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/BreakTime.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/HubLink.h"
#include "game/gameplay/MissionPanel.h"

#include <cmath>

namespace
{

void Show(const engine::Ref<engine::SceneObject>& object, bool shown)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// Plays `clips[index]` on the player, the render texture cleared first; an index outside the list logs.
bool PlayClip(engine::VideoPlayer* player, const std::vector<engine::Ref<engine::VideoClip>>& clips, int index,
              const char* owner)
{
    // Checked before the player, so a bad index is logged even when no player is linked.
    if (index < 0 || static_cast<std::size_t>(index) >= clips.size())
    {
        engine::Log::Warningf("{}: no video {} of {}", owner, index, clips.size());
        return false;
    }
    if (player == nullptr) return false;
    player->SetClip(clips[static_cast<std::size_t>(index)].Get());
    // Without the clear, the last frame of the previous clip would stay visible until the new one
    // delivers its first.
    if (engine::RenderTexture* texture = player->targetTexture()) texture->Clear();
    player->Play();
    return true;
}

} // namespace

// ---- UILevelUp ------------------------------------------------------------------------------------------------

// The break-time counter, the mission countdown and the banner, held while the screen is open.
void UILevelUp::HoldGame(bool held)
{
    // Hub, mission panel and ad facade are each optional. Init holds and OnClose releases, so a
    // way of closing the screen that skips OnClose would leave the counters paused and the banner
    // hidden.
    if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->breakAds)
        held ? hub->breakAds->Pause() : hub->breakAds->Resume();
    if (MissionPanel* panel = HubLink<MissionPanel>(&GameManager::missionPanel1))
        held ? panel->Pause() : panel->Resume();
    if (AdManager* ads = AdManager::instance()) held ? ads->HideBanner() : ads->ShowBanner();
}

void UILevelUp::Init(int level)
{
    gameObject().SetActive(true);
    HoldGame(true);
    if (engine::Image* image = background.Get())
    {
        image->gameObject().SetActive(true);
        // Starts as fully transparent white, from which Reveal fades it in.
        image->SetColor({1, 1, 1, 0});
    }
    if (engine::Text* text = textLevel.Get()) text->SetText(std::to_string(level));
    // A second level-up while the screen is open restarts the reveal instead of running two side
    // by side.
    StopAllRoutines();
    // Abilities begin at level 2: level 2 passes 1, which Reveal turns into video and guide text
    // 0.
    StartRoutine(Reveal(level - 1));
    if (engine::AudioSource* sound = levelUpSound.Get()) sound->Play();
}

// Times from the start: fade at 0.1 s, title at 0.8, level at 0.9, then either the plain close
// button at 1.1, or ability text at 1.1, video at 1.2 and close button at 1.5. The waits are in
// scaled time, so a stopped game would stall the reveal before any close button shows.
engine::Routine UILevelUp::Reveal(int n)
{
    co_await engine::WaitSeconds(0.1f);
    if (engine::Image* image = background.Get()) engine::GameTween::ColorTo(*image, engine::Color::white(), 0.3f);
    co_await engine::WaitSeconds(0.7f);
    Show(title, true);
    co_await engine::WaitSeconds(0.1f);
    Show(levelView, true);
    co_await engine::WaitSeconds(0.2f);
    // Level 1 and levels past the last video have no ability to show. With three videos, levels 2
    // to 4 get one, while level 5 passes 4 and ends here with the other close button.
    if (n > static_cast<int>(videos.size()) || n < 1)
    {
        Show(btClose1, true);
        co_return;
    }
    Show(abilityText, true);
    co_await engine::WaitSeconds(0.1f);
    Show(abilityRender, true);
    PlayClip(videoplayer.Get(), videos, n - 1, "UILevelUp");
    if (static_cast<std::size_t>(n) > textGuild.size())
        engine::Log::Warningf("UILevelUp: no guide text {} of {}", n - 1, textGuild.size());
    // Sets every text, not just the wanted one, so the text of an earlier level is switched off.
    // If the list is too short, none is shown.
    for (std::size_t i = 0; i < textGuild.size(); ++i)
        Show(textGuild[i], static_cast<int>(i) == n - 1);
    co_await engine::WaitSeconds(0.3f);
    Show(btClose, true);
}

void UILevelUp::OnClose()
{
    if (engine::VideoPlayer* player = videoplayer.Get()) player->Stop();
    // Must come before the parts are hidden for good: a reveal still waiting would otherwise
    // switch some of them on again after the close.
    StopAllRoutines();
    for (const auto* part : {&btClose, &btClose1, &abilityRender, &abilityText, &levelView, &title})
        Show(*part, false);
    if (engine::Image* image = background.Get()) image->gameObject().SetActive(false);
    gameObject().SetActive(false);
    HoldGame(false);
}

// ---- UINewHero ------------------------------------------------------------------------------------------------

void UINewHero::Init(const std::string& heroName)
{
    GameManager* hub = GameManager::Instance();
    // This hero needs no progress: the popup stays closed, time keeps running and the change
    // happens at once.
    if (heroName == "spider")
    {
        gameObject().SetActive(false);
        if (hub != nullptr) hub->ChangeHero("spider");
        if (AdManager* ads = AdManager::instance()) ads->ShowAdUnit("changehero");
        return;
    }
    _heroName = heroName;
    targetProcess = GameManager::GetHeroProcess(heroName);
    // Progress is a percentage, and from 100 on the hero is handed over without opening the popup.
    if (targetProcess >= 100)
    {
        gameObject().SetActive(false);
        Constant::LogHeroUnlock("iron", "free");
        if (hub != nullptr) hub->ChangeHero("iron");
        if (AdManager* ads = AdManager::instance()) ads->ShowAdUnit("changehero");
        return;
    }
    gameObject().SetActive(true);
    // Everything shown from here on has to run in real time, and Close is what starts the game
    // again.
    addons::time::SlowMotion::SetTimeScale(0);
    StopAllRoutines();
    StartRoutine(Fill());
}

void UINewHero::ShowProcess(float value)
{
    if (engine::Image* bar = heroProcess.Get()) bar->SetFillAmount(value / 100);
    // The cast drops the fraction: 62.7 fills the bar to 0.627 and reads 62%, so 100% appears only
    // when it is really reached.
    if (engine::Text* text = textProcess.Get()) text->SetText(std::to_string(static_cast<int>(value)) + "%");
}

// Real time throughout: the game is stopped while the popup is open.
engine::Routine UINewHero::Fill()
{
    if (engine::Animator* animator = anim.Get())
    {
        animator->gameObject().SetActive(true);
        animator->Play("start", 0, 0);
    }
    // Starts from the value the last finished count ended on, so the player sees what was gained
    // since: from 20, say, up to 45 over two seconds.
    ShowProcess(static_cast<float>(currentProcess));
    co_await engine::WaitRealSeconds(1);
    engine::GameTween::Value(gameObject(), static_cast<float>(currentProcess), static_cast<float>(targetProcess), 2)
        .SetIgnoreTimeScale(true)
        .SetOnUpdate([this](float value) { ShowProcess(value); })
        .SetOnComplete(
            [this]
            {
                // Moves on only when the count completes, which makes the target the starting
                // point for the next opening.
                currentProcess = targetProcess;
                ShowProcess(static_cast<float>(currentProcess));
            });
}

void UINewHero::OnTry()
{
    // Without an ad facade the press does nothing and the popup stays open.
    if (AdManager* ads = AdManager::instance()) ads->ShowRewardVideo([this] { OnWatchAdsDone(); }, "try_hero");
}

void UINewHero::OnWatchAdsDone()
{
    // Uses the name Init stored, since the video's callback carries none.
    if (GameManager* hub = GameManager::Instance()) hub->ChangeHero(_heroName);
    Constant::LogHeroUnlock("iron", "ads");
    Close();
}

void UINewHero::OnClose()
{
    Close();
}

// Back to scale 1 (and the step with it), not to the scale before the popup.
void UINewHero::Close()
{
    gameObject().SetActive(false);
    if (AdManager* ads = AdManager::instance()) ads->HideMREC();
    addons::time::SlowMotion::SetTimeScale(1);
}

void UINewHero::Preview(bool value, int index)
{
    // A false value is ignored, so switching a preview off leaves the current clip playing until
    // another is chosen.
    if (value) PlayClip(videoPlayer.Get(), listVideos, index, "UINewHero");
}

ZK_REFLECT(UILevelUp, engine::Behaviour)
    .field("videos", &UILevelUp::videos)
    .field("videoplayer", &UILevelUp::videoplayer)
    .field("levelUpSound", &UILevelUp::levelUpSound)
    .field("textGuild", &UILevelUp::textGuild)
    .field("textLevel", &UILevelUp::textLevel)
    .field("background", &UILevelUp::background)
    .field("title", &UILevelUp::title)
    .field("levelView", &UILevelUp::levelView)
    .field("abilityText", &UILevelUp::abilityText)
    .field("abilityRender", &UILevelUp::abilityRender)
    .field("btClose", &UILevelUp::btClose)
    .field("btClose1", &UILevelUp::btClose1)
    .method("OnClose", &UILevelUp::OnClose);
ZK_REFLECT(UINewHero, engine::Behaviour)
    .field("listVideos", &UINewHero::listVideos)
    .field("videoPlayer", &UINewHero::videoPlayer)
    .field("anim", &UINewHero::anim)
    .field("heroProcess", &UINewHero::heroProcess)
    .field("textProcess", &UINewHero::textProcess)
    .field("_heroName", &UINewHero::_heroName)
    .field("currentProcess", &UINewHero::currentProcess)
    .field("targetProcess", &UINewHero::targetProcess)
    .method("OnTry", &UINewHero::OnTry)
    .method("OnClose", &UINewHero::OnClose)
    .method("OnFlyClick", &UINewHero::OnFlyClick)
    .method("OnBoostClick", &UINewHero::OnBoostClick)
    .method("OnRoketClick", &UINewHero::OnRoketClick)
    .method("OnLaserClick", &UINewHero::OnLaserClick);
