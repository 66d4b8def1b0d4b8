#pragma once
// The ad rules ("ads_config"): which formats are enabled and how interstitials are capped, break ads timed,
// banners auto-shown and native ads placed. Read from JSON by exact field name (JsonTool::DeserializeObject);
// missing keys keep the creation defaults below.

#include <string>
#include <vector>

namespace Tarn_Library::NET
{

struct StructAdsConfigReflection;

// Base of every format record.
class AdFormatInfor
{
public:
    bool IsEnable() const { return isEnable; }

protected:
    friend struct StructAdsConfigReflection;
    bool isEnable = false;
};

class InterstitialInfor : public AdFormatInfor
{
public:
    // One interstitial placement.
    class PosInfo
    {
    public:
        // Creation defaults (what JSON reading starts from): not shown, base interval 0 s.
        PosInfo() = default;
        // Authoring forms: shown with a 10 s interval, or all three given.
        explicit PosInfo(std::string pos);
        PosInfo(std::string pos, bool isShow, float timeShow);

        const std::string& Pos() const { return pos; }
        bool IsShow() const { return isShow; }
        float TimeShow() const { return timeShow; } // base interval, s

    private:
        friend struct StructAdsConfigReflection;
        std::string pos;
        bool isShow = false;
        float timeShow = 0;
    };

    // The timed break interstitial.
    class BreakAdsFA
    {
    public:
        bool IsUse() const { return isUse; }
        int NotiTimeBeforeBreakAd() const { return notiTimeBeforeBreakAd; }
        int BreakTime() const { return breakTime; }

        int notiTimeBeforeBreakAd = 0; // warning lead time before the break ad, s
        int breakTime = 0;             // time between break ads, s

    private:
        friend struct StructAdsConfigReflection;
        bool isUse = false;
    };

    float MinTimeInterstitialShow() const { return minTimeInterstitialShow; } // lower bound of the interval, s
    float DecreaseInterTPI() const { return decreaseInterTPI; }               // reduction per counted interstitial, s
    const std::vector<PosInfo>& PosInfos() const { return posInfos; }
    const BreakAdsFA& BreakAd() const { return breakAd; }

private:
    friend class StructAdsConfig;
    friend struct StructAdsConfigReflection;
    float minTimeInterstitialShow = 0;
    float decreaseInterTPI = 0;
    std::vector<PosInfo> posInfos;
    BreakAdsFA breakAd;
};

class RewardedInfor : public AdFormatInfor
{
};

enum class BannerPosition
{
    TopCenter = 0,
    BottomCenter = 1,
};

class BannerInfor : public AdFormatInfor
{
public:
    bool IsAutoShow() const { return isAutoShow; }
    // Carried in the format; both adapters place the banner at the bottom centre.
    BannerPosition Pos() const { return pos; }

private:
    friend struct StructAdsConfigReflection;
    bool isAutoShow = false;
    BannerPosition pos = BannerPosition::BottomCenter;
};

class AppOpenInfor : public AdFormatInfor
{
public:
    bool IsShowWhenResume() const { return isShowWhenResume; }

private:
    friend struct StructAdsConfigReflection;
    bool isShowWhenResume = false;
};

class MrecInfor : public AdFormatInfor
{
public:
    class PosInfo
    {
    public:
        PosInfo() = default;
        explicit PosInfo(std::string pos) : pos(std::move(pos)) {}

        bool IsEnable() const { return isEnable; }
        const std::string& Pos() const { return pos; }

    private:
        friend struct StructAdsConfigReflection;
        bool isEnable = false;
        std::string pos;
    };

    // Carried in the format, read by no operation.
    const std::vector<PosInfo>& PosInfos() const { return posInfos; }

private:
    friend class StructAdsConfig;
    friend struct StructAdsConfigReflection;
    std::vector<PosInfo> posInfos;
};

class NativeInfor : public AdFormatInfor
{
public:
    class PosInfo
    {
    public:
        PosInfo() = default;
        explicit PosInfo(std::string pos) : pos(std::move(pos)) {}

        bool IsEnable() const { return isEnable; }
        const std::string& Pos() const { return pos; } // placement name ("loading")
        int ReloadTime() const { return reloadTime; }  // reload period of the placement's native ad, s

    private:
        friend struct StructAdsConfigReflection;
        bool isEnable = false;
        std::string pos;
        int reloadTime = 0;
    };

    const std::vector<PosInfo>& PosInfos() const { return posInfos; }

private:
    friend class StructAdsConfig;
    friend struct StructAdsConfigReflection;
    std::vector<PosInfo> posInfos;
};

class StructAdsConfig
{
public:
    const InterstitialInfor& Interstitial() const { return interstitial; }
    const RewardedInfor& Rewarded() const { return rewarded; }
    const BannerInfor& Banner() const { return banner; }
    const AppOpenInfor& OpenApp() const { return openApp; }
    const MrecInfor& Mrec() const { return mrec; }
    const NativeInfor& Native() const { return native; }

    // Authoring template: the empty rules with one placement "temp" in the interstitial (shown, 10 s), MREC and
    // native records.
    static StructAdsConfig CreateDefault();

private:
    friend struct StructAdsConfigReflection;
    InterstitialInfor interstitial;
    RewardedInfor rewarded;
    BannerInfor banner;
    AppOpenInfor openApp;
    MrecInfor mrec;
    NativeInfor native;
};

} // namespace Tarn_Library::NET
