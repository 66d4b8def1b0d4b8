// The overlay's and the ad test scripts' class names, known to every build: release builds compile none of the
// classes and leave their data out without an error line.
#include "engine/core/Reflection.h"

ZK_DEBUG_ONLY_CLASS("AdUnitView");
ZK_DEBUG_ONLY_CLASS("AdFormatViewManager");
ZK_DEBUG_ONLY_CLASS("DebugManager");
ZK_DEBUG_ONLY_CLASS("DragNetBtn");
ZK_DEBUG_ONLY_CLASS("SelectPanels");
ZK_DEBUG_ONLY_CLASS("ToggleFA");
ZK_DEBUG_ONLY_CLASS("ToggleRW");
ZK_DEBUG_ONLY_CLASS("NADebugRealtime");
ZK_DEBUG_ONLY_CLASS("TestNA");
ZK_DEBUG_ONLY_CLASS("TestAdCommon");
ZK_DEBUG_ONLY_CLASS("TestAdsMREC");
