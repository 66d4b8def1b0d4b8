/*
 * Supplies the ad rules' constructors, an authoring template and the registration that lets
 * private fields be filled by name. The registration runs by itself during static initialisation,
 * so no caller has to trigger it.
 */
#include "game/TarnLib/NET/StructAdsConfig.h"

#include "engine/core/Reflection.h"

#include <utility>

namespace Tarn_Library::NET
{

// A placement written in code is shown with a 10 s interval, while a JSON entry holding only "pos"
// starts from the default constructor and stays hidden with 0 s.
InterstitialInfor::PosInfo::PosInfo(std::string pos) : PosInfo(std::move(pos), true, 10) {}

// Inside the parentheses the names mean the parameters, outside them the members.
InterstitialInfor::PosInfo::PosInfo(std::string pos, bool isShow, float timeShow)
    : pos(std::move(pos)), isShow(isShow), timeShow(timeShow)
{
}

// The MREC and native entries receive only their name, so they stay disabled, as do all the
// formats. emplace_back is needed because the one-argument constructors are explicit.
StructAdsConfig StructAdsConfig::CreateDefault()
{
    StructAdsConfig record;
    record.interstitial.posInfos.emplace_back("temp");
    record.mrec.posInfos.emplace_back("temp");
    record.native.posInfos.emplace_back("temp");
    return record;
}

// Registers the record family with its private fields, by the exact JSON key names.
struct StructAdsConfigReflection
{
    // Has to be a member of this struct: the records befriend it, and a free function could not
    // name their private fields.
    static bool Register()
    {
        using FAPos = InterstitialInfor::PosInfo;
        using Break = InterstitialInfor::BreakAdsFA;
        using MrecPos = MrecInfor::PosInfo;
        using NativePos = NativeInfor::PosInfo;
        ZK_REFLECT(AdFormatInfor).field("isEnable", &AdFormatInfor::isEnable);
        ZK_REFLECT(InterstitialInfor::PosInfo)
            .field("pos", &FAPos::pos)
            .field("isShow", &FAPos::isShow)
            .field("timeShow", &FAPos::timeShow);
        ZK_REFLECT(InterstitialInfor::BreakAdsFA)
            .field("isUse", &Break::isUse)
            .field("notiTimeBeforeBreakAd", &Break::notiTimeBeforeBreakAd)
            .field("breakTime", &Break::breakTime);
        ZK_REFLECT(InterstitialInfor, AdFormatInfor)
            .field("minTimeInterstitialShow", &InterstitialInfor::minTimeInterstitialShow)
            .field("decreaseInterTPI", &InterstitialInfor::decreaseInterTPI)
            .field("posInfos", &InterstitialInfor::posInfos)
            .field("breakAd", &InterstitialInfor::breakAd);
        // Adds no field of its own; the entry ties the record to its base, which carries isEnable.
        ZK_REFLECT(RewardedInfor, AdFormatInfor);
        // Here pos is an enum, unlike the text of the same name in the placement records.
        ZK_REFLECT(BannerInfor, AdFormatInfor)
            .field("isAutoShow", &BannerInfor::isAutoShow)
            .field("pos", &BannerInfor::pos);
        ZK_REFLECT(AppOpenInfor, AdFormatInfor).field("isShowWhenResume", &AppOpenInfor::isShowWhenResume);
        ZK_REFLECT(MrecInfor::PosInfo).field("isEnable", &MrecPos::isEnable).field("pos", &MrecPos::pos);
        ZK_REFLECT(MrecInfor, AdFormatInfor).field("posInfos", &MrecInfor::posInfos);
        ZK_REFLECT(NativeInfor::PosInfo)
            .field("isEnable", &NativePos::isEnable)
            .field("pos", &NativePos::pos)
            .field("reloadTime", &NativePos::reloadTime);
        ZK_REFLECT(NativeInfor, AdFormatInfor).field("posInfos", &NativeInfor::posInfos);
        ZK_REFLECT(StructAdsConfig)
            .field("interstitial", &StructAdsConfig::interstitial)
            .field("rewarded", &StructAdsConfig::rewarded)
            .field("banner", &StructAdsConfig::banner)
            .field("openApp", &StructAdsConfig::openApp)
            .field("mrec", &StructAdsConfig::mrec)
            .field("native", &StructAdsConfig::native);
        return true;
    }
};

namespace
{
// Exists for the side effect of its initialiser. Static initialisers in other translation units
// cannot rely on it having run, as their relative order is not fixed.
[[maybe_unused]] const bool registered = StructAdsConfigReflection::Register();
}

} // namespace Tarn_Library::NET
