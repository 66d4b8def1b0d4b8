#pragma once
// Shared pieces of the game ad tests: the library facade with recording cores, the game facade and switches,
// the hub with its break-time counter, and the analytics trace rendered as short lines.

#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <string>
#include <vector>

class AdManager;
class BreakTime;
class GameManager;
class RemoteConfigControl;

namespace game_ads_test
{

// "name|param:type=value|..." of every analytics event, and "property:name=value" of every user property, in
// trace order.
std::vector<std::string> AnalyticsLines(const zk::testkit::TraceQuery& trace);
// The echo lines of the catalogue (the log lines in "#66ffaa" markup), without the markup.
std::vector<std::string> EchoLines(const zk::testkit::LogCapture& log);

class GameAdsWorld : public ads_test::AdsWorld
{
protected:
    GameAdsWorld();

    // The library facade with interstitials ("mission" always, "menu" after 30 s) and rewarded ads on the MAX
    // stand-in core, started at once.
    void BuildLibrary();
    // "Admanager" with the game facade and the switches; "GameManager" with the hub and its BreakTime.
    void BuildGame(int level = 1);
    // The hero templates and animators, copied from the repository's data into the world's own.
    void CopyHeroData();

    std::vector<std::string> Analytics() { return AnalyticsLines(Trace()); }
    std::vector<std::string> Echoes() { return EchoLines(log()); }

    AdManager* ads = nullptr;
    RemoteConfigControl* remote = nullptr;
    GameManager* hub = nullptr;
    BreakTime* breakTime = nullptr;
};

} // namespace game_ads_test
