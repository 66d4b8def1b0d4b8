/*
 * Answers the build-flag queries and publishes the component they read. Awake stores the component
 * in a static handle, so a query made before it has run gets false.
 */
#include "game/TarnLib/Common/Tarn_SETUP.h"

#include "addons/console/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace Tarn_Library::Common
{
namespace
{

// Release builds read the two debug flags as off, whatever a scene or code wrote into them.
#ifdef ZK_RELEASE
constexpr bool kDebugFlagsAllowed = false;
#else
// A compile-time constant: in release the readers of the two debug flags return before they look
// for a component.
constexpr bool kDebugFlagsAllowed = true;
#endif

} // namespace

bool Tarn_SETUP::IsDebug()
{
    if (!kDebugFlagsAllowed) return false;
    const Tarn_SETUP* setup = Ins();
    return setup != nullptr && setup->isDebug;
}

bool Tarn_SETUP::IsHack()
{
    if (!kDebugFlagsAllowed) return false;
    const Tarn_SETUP* setup = Ins();
    return setup != nullptr && setup->isHack;
}

bool Tarn_SETUP::UseAdmobTestID()
{
    // Not tied to kDebugFlagsAllowed: this flag counts in release builds too.
    const Tarn_SETUP* setup = Ins();
    return setup != nullptr && setup->useAdmobTestID;
}

void Tarn_SETUP::Awake()
{
    if (!kDebugFlagsAllowed && (isDebug || isHack))
    {
        engine::Log::Warning("[Tarn_SETUP] isDebug and isHack are ignored in a release build");
        // Cleared in the fields as well, because the console start below reads isDebug directly.
        isDebug = false;
        isHack = false;
    }
    engine::DontDestroyOnLoad(gameObject());
    // A later component replaces an earlier one here.
    ins = this;
    if (isDebug) addons::console::DebugConsole::Start();
}

ZK_REFLECT(Tarn_SETUP, engine::Behaviour)
    .fullName("Tarn_Library.Common.Tarn_SETUP")
    .field("isDebug", &Tarn_SETUP::isDebug)
    .field("isHack", &Tarn_SETUP::isHack)
    .field("useAdmobTestID", &Tarn_SETUP::useAdmobTestID);

} // namespace Tarn_Library::Common
