#pragma once
// Mediation names of the Adjust revenue records and the attribution override key.

namespace Tarn_Library::Common
{

class AdjustConst
{
public:
    static constexpr const char* applovin_max_sdk = "applovin_max_sdk";
    static constexpr const char* admob_sdk = "admob_sdk";
    // Preferences key of the attribution source override (debug builds).
    static constexpr const char* DebugNetworkPath = "debug_source_path";
};

} // namespace Tarn_Library::Common
