/*
 * Builds the authoring template of the network record and registers the record and its nested
 * parts with reflection, so that JSON can fill their private fields. Registration runs once, from
 * the initialiser of a file-local constant, and needs no call from elsewhere. The getters in the
 * header then read what was filled in.
 */
#include "game/TarnLib/NET/NetworkInfor.h"

#include "engine/core/Reflection.h"

namespace Tarn_Library::NET
{

NetworkInfor NetworkInfor::CreateDefault()
{
    NetworkInfor record;
    AdmobMediationInfor::NativeInfo native;
    // Written straight to the private field, which the friend declaration in NativeInfo allows. It
    // has to come before push_back, which stores a copy: a later change to the local would not
    // reach the record.
    native.isUseAllPrice = true;
    record.admobInforIns.nativeInfos.push_back(native);
    return record;
}

// Registers the record family with its private fields, by the exact JSON key names.
struct NetworkInforReflection
{
    // Lives in a struct, not a free function, because the record classes name that struct as their
    // friend. Only through it can the member pointers to private fields be formed.
    static bool Register()
    {
        using Max = NetworkInfor::MaxMediationInfor;
        using Admob = NetworkInfor::AdmobMediationInfor;
        using Native = NetworkInfor::AdmobMediationInfor::NativeInfo;
        using Type0 = NetworkInfor::Type0Configs;
        using Type1 = NetworkInfor::Type1Configs;
        ZK_REFLECT(NetworkInfor::MaxMediationInfor)
            .field("idOA", &Max::idOA)
            .field("idFA", &Max::idFA)
            .field("idRW", &Max::idRW)
            .field("idBN", &Max::idBN)
            .field("idMREC", &Max::idMREC);
        ZK_REFLECT(NetworkInfor::AdmobMediationInfor::NativeInfo)
            .field("isUseAllPrice", &Native::isUseAllPrice)
            .field("idAllPrice", &Native::idAllPrice)
            .field("idMediumPrice", &Native::idMediumPrice)
            .field("idHighPrice", &Native::idHighPrice);
        ZK_REFLECT(NetworkInfor::AdmobMediationInfor)
            .field("idFA", &Admob::idFA)
            .field("idRW", &Admob::idRW)
            .field("idBN", &Admob::idBN)
            .field("idMREC", &Admob::idMREC)
            .field("nativeInfos", &Admob::nativeInfos);
        ZK_REFLECT(NetworkInfor::Type0Configs)
            .field("ao_UseAllAdmob", &Type0::ao_UseAllAdmob)
            .field("ao_ShowAfterFullScreenAds", &Type0::ao_ShowAfterFullScreenAds)
            .field("ao_ShowAfterFullScreenAds2", &Type0::ao_ShowAfterFullScreenAds2)
            .field("mrec_UseAllAdmob", &Type0::mrec_UseAllAdmob);
        ZK_REFLECT(NetworkInfor::Type1Configs).field("mrec_UseAllMax", &Type1::mrec_UseAllMax);
        // Ties the nested parts into the outer record, so a JSON key such as idFA sits below
        // admobInforIns or maxInforIns, not at the top level.
        ZK_REFLECT(NetworkInfor)
            .field("typeMediation", &NetworkInfor::typeMediation)
            .field("maxInforIns", &NetworkInfor::maxInforIns)
            .field("admobInforIns", &NetworkInfor::admobInforIns)
            .field("type0", &NetworkInfor::type0)
            .field("type1", &NetworkInfor::type1);
        // The value carries no result. It is there so that the call can initialise the constant
        // below.
        return true;
    }
};

namespace
{
[[maybe_unused]] const bool registered = NetworkInforReflection::Register();
}

} // namespace Tarn_Library::NET
