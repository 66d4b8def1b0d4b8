// Feeds arbitrary bytes to the two ad-record parsers ("dataNetwork" and "ads_config") and reads every field of
// what they give back.

#include "engine/core/Log.h"
#include "game/TarnLib/Common/JsonTool.h"
#include "game/TarnLib/NET/NetworkInfor.h"
#include "game/TarnLib/NET/StructAdsConfig.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{

using Tarn_Library::Common::JsonTool;
using namespace Tarn_Library::NET;

// Folds the record's values into one number so that the reads have a use; the total itself means
// nothing, and unsigned wraparound is well defined. Strings count by length, so their text does
// not affect the sum.
size_t Touch(const NetworkInfor& n)
{
    size_t sum = static_cast<size_t>(n.TypeMediation());
    const auto& max = n.MaxInforIns();
    sum += max.IdOA().size() + max.IdFA().size() + max.IdRW().size() + max.IdBN().size() + max.IdMREC().size();
    const auto& admob = n.AdmobInforIns();
    sum += admob.IdFA().size() + admob.IdRW().size() + admob.IdBN().size() + admob.IdMREC().size();
    for (const auto& native : admob.NativeInfos())
        sum += native.IsUseAllPrice() + native.IdAllPrice().size() + native.IdMediumPrice().size() +
               native.IdHighPrice().size();
    sum += n.Type0().AO_UseAllAdmob() + n.Type0().AO_ShowAfterFullScreenAds() + n.Type0().AO_ShowAfterFullScreenAds2() +
           n.Type0().MRec_UseAllAdmob() + n.Type1().MRec_UseAllMax();
    return sum;
}

size_t Touch(const StructAdsConfig& r)
{
    const auto& fa = r.Interstitial();
    // Here the two times are only compared, so they add 0 or 1 whatever their size.
    size_t sum = fa.IsEnable() + static_cast<size_t>(fa.MinTimeInterstitialShow() > fa.DecreaseInterTPI());
    for (const auto& p : fa.PosInfos())
        sum += p.Pos().size() + p.IsShow() + static_cast<size_t>(p.TimeShow() > 0);
    sum += fa.BreakAd().IsUse() + static_cast<size_t>(fa.BreakAd().NotiTimeBeforeBreakAd()) +
           static_cast<size_t>(fa.BreakAd().BreakTime());
    sum += r.Rewarded().IsEnable() + r.Banner().IsEnable() + r.Banner().IsAutoShow() +
           static_cast<size_t>(r.Banner().Pos()) + r.OpenApp().IsEnable() + r.OpenApp().IsShowWhenResume();
    for (const auto& p : r.Mrec().PosInfos())
        sum += p.IsEnable() + p.Pos().size();
    for (const auto& p : r.Native().PosInfos())
        sum += p.IsEnable() + p.Pos().size() + static_cast<size_t>(p.ReloadTime());
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initialiser runs on the first call only, so the console is switched off once and
    // not for each input.
    static const bool quiet = []
    {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Volatile, so the compiler must store the totals and cannot drop the reads that produce them.
    volatile size_t sink = 0;
    // Both parsers get the same bytes. A result that tests false is skipped, so Touch runs only on
    // a record that was actually built, and input rejected by one parser still goes to the other.
    if (const auto network = JsonTool::DeserializeObject<NetworkInfor>(text)) sink = sink + Touch(*network);
    if (const auto rules = JsonTool::DeserializeObject<StructAdsConfig>(text)) sink = sink + Touch(*rules);
    return 0;
}
