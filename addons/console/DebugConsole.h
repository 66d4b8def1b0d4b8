#pragma once
// Stand-in for the in-game debug console add-on. Only its start is used: Tarn_SETUP starts it in debug builds.
// Release builds leave it out: Start() does nothing there.

namespace addons::console
{

class DebugConsole
{
public:
    // Starts the console of the running engine once and logs "[DebugConsole] started"; later calls do nothing.
    static void Start();
    // Started in the running engine.
    static bool IsRunning();
};

} // namespace addons::console
