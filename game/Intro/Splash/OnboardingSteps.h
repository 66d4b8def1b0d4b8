#pragma once
// The onboarding step panels the splash enters in the remote order: the age and policy step with its year
// pickers, the intro story with its countdown label, and the language step with its buttons; and two widgets,
// the styled Next button and a plain letter-by-letter text writer. Main thread only.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Motion.h"
#include "game/Intro/Scripts/LocalizedManager.h"
#include "game/Intro/Splash/BaseStepSplash.h"

#include <string>
#include <vector>

namespace engine
{
class Button;
class CanvasGroup;
class Image;
class SceneObject;
class Sprite;
class Text;
class TextBase;
class Toggle;
} // namespace engine

namespace _0::WexloLib::Scripts::Splash
{

class SelectAgePanel;

class StepSelectAge : public BaseStepSplash
{
public:
    // The step of the scene; none before it is created or after it has gone.
    static StepSelectAge* instance() { return ins.Get(); }

    std::vector<engine::Ref<SelectAgePanel>> listPanelSelectAge;
    std::vector<engine::Ref<engine::SceneObject>> listMRecPos;
    engine::Ref<engine::CanvasGroup> cvg;
    float cd = 8; // s
    float tmpCd = 0;
    bool clickNext = false;
    float timeDelayShowButtonNext = 2; // s
    bool isRightPanel = false, isLeftMRec = false;

    void Enter() override;
    void Next() override;
    void FirstClick() { clickNext = true; }

    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine Countdown();
    void HideSpots();
    static inline engine::Ref<StepSelectAge> ins;
};

class SelectAgePanel : public engine::Behaviour
{
public:
    engine::Ref<engine::Text> ageText, leftAgeText, rightAgeText;
    engine::Ref<engine::Toggle> policyToggle;
    engine::Ref<engine::SceneObject> btnNext;
    int currentAge = 2012;
    float timeDelayShowButtonNext = 2; // s
    bool isPolicy = false;

    void ChangeAge(int delta);
    void ToggleOnChange(bool isOn);

    void Start() override;

private:
    void ApplyNextRule();
    engine::Routine ShowNextLater();
};

class NextTextAnimator : public engine::Behaviour
{
public:
    engine::Ref<engine::Text> textUI;
    engine::Ref<engine::Button> btn;
    float countdown = 4; // s
    float pulseScale = 1.05f;
    float pulseDuration = 0.5f; // s
    float fadeMax = 1;
    engine::MotionSequence currentTween;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void Countdown();
    void StopCountdown();

    void Start() override;
    void OnDisable() override;

private:
    engine::Routine Run();
    engine::RoutineHandle running_;
};

class StepIntro : public BaseStepSplash
{
public:
    std::vector<engine::Ref<engine::Sprite>> sprites;
    std::vector<std::string> tips;
    engine::Ref<engine::Image> screenshotImage, fadeImg;
    engine::Ref<engine::Text> tipText;
    engine::Ref<NextTextAnimator> nextTextAnimator;
    engine::Ref<engine::CanvasGroup> cvg;
    engine::Ref<engine::SceneObject> bannerPos;
    std::vector<engine::Ref<engine::Button>> listSkipBtn;
    int maxScreenIntro = 4;
    float showButtonDuration = 3.5f; // s
    int index = 0;
    int indexPositionSkip = 0;

    void Enter() override;
    void Next() override {}
    void NextOnClick();

private:
    int Screens() const;
    void ShowScreen();
    void ShowMrec();
    // Exists for a skip button layout; nothing starts it.
    engine::Routine DelayShowButton();
};

class ButtonLanguage;

class StepSelectLanguage : public BaseStepSplash
{
public:
    std::vector<engine::Ref<ButtonLanguage>> languageButtons;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::SceneObject> buttonNext;
    engine::Ref<engine::SceneObject> mrecPos;

    void Enter() override;
    // Advances the splash once per Enter; the panel stays up.
    void Next() override;
    void SelectLanguage(Common::LocalizedManager::Language language);

private:
    bool nextTaken_ = true;
    engine::RoutineHandle showNext_;
};

class ButtonLanguage : public engine::Behaviour
{
public:
    Common::LocalizedManager::Language language = Common::LocalizedManager::Language::English;
    engine::Ref<engine::SceneObject> selected;
    engine::Ref<StepSelectLanguage> controller;

    void SelectLanguage();
};

class ButtonNext : public engine::Behaviour
{
public:
    engine::Ref<engine::Text> txt;
    bool isIntro = false;
    bool isBtn = false;
    std::string colorHex = "#FFFFFF";

    void OnEnable() override;
};

class TypewriterEffect : public engine::Behaviour
{
public:
    engine::Ref<engine::TextBase> textComponent;
    float typingSpeed = 0.05f; // s per character

    void StartTyping(std::string fullText);

private:
    engine::Routine Type(std::string fullText);
    engine::RoutineHandle typing_;
};

} // namespace _0::WexloLib::Scripts::Splash
