#pragma once
// The "custom_config" records that steer the splash: "Splash" (whether onboarding steps run, and which, in order)
// and "Custom" (times, colours, layout switches, the longest MREC wait). Both are static and hold their creation
// defaults until the first parse; every parse replaces both. The component re-parses on each remote fetch.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace _0::WexloLib::Scripts::Splash
{

enum class SplashType : std::int32_t
{
    Age = 0,
    Intro = 1,
    Language = 2,
    Reward = 3,
};

struct SplashConfig
{
    SplashType type = SplashType::Age;
    bool operator==(const SplashConfig&) const = default;
};

// The "Splash" record.
struct SplashCustomConfigValue
{
    std::vector<SplashConfig> splashConfigs;
    bool loadIntro = false;
    bool operator==(const SplashCustomConfigValue&) const = default;
};

// The "Custom" record.
struct CustomConfigValue
{
    int timeFirstLoading = 0;
    std::string colorButtonNextSelectAge = "#FFFFFF";
    std::string colorButtonNextIntro = "#FFFFFF";
    int positionBtn = 0;
    int positionBtnSelectAge = 0;
    int maxScreenIntro = 4;
    float timeShowBtnNextSelectAge = 0; // s
    float timeShowButtonIntro = 3.5f;   // s
    float cdSelectAge = 8;              // s
    std::string testSegment = "0";
    bool isBtn = false;
    bool isPolicy = false;
    float timeOut = 15; // s
    bool isRightPanel = false;
    bool isLeftMRec = false;
    bool operator==(const CustomConfigValue&) const = default;
};

class SplashRemoteConfig : public engine::Behaviour
{
public:
    static inline SplashCustomConfigValue CustomConfigValue;
    static inline Splash::CustomConfigValue CustomConfig;

    struct Records
    {
        SplashCustomConfigValue splash;
        Splash::CustomConfigValue custom;
    };
    // Both records of a "custom_config" text; an unreadable record, or a text that is not a JSON object, gives
    // creation defaults (with a warning line).
    static Records Read(std::string_view text);
    // Parses a "custom_config" text into both records and sets the user property "test_segment". An unreadable
    // record (a wrong shape, an unknown step name) or a text that is not a JSON object gives creation defaults.
    static void Parse(std::string_view text);
    // Parses the remote configuration's current "custom_config".
    void FetchComplete();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventToken token_{};
    bool subscribed_ = false;
};

} // namespace _0::WexloLib::Scripts::Splash
