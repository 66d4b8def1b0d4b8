#pragma once
// The splash: a loading bar with made-up progress and status messages while the remote configuration arrives and
// the ads start, a native ad on the loading screen, a bounded wait for the MREC, the onboarding steps that the
// "Splash" record lists, and an end sequence that asks for the "end_intro" interstitial, starts the remaining ad
// formats, shows the banner and loads the next scene. Main thread only.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Intro/Scripts/SingletonMono.h"
#include "game/Intro/Splash/BaseStepSplash.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class Image;
class SceneObject;
class Text;
} // namespace engine

namespace Tarn_Library::NET::NativeCustom
{
class NativeUIManager;
}

namespace _0::WexloLib::Scripts::Splash
{

class GameSplash : public SingletonMono<GameSplash>
{
public:
    static std::vector<std::string> DefaultLoadingTexts();

    // ---- Scene data ------------------------------------------------------------------------------------------
    std::string sceneName;
    std::vector<std::string> loadingTxt = DefaultLoadingTexts();
    std::vector<engine::Ref<BaseStepSplash>> steps;
    engine::Ref<engine::SceneObject> loadingObj;
    engine::Ref<engine::Image> loadingBar;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Text> currentProgressTxt;
    engine::Ref<engine::SceneObject> bannerPos;
    engine::Ref<Tarn_Library::NET::NativeCustom::NativeUIManager> naLoading;

    // ---- Working state ---------------------------------------------------------------------------------------
    float loadDuration = 10; // s of bar time
    int currentMessageIndex = 0;
    float currentTime = 0; // s of bar time
    float currentProgress = 0, targetProgress = 0;
    float smoothSpeed = 0.02f;
    int currentStep = 0;
    engine::Ref<BaseStepSplash> currentStepPanel;
    bool loadIntro = false;
    double loadingStartTime = 0; // real s since start-up, at the first frame
    float time = 0;              // game s since the first frame

    // Advances to the next step, or runs the end sequence after the last. Ignored once the end sequence began.
    void NextStep();
    void StartStep();
    // Shows the loading-screen native ad.
    void Show();
    void FinishNALoading();
    // When `key` exists: stores its value + 1, saves and returns it; otherwise stores `value` unsaved.
    static int IncrementData(std::string_view key, int value);
    engine::Routine WaitForMrecReady(float timeout);

    // The remote-configuration handler: counts "current_game" and sends "fn_loading_start".
    static void OnRemoteFetched();
    // "fn_home_show"'s duration: real seconds as whole milliseconds, halves to even.
    static std::string HomeShowDuration(double seconds);

    bool EndSequenceStarted() const { return endStarted_; }

    void Start() override;
    void Update() override;

private:
    engine::Routine Bar();
    engine::Routine NativeAd();
    engine::Routine EndSequence();
    void StepProgress(float target);
    void RebuildSteps();
    void CompleteAllStep();
    void SetLabel(const engine::Ref<engine::Text>& label, std::string text);

    bool endStarted_ = false;
};

} // namespace _0::WexloLib::Scripts::Splash
