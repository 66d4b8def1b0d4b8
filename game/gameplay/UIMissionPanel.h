#pragma once
// An older mission panel that no code drives: a title with an icon by mission type, an optional counter and a
// "M:S" countdown from 999 s. And a small id list kept in the preferences as JSON, which nothing calls.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
class Animation;
class Image;
class Sprite;
class Text;
} // namespace engine

enum class MISSION_TYPE
{
    GO = 0,
    WARNING = 1,
    FIGHTING = 2,
    KILL = 3,
    BOSS = 4,
    COLLECT = 5,
};

class UIMissionPanel : public engine::Behaviour
{
public:
    engine::Ref<engine::Animation> animation; // clips "OpenMission", "DoneMission"
    engine::Ref<engine::Text> textMission, textProcess, textTimeCount;
    engine::Ref<engine::Image> missionIcon;
    std::string processName;
    int processAmount = 0, currentProcess = 0;
    float timeCount = 999;
    std::vector<engine::Ref<engine::Sprite>> iconSprites; // by MISSION_TYPE

    void InitMisison(const std::string& text, MISSION_TYPE type, bool hasProcess, const std::string& processName,
                     int amount);
    void InitMission(const std::string& text, float seconds, bool hasProcess, const std::string& processName,
                     int amount);
    void UpdateProcess();
    void DoneMission(bool showAds, std::function<void()> nextStep = {});

    // Whole minutes ":" remaining whole seconds, without leading zeros (125 gives "2:5").
    static std::string TimeText(float seconds);

    void Update() override;

private:
    void Open(const std::string& text, bool hasProcess, const std::string& name, int amount);
    void ShowProcess();
    engine::Routine NextStep(std::function<void()> nextStep);
};

class UserTracking
{
public:
    struct Data
    {
        std::vector<std::string> trackings;
    };

    static constexpr const char* Key = "UserTracking";

    // The record, read from the preference on first use; missing, empty or malformed text gives an empty one.
    static Data& GetData();
    static bool IsTracking(const std::string& id);
    // Appends (duplicates allowed); Save stores it.
    static void Tracking(const std::string& id);
    static void Save();
    // Forgets the cached record, so the next use reads the preference again.
    static void Reset();

private:
    static inline std::optional<Data> data_;
};
