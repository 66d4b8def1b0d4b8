/*
 * Runs the onboarding panels that the splash enters one after another: age, intro screens and
 * language. Enter opens the panel, fades it in and places the MREC; a routine or a tap later ends
 * the step. The age step ends through its countdown, which a tap on Next cuts to zero, while the
 * intro step counts taps and restarts the countdown label for each further screen. Both finish
 * with Complete; the language step calls the splash's NextStep itself. Small widgets serve these
 * panels: age picker, language buttons, Next label and typed text.
 */
#include "game/Intro/Splash/OnboardingSteps.h"

#include "addons/text/Typewriter.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/Intro/Audio/AudioManager.h"
#include "game/Intro/Scripts/Ads/CallAdsManager.h"
#include "game/Intro/Scripts/AnimationCommon.h"
#include "game/Intro/Scripts/GlobalData.h"
#include "game/Intro/Splash/GameSplash.h"
#include "game/Intro/Splash/SplashTracking.h"
#include "game/TarnLib/NET/AdsManager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace _0::WexloLib::Scripts::Splash
{

using Ads::CallAdsManager;
using Common::LocalizedManager;
using Tarn_Library::NET::AdsManager;

namespace
{
constexpr float FadeIn = 0.3f;            // real s, panel fade-in
constexpr float CrossFade = 0.12f;        // s, each half of the screenshot change
constexpr float LanguageNextDelay = 3.5f; // s

void ClickSound()
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
}

void FadeInPanel(const engine::Ref<engine::CanvasGroup>& group)
{
    if (engine::CanvasGroup* g = group.Get()) _0::KelmiLib::Scripts::Common::AnimationCommon::FadeInPopup(*g, FadeIn);
}

void SizeToMrec(engine::SceneObject& spot)
{
    if (auto* rect = spot.GetComponent<engine::RectTransform>()) rect->SetSizeDelta(AdsManager::GetSizeMrec());
}

// Activates the spot, sizes it to the MREC and shows the MREC there under `position`.
void ShowMrecAt(engine::SceneObject* spot, const std::string& position, bool recentre)
{
    if (spot == nullptr) return;
    spot->SetActive(true);
    SizeToMrec(*spot);
    CallAdsManager::ShowMRECApplovin(*spot, engine::Camera::main(), position);
    if (recentre) AdsManager::UpdatePos(*spot, engine::Camera::main());
}

template <class T> T* At(const std::vector<engine::Ref<T>>& list, std::size_t i)
{
    // An index past the end counts like an empty slot, so a short list in the scene needs no check
    // at the call.
    return i < list.size() ? list[i].Get() : nullptr;
}

void SetSplashLabels(const std::string* status, const std::string* percent)
{
    // Asked first because instance() would create a splash object if there were none. A null
    // pointer leaves that label alone; an empty string clears it.
    if (GameSplash::IsNull()) return;
    GameSplash* splash = GameSplash::instance();
    if (engine::Text* label = splash->loadingText.Get(); label != nullptr && status != nullptr) label->SetText(*status);
    if (engine::Text* label = splash->currentProgressTxt.Get(); label != nullptr && percent != nullptr)
        label->SetText(*percent);
}
} // namespace

// ---- Age step ----------------------------------------------------------------------------------------------

void StepSelectAge::Awake()
{
    ins = this;
}

void StepSelectAge::Enter()
{
    const CustomConfigValue& custom = SplashRemoteConfig::CustomConfig;
    // 1.
    SplashTracking::FirstPolicyShow();
    // 2.
    isLeftMRec = custom.isLeftMRec;
    // Spot and age panel each come from a pair picked by its own flag: index 1 when set, otherwise
    // 0.
    ShowMrecAt(At(listMRecPos, isLeftMRec ? 1 : 0), "select_age", true);
    // 3.
    cd = custom.cdSelectAge;
    isRightPanel = custom.isRightPanel;
    if (SelectAgePanel* panel = At(listPanelSelectAge, isRightPanel ? 1 : 0)) panel->gameObject().SetActive(true);
    // 4.
    gameObject().SetActive(true);
    FadeInPanel(cvg);
    // 5.
    timeDelayShowButtonNext = custom.timeShowBtnNextSelectAge;
    // 6.
    clickNext = false;
    StartRoutine(Countdown());
}

engine::Routine StepSelectAge::Countdown()
{
    // Kept in a member because others steer the running loop: an age or toggle change puts it back
    // to cd, and Next sets it to 0. A cd of zero or less skips the loop and completes the step at
    // once.
    tmpCd = cd;
    while (tmpCd > 0)
    {
        tmpCd -= engine::Time::deltaTime();
        // Truncation shows whole seconds left: from 10, a first frame of 0.02 s leaves 9.98 and
        // reads 9; the last frame, at or just below zero, reads 0.
        const std::string text =
            fmt::format("Tap NEXT or wait {} seconds to continue", static_cast<int>(std::trunc(tmpCd)));
        SetSplashLabels(&text, nullptr);
        co_await engine::NextFrame();
    }
    const std::string empty;
    SetSplashLabels(&empty, &empty);
    CallAdsManager::DestroyMRECApplovin();
    // "0" marks an end by tap, "1" an end by timeout.
    SplashTracking::FirstPolicyEnd(clickNext ? "0" : "1");
    Complete();
}

void StepSelectAge::Next()
{
    HideSpots();
    // Only flags the tap; Countdown sees the zero on its next pass and does the reporting and the
    // closing, so tap and timeout share one exit.
    clickNext = true;
    tmpCd = 0;
}

void StepSelectAge::HideSpots()
{
    for (const auto& spot : listMRecPos)
        if (engine::SceneObject* s = spot.Get()) s->SetActive(false);
}

void StepSelectAge::OnDisable()
{
    // Covers the timeout, where Next has not hidden the spots.
    HideSpots();
}

void SelectAgePanel::Start()
{
    if (StepSelectAge* step = StepSelectAge::instance()) timeDelayShowButtonNext = step->timeDelayShowButtonNext;
    isPolicy = SplashRemoteConfig::CustomConfig.isPolicy;
}

void SelectAgePanel::ChangeAge(int delta)
{
    StepSelectAge* step = StepSelectAge::instance();
    if (step != nullptr) step->FirstClick();
    ClickSound();
    // From 18 a delta of 1 gives 19, with 18 and 20 on the sides.
    currentAge += delta;
    if (engine::Text* t = ageText.Get()) t->SetText(std::to_string(currentAge));
    if (engine::Text* t = leftAgeText.Get()) t->SetText(std::to_string(currentAge - 1));
    if (engine::Text* t = rightAgeText.Get()) t->SetText(std::to_string(currentAge + 1));
    // A change of age restarts the full countdown, so the step does not time out under an active
    // user.
    if (step != nullptr) step->tmpCd = step->cd;
    if (!isPolicy) return;
    // A write from code runs ToggleOnChange through the toggle's listeners.
    if (engine::Toggle* toggle = policyToggle.Get()) toggle->SetIsOn(true);
    if (step != nullptr) step->tmpCd = step->cd;
    // Called directly too, so the button is right even if the toggle was already on and raised no
    // change.
    ApplyNextRule();
}

void SelectAgePanel::ToggleOnChange(bool isOn)
{
    (void)isOn;
    ClickSound();
    if (StepSelectAge* step = StepSelectAge::instance()) step->tmpCd = step->cd;
    ApplyNextRule();
}

void SelectAgePanel::ApplyNextRule()
{
    engine::SceneObject* next = btnNext.Get();
    const engine::Toggle* toggle = policyToggle.Get();
    if (next == nullptr) return;
    // Hiding takes effect at once, showing only after the delay; a missing toggle counts as off.
    if (toggle == nullptr || !toggle->isOn())
    {
        next->SetActive(false);
        return;
    }
    if (!next->activeSelf()) StartRoutine(ShowNextLater());
}

engine::Routine SelectAgePanel::ShowNextLater()
{
    co_await engine::WaitSeconds(timeDelayShowButtonNext);
    // Checked again after the wait, since the toggle may have been switched off meanwhile.
    const engine::Toggle* toggle = policyToggle.Get();
    if (engine::SceneObject* next = btnNext.Get(); next != nullptr && toggle != nullptr && toggle->isOn())
        next->SetActive(true);
}

// ---- Intro step ------------------------------------------------------------------------------------------------

int StepIntro::Screens() const
{
    // A screen needs both a sprite and a tip: with a limit of 3, four sprites and two tips, the
    // result is 2.
    const int prepared = static_cast<int>(std::min(sprites.size(), tips.size()));
    return std::min(maxScreenIntro, prepared);
}

void StepIntro::Enter()
{
    const CustomConfigValue& custom = SplashRemoteConfig::CustomConfig;
    // 1.
    gameObject().SetActive(true);
    maxScreenIntro = custom.maxScreenIntro;
    showButtonDuration = custom.timeShowButtonIntro;
    indexPositionSkip = custom.positionBtn;
    // 2.
    FadeInPanel(cvg);
    // 3.
    if (engine::SceneObject* spot = bannerPos.Get())
    {
        spot->SetActive(true);
        SizeToMrec(*spot);
    }
    // 4.
    index = 0;
    // Tracking counts screens from 1, while index and the MREC position names count from 0.
    SplashTracking::FirstOnboardingShow(1);
    ShowScreen();
    // 5.
    if (NextTextAnimator* animator = nextTextAnimator.Get())
    {
        // Set before the call, as the routine reads it when it starts; later screens reuse the
        // value.
        animator->countdown = showButtonDuration;
        animator->Countdown();
    }
    // 6.
    ShowMrecAt(bannerPos.Get(), "show_intro_0", true);
}

void StepIntro::NextOnClick()
{
    // 1.
    ClickSound();
    // Raised first, so the value is both the 1-based number of the screen just left and the
    // 0-based index of the next. With 3 screens, taps one and two open indexes 1 and 2, and the
    // third completes the step.
    ++index;
    SplashTracking::FirstOnboardingNext(index);
    if (NextTextAnimator* animator = nextTextAnimator.Get()) animator->StopCountdown();
    // 2.
    if (index >= std::max(Screens(), 1))
    {
        Complete();
        return;
    }
    // 3.
    SplashTracking::FirstOnboardingShow(index + 1);
    // The position name changes with the screen, so the MREC is taken down and shown again under
    // the new one.
    CallAdsManager::DestroyMRECApplovin();
    ShowMrecAt(bannerPos.Get(), fmt::format("show_intro_{}", index), false);
    ShowScreen();
    if (NextTextAnimator* animator = nextTextAnimator.Get()) animator->Countdown();
}

void StepIntro::ShowScreen()
{
    // An empty list puts even index 0 out of range, hence the size checks: the tip then keeps its
    // text and the sprite becomes null.
    const auto i = static_cast<std::size_t>(index);
    if (engine::Text* tip = tipText.Get(); tip != nullptr && i < tips.size())
    {
        if (auto* typer = tip->gameObject().GetComponent<addons::text::Typewriter>())
            typer->ShowText(tips[i]);
        else
            tip->SetText(tips[i]);
    }
    engine::Sprite* sprite = i < sprites.size() ? sprites[i].Get() : nullptr;
    engine::Image* fade = fadeImg.Get();
    if (fade == nullptr)
    {
        if (engine::Image* shot = screenshotImage.Get()) shot->SetSprite(sprite);
        return;
    }
    // Held as references, not pointers, because the callback runs after the fade, when the objects
    // may be gone.
    engine::Ref<engine::Image> shot = screenshotImage;
    engine::Ref<engine::Image> fadeRef = fadeImg;
    engine::Ref<engine::Sprite> next = sprite;
    // The cover fades in over 0.12 s, the sprite changes behind it, then it fades out over another
    // 0.12 s.
    engine::Motion::DoFade(*fade, 1, CrossFade)
        .OnComplete(
            [shot, fadeRef, next]
            {
                if (engine::Image* s = shot.Get()) s->SetSprite(next.Get());
                if (engine::Image* f = fadeRef.Get()) engine::Motion::DoFade(*f, 0, CrossFade);
            });
}

engine::Routine StepIntro::DelayShowButton()
{
    engine::Button* button = At(listSkipBtn, static_cast<std::size_t>(std::max(indexPositionSkip, 0)));
    if (button == nullptr) co_return;
    button->gameObject().SetActive(false);
    button->SetInteractable(false);
    co_await engine::WaitSeconds(showButtonDuration);
    if (engine::Button* b = At(listSkipBtn, static_cast<std::size_t>(indexPositionSkip)))
    {
        b->gameObject().SetActive(true);
        b->SetInteractable(true);
    }
}

// ---- Next countdown label --------------------------------------------------------------------------------------

void NextTextAnimator::Start()
{
    canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
}

void NextTextAnimator::Countdown()
{
    gameObject().SetActive(true);
    if (engine::Button* b = btn.Get()) b->SetInteractable(false);
    // Ends an earlier run first, so that two routines do not write the label at the same time.
    StopRoutine(running_);
    running_ = StartRoutine(Run());
}

engine::Routine NextTextAnimator::Run()
{
    if (engine::Text* label = textUI.Get())
    {
        engine::Color c = label->color();
        c.a = 0;
        label->SetColor(c);
        label->transform().SetLocalScale({1, 1, 1});
        engine::Motion::DoFade(*label, 1, 0.3f);
    }
    float left = countdown;
    while (left > 0)
    {
        // Rounded up, so 3 s start at 3 and the last number before the end is 1, unlike the age
        // countdown, which cuts down.
        if (engine::Text* label = textUI.Get())
            label->SetText(fmt::format("Next in {}s...", static_cast<int>(std::ceil(left))));
        left -= engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    engine::Text* label = textUI.Get();
    if (label != nullptr)
    {
        label->SetText("Tap to continue");
        label->transform().SetLocalScale({1, 1, 1});
    }
    // Countdown and StopCountdown lock the button; it is unlocked here once the count has ended.
    if (engine::Button* b = btn.Get()) b->SetInteractable(true);
    engine::CanvasGroup* group = canvasGroup.Get();
    if (group == nullptr) group = gameObject().GetComponent<engine::CanvasGroup>();
    if (group == nullptr || label == nullptr) co_return;
    group->SetAlpha(0.3f);
    // Group alpha and label scale swing together, forward and back, without end; the handle is
    // kept so that OnDisable can stop it.
    currentTween = engine::Motion::Sequence()
                       .Append(engine::Motion::DoFade(*group, fadeMax, pulseDuration))
                       .Join(engine::Motion::DoScale(label->transform(), pulseScale, pulseDuration))
                       .SetLoops(-1, engine::LoopType::Yoyo)
                       .SetEase(engine::Ease::InQuad);
}

void NextTextAnimator::StopCountdown()
{
    // The order is lock, stop the routine, then deactivate, which in turn lets OnDisable end the
    // pulse.
    if (engine::Button* b = btn.Get()) b->SetInteractable(false);
    StopRoutine(running_);
    gameObject().SetActive(false);
}

void NextTextAnimator::OnDisable()
{
    // Killed before the resets, as a live tween would write over them; the kill itself may leave
    // alpha and scale in mid pulse.
    if (currentTween.isActive()) currentTween.Kill();
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1);
    if (engine::Text* label = textUI.Get()) label->transform().SetLocalScale({1, 1, 1});
}

// ---- Language step ---------------------------------------------------------------------------------------------

void StepSelectLanguage::Enter()
{
    // 1.
    gameObject().SetActive(true);
    SplashTracking::TrackingIntro("show_select_age");
    FadeInPanel(canvasGroup);
    // 2.
    SelectLanguage(Common::GlobalData::Language());
    // 3.
    ShowMrecAt(mrecPos.Get(), "language", false);
    // 4.
    nextTaken_ = false;
    StopRoutine(showNext_);
    // The reference goes in as a parameter, which the coroutine frame copies. A capture would live
    // in the temporary lambda, which is destroyed at the end of this statement, before the wait is
    // over.
    showNext_ = StartRoutine(
        [](engine::Ref<engine::SceneObject> next) -> engine::Routine
        {
            co_await engine::WaitSeconds(LanguageNextDelay);
            if (engine::SceneObject* n = next.Get()) n->SetActive(true);
        }(buttonNext));
}

void StepSelectLanguage::Next()
{
    // The panel stays up: a second tap would otherwise skip the following step.
    if (nextTaken_) return;
    nextTaken_ = true;
    // Calls NextStep instead of Complete, which would deactivate the panel; as the last step it is
    // hidden by the end sequence.
    GameSplash::instance()->NextStep();
}

void StepSelectLanguage::SelectLanguage(LocalizedManager::Language language)
{
    ClickSound();
    // NONE leaves the locale as it is, but the markers below are still refreshed.
    if (language != LocalizedManager::Language::NONE) LocalizedManager::instance()->ChangeLocal(language);
    for (const auto& button : languageButtons)
        if (ButtonLanguage* b = button.Get())
            if (engine::SceneObject* marker = b->selected.Get()) marker->SetActive(b->language == language);
}

void ButtonLanguage::SelectLanguage()
{
    if (StepSelectLanguage* step = controller.Get()) step->SelectLanguage(language);
}

// ---- Widgets -------------------------------------------------------------------------------------------------------

void ButtonNext::OnEnable()
{
    const CustomConfigValue& custom = SplashRemoteConfig::CustomConfig;
    isBtn = custom.isBtn;
    if (auto* image = gameObject().GetComponent<engine::Image>())
    {
        engine::Color c = image->color();
        c.a = isBtn ? 0.8f : 0.01f;
        image->SetColor(c);
    }
    colorHex = isIntro ? custom.colorButtonNextIntro : custom.colorButtonNextSelectAge;
    engine::Color color;
    // A colour that cannot be parsed leaves the label as it is; the image alpha above has been
    // applied already.
    if (!engine::ColorUtility::TryParseHtmlString(colorHex, color))
    {
        engine::Log::Warning("Invalid color hex: " + colorHex);
        return;
    }
    if (engine::Text* label = txt.Get()) label->SetColor(color);
}

void TypewriterEffect::StartTyping(std::string fullText)
{
    // A text still being typed is stopped before the label is cleared, or its remaining characters
    // would mix with the new ones.
    StopRoutine(typing_);
    if (engine::TextBase* label = textComponent.Get()) label->SetText("");
    typing_ = StartRoutine(Type(std::move(fullText)));
}

engine::Routine TypewriterEffect::Type(std::string fullText)
{
    for (char c : fullText)
    {
        if (engine::TextBase* label = textComponent.Get()) label->SetText(label->text() + c);
        // The speed is a delay per character, so a larger value types slower: 20 characters at
        // 0.05 take about 1 s.
        co_await engine::WaitSeconds(typingSpeed);
    }
}

// Stored values of cd and timeDelayShowButtonNext last until Enter, which replaces both from the
// configuration.
ZK_REFLECT(StepSelectAge, BaseStepSplash)
    .fullName("_0.WexloLib.Scripts.Splash.StepSelectAge")
    .field("listPanelSelectAge", &StepSelectAge::listPanelSelectAge)
    .field("listMRecPos", &StepSelectAge::listMRecPos)
    .field("cvg", &StepSelectAge::cvg)
    .field("cd", &StepSelectAge::cd)
    .field("timeDelayShowButtonNext", &StepSelectAge::timeDelayShowButtonNext)
    .method("Next", &StepSelectAge::Next)
    .method("FirstClick", &StepSelectAge::FirstClick);
ZK_REFLECT(SelectAgePanel, engine::Behaviour)
    .fullName("_0.WexloLib.Scripts.Splash.SelectAgePanel")
    .field("ageText", &SelectAgePanel::ageText)
    .field("leftAgeText", &SelectAgePanel::leftAgeText)
    .field("rightAgeText", &SelectAgePanel::rightAgeText)
    .field("policyToggle", &SelectAgePanel::policyToggle)
    .field("btnNext", &SelectAgePanel::btnNext)
    .field("currentAge", &SelectAgePanel::currentAge)
    .method("ChangeAge", &SelectAgePanel::ChangeAge)
    .method("ToggleOnChange", &SelectAgePanel::ToggleOnChange);
ZK_REFLECT(NextTextAnimator, engine::Behaviour)
    .fullName("_0.WexloLib.Scripts.Splash.NextTextAnimator")
    .field("textUI", &NextTextAnimator::textUI)
    .field("btn", &NextTextAnimator::btn)
    .field("countdown", &NextTextAnimator::countdown)
    .field("pulseScale", &NextTextAnimator::pulseScale)
    .field("pulseDuration", &NextTextAnimator::pulseDuration)
    .field("fadeMax", &NextTextAnimator::fadeMax);
ZK_REFLECT(StepIntro, BaseStepSplash)
    .fullName("_0.WexloLib.Scripts.Splash.StepIntro")
    .field("sprites", &StepIntro::sprites)
    .field("tips", &StepIntro::tips)
    .field("screenshotImage", &StepIntro::screenshotImage)
    .field("fadeImg", &StepIntro::fadeImg)
    .field("tipText", &StepIntro::tipText)
    .field("nextTextAnimator", &StepIntro::nextTextAnimator)
    .field("cvg", &StepIntro::cvg)
    .field("bannerPos", &StepIntro::bannerPos)
    .field("listSkipBtn", &StepIntro::listSkipBtn)
    .method("NextOnClick", &StepIntro::NextOnClick);
ZK_REFLECT(StepSelectLanguage, BaseStepSplash)
    .fullName("_0.WexloLib.Scripts.Splash.StepSelectLanguage")
    .field("languageButtons", &StepSelectLanguage::languageButtons)
    .field("canvasGroup", &StepSelectLanguage::canvasGroup)
    .field("buttonNext", &StepSelectLanguage::buttonNext)
    .field("mrecPos", &StepSelectLanguage::mrecPos)
    .method("Next", &StepSelectLanguage::Next);
ZK_REFLECT(ButtonLanguage, engine::Behaviour)
    .fullName("_0.WexloLib.Scripts.Splash.ButtonLanguage")
    .field("language", &ButtonLanguage::language)
    .field("selected", &ButtonLanguage::selected)
    .field("controller", &ButtonLanguage::controller)
    .method("SelectLanguage", &ButtonLanguage::SelectLanguage);
ZK_REFLECT(ButtonNext, engine::Behaviour)
    .fullName("_0.WexloLib.Scripts.Splash.ButtonNext")
    .field("txt", &ButtonNext::txt)
    .field("isIntro", &ButtonNext::isIntro);
ZK_REFLECT(TypewriterEffect, engine::Behaviour)
    .fullName("_0.WexloLib.Scripts.Splash.TypewriterEffect")
    .field("textComponent", &TypewriterEffect::textComponent)
    .field("typingSpeed", &TypewriterEffect::typingSpeed);

} // namespace _0::WexloLib::Scripts::Splash
