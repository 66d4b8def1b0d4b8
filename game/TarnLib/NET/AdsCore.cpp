/*
 * Registers the abstract mediation core with reflection under its full name.
 */
#include "game/TarnLib/NET/AdsCore.h"

#include "engine/core/Reflection.h"

namespace Tarn_Library::NET
{

ZK_REFLECT(AdsCore, engine::Behaviour).fullName("Tarn_Library.NET.AdsCore");

} // namespace Tarn_Library::NET
