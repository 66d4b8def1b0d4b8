#pragma once
// The network record ("dataNetwork"): which mediation core runs and which ad units it uses. Read from JSON by
// exact field name (JsonTool::DeserializeObject); missing keys keep the creation defaults below.

#include <string>
#include <vector>

namespace Tarn_Library::NET
{

struct NetworkInforReflection;

class NetworkInfor
{
public:
    // MAX ad unit ids; an empty id leaves its format uninitialised on the MAX side.
    class MaxMediationInfor
    {
    public:
        const std::string& IdOA() const { return idOA; }
        const std::string& IdFA() const { return idFA; }
        const std::string& IdRW() const { return idRW; }
        const std::string& IdBN() const { return idBN; }
        const std::string& IdMREC() const { return idMREC; }

    private:
        friend struct NetworkInforReflection;
        std::string idOA, idFA, idRW, idBN, idMREC;
    };

    // AdMob ad unit ids; the AdMob app-open id comes from the settings asset.
    class AdmobMediationInfor
    {
    public:
        // One native placement's units, matched by index with the native placements of the ad rules.
        class NativeInfo
        {
        public:
            bool IsUseAllPrice() const { return isUseAllPrice; }
            const std::string& IdAllPrice() const { return idAllPrice; }
            const std::string& IdMediumPrice() const { return idMediumPrice; }
            const std::string& IdHighPrice() const { return idHighPrice; }

        private:
            friend class NetworkInfor;
            friend struct NetworkInforReflection;
            bool isUseAllPrice = false;
            std::string idAllPrice, idMediumPrice, idHighPrice;
        };

        const std::string& IdFA() const { return idFA; }
        const std::string& IdRW() const { return idRW; }
        const std::string& IdBN() const { return idBN; }
        const std::string& IdMREC() const { return idMREC; }
        const std::vector<NativeInfo>& NativeInfos() const { return nativeInfos; }

    private:
        friend class NetworkInfor;
        friend struct NetworkInforReflection;
        std::string idFA, idRW, idBN, idMREC;
        std::vector<NativeInfo> nativeInfos;
    };

    // Switches of the MAX core.
    class Type0Configs
    {
    public:
        bool AO_UseAllAdmob() const { return ao_UseAllAdmob; }
        bool AO_ShowAfterFullScreenAds() const { return ao_ShowAfterFullScreenAds; }
        bool AO_ShowAfterFullScreenAds2() const { return ao_ShowAfterFullScreenAds2; }
        bool MRec_UseAllAdmob() const { return mrec_UseAllAdmob; }

    private:
        friend struct NetworkInforReflection;
        bool ao_UseAllAdmob = false;
        bool ao_ShowAfterFullScreenAds = false;
        bool ao_ShowAfterFullScreenAds2 = false;
        bool mrec_UseAllAdmob = false;
    };

    // Switch of the AdMob core (carried, read by no operation).
    class Type1Configs
    {
    public:
        bool MRec_UseAllMax() const { return mrec_UseAllMax; }

    private:
        friend struct NetworkInforReflection;
        bool mrec_UseAllMax = false;
    };

    // 0 the MAX core, 1 the AdMob core, any other value no core.
    int TypeMediation() const { return typeMediation; }
    const MaxMediationInfor& MaxInforIns() const { return maxInforIns; }
    const AdmobMediationInfor& AdmobInforIns() const { return admobInforIns; }
    const Type0Configs& Type0() const { return type0; }
    const Type1Configs& Type1() const { return type1; }

    // Authoring template: the empty record with one all-price native unit of three empty ids.
    static NetworkInfor CreateDefault();

private:
    friend struct NetworkInforReflection;
    int typeMediation = 0;
    MaxMediationInfor maxInforIns;
    AdmobMediationInfor admobInforIns;
    Type0Configs type0;
    Type1Configs type1;
};

} // namespace Tarn_Library::NET
