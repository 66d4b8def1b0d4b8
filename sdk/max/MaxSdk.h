#pragma once
// The MAX SDK's calls: start-up, per-format load / ready / show for interstitial, rewarded and app-open ads, and
// banner and MREC views. Results arrive through MaxSdkCallbacks on the MAX worker thread. A shown full-screen ad
// is spent (IsReady turns false) and holds the game until it is hidden. Banner and MREC views load when created,
// stay hidden until shown, and refresh on the sandbox's interval (each refresh raises loaded again).

#include "sdk/max/MaxTypes.h"
#include "sdk/sandbox/ViewLayout.h"

#include <string>

namespace sdk::max
{

class MaxSdk
{
public:
    // ---- Start-up -----------------------------------------------------------------------------------------
    // The account key (from the keys file); never logged or traced.
    static void SetSdkKey(const std::string& key);
    // Starts the SDK; OnSdkInitializedEvent follows on the worker (not successful without a well-formed key).
    static void InitializeSdk();
    static bool IsInitialized();
    static void ShowMediationDebugger();

    // ---- Interstitial -------------------------------------------------------------------------------------
    static void LoadInterstitial(const std::string& unit);
    static bool IsInterstitialReady(const std::string& unit); // false for empty or unknown units
    static void ShowInterstitial(const std::string& unit, const std::string& placement = {},
                                 const std::string& customData = {});

    // ---- Rewarded -----------------------------------------------------------------------------------------
    static void LoadRewardedAd(const std::string& unit);
    static bool IsRewardedAdReady(const std::string& unit);
    static void ShowRewardedAd(const std::string& unit, const std::string& placement = {},
                               const std::string& customData = {});

    // ---- App-open -----------------------------------------------------------------------------------------
    static void LoadAppOpenAd(const std::string& unit);
    static bool IsAppOpenAdReady(const std::string& unit);
    static void ShowAppOpenAd(const std::string& unit, const std::string& placement = {},
                              const std::string& customData = {});

    // ---- Banner (full width, 50 units high; "adaptive_banner" = "true" makes it adaptive) -----------------
    // Creates and loads the view; creating a unit again replaces its view.
    static void CreateBanner(const std::string& unit, BannerPosition position);
    static void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value);
    static void ShowBanner(const std::string& unit);
    static void HideBanner(const std::string& unit);
    static void DestroyBanner(const std::string& unit);
    static sandbox::ViewLayout GetBannerLayout(const std::string& unit);

    // ---- MREC (300 x 250 units) ---------------------------------------------------------------------------
    static void CreateMRec(const std::string& unit, AdViewPosition position);
    // Top-left corner at (x, y) units from the screen's top-left.
    static void CreateMRec(const std::string& unit, float x, float y);
    static void ShowMRec(const std::string& unit);
    static void HideMRec(const std::string& unit);
    static void DestroyMRec(const std::string& unit);
    static void UpdateMRecPosition(const std::string& unit, float x, float y);
    static void UpdateMRecPosition(const std::string& unit, AdViewPosition position);
    static sandbox::ViewLayout GetMRecLayout(const std::string& unit);
};

class MaxSdkUtils
{
public:
    // Screen pixels per density-independent unit (the sandbox screen's density).
    static float GetScreenDensity();
};

} // namespace sdk::max
