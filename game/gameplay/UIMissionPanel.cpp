/*
 * Fills a mission panel, runs its countdown, and keeps a list of string ids in the preferences.
 * Both init methods pass through Open, which resets the counter, and then set the time that Update
 * runs down to zero. DoneMission plays the closing clip and hands the caller's callback to a
 * coroutine that fires it later. UserTracking works on one static cached record: GetData loads it
 * on first use, Tracking changes it in memory, and Save writes the whole list back.
 */
#include "game/gameplay/UIMissionPanel.h"

#include "engine/animation/Animation.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/AdsScripts/AdManager.h"

#include <algorithm>
#include <cmath>

// ---- UIMissionPanel -------------------------------------------------------------------------------------------

void UIMissionPanel::Open(const std::string& text, bool hasProcess, const std::string& name, int amount)
{
    if (engine::Text* t = textMission.Get()) t->SetText(text);
    processName = name;
    processAmount = amount;
    // Zeroed before ShowProcess below, so a new mission's text starts at nought: name "Kill" with
    // amount 5 shows "Kill:0/5".
    currentProcess = 0;
    if (engine::Text* t = textProcess.Get())
    {
        // Set both ways, because the panel is reused and the previous mission may have left the
        // counter on or off.
        t->gameObject().SetActive(hasProcess);
        if (hasProcess) ShowProcess();
    }
    if (engine::Animation* a = animation.Get()) a->Play("OpenMission");
}

void UIMissionPanel::InitMisison(const std::string& text, MISSION_TYPE type, bool hasProcess, const std::string& name,
                                 int amount)
{
    // The enum value is the index into iconSprites. A negative value would turn into a huge
    // unsigned one and fail the same range test; the panel then keeps its previous icon and still
    // opens.
    const auto index = static_cast<std::size_t>(type);
    if (index < iconSprites.size())
    {
        if (engine::Image* icon = missionIcon.Get()) icon->SetSprite(iconSprites[index].Get());
    }
    else
        engine::Log::Warningf("UIMissionPanel: no icon {} of {}", index, iconSprites.size());
    Open(text, hasProcess, name, amount);
    // Two minutes for each mission opened this way. The first Update after it, say of 0.02 s,
    // leaves 119.98 and shows "1:59".
    timeCount = 120;
}

void UIMissionPanel::InitMission(const std::string& text, float seconds, bool hasProcess, const std::string& name,
                                 int amount)
{
    gameObject().SetActive(true);
    Open(text, hasProcess, name, amount);
    timeCount = seconds;
}

void UIMissionPanel::ShowProcess()
{
    if (engine::Text* t = textProcess.Get())
        t->SetText(processName + ":" + std::to_string(currentProcess) + "/" + std::to_string(processAmount));
}

void UIMissionPanel::UpdateProcess()
{
    // Reaching processAmount triggers nothing by itself; the mission ends through DoneMission.
    ++currentProcess;
    ShowProcess();
}

void UIMissionPanel::DoneMission(bool showAds, std::function<void()> nextStep)
{
    if (engine::Animation* a = animation.Get()) a->Play("DoneMission");
    // The callback is moved into the coroutine, so this call returns at once and the ad below is
    // requested without waiting for it.
    StartRoutine(NextStep(std::move(nextStep)));
    if (showAds)
        if (AdManager* ads = AdManager::instance()) ads->ShowAdUnit("misison");
}

// Takes the callback by value: the coroutine outlives the call that started it, and a reference
// would dangle after the wait.
engine::Routine UIMissionPanel::NextStep(std::function<void()> nextStep)
{
    co_await engine::WaitSeconds(2);
    if (nextStep) nextStep();
}

std::string UIMissionPanel::TimeText(float seconds)
{
    // Clamped first, so a negative time reads "0:0"; the fraction is dropped, so 61.9 gives 61 and
    // then "1:1".
    const int whole = static_cast<int>(std::floor(std::max(seconds, 0.0f)));
    return std::to_string(whole / 60) + ":" + std::to_string(whole % 60);
}

void UIMissionPanel::Update()
{
    // The step below stops at exactly 0, so "0:0" is written once and later frames leave here.
    // Running out has no other effect.
    if (timeCount <= 0) return;
    timeCount = std::max(timeCount - engine::Time::deltaTime(), 0.0f);
    if (engine::Text* t = textTimeCount.Get()) t->SetText(TimeText(timeCount));
}

// ---- UserTracking ---------------------------------------------------------------------------------------------

UserTracking::Data& UserTracking::GetData()
{
    if (data_) return *data_;
    // The empty record is cached before anything is read, so each early return below yields it and
    // the preference isn't parsed again until Reset.
    data_.emplace();
    const std::string text = engine::PlayerPrefs::GetString(Key, "");
    if (text.empty()) return *data_;
    const engine::JsonInput::Parsed parsed = engine::JsonInput::Parse(text);
    const nlohmann::json* trackings = nullptr;
    if (parsed.value && parsed.value->is_object())
        if (auto it = parsed.value->find("trackings"); it != parsed.value->end() && it->is_array()) trackings = &*it;
    // All or nothing: a single entry that isn't a string, as in ["a", 1], rejects the whole list.
    // That check also keeps the string conversion below from throwing.
    if (trackings == nullptr ||
        !std::all_of(trackings->begin(), trackings->end(), [](const nlohmann::json& id) { return id.is_string(); }))
    {
        engine::Log::Warningf("UserTracking: stored \"{}\" is not a tracking record ({}); starting empty", Key,
                              parsed.value ? "wrong shape" : parsed.error);
        return *data_;
    }
    for (const nlohmann::json& id : *trackings)
        data_->trackings.push_back(id.get<std::string>());
    return *data_;
}

bool UserTracking::IsTracking(const std::string& id)
{
    const auto& ids = GetData().trackings;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void UserTracking::Tracking(const std::string& id)
{
    GetData().trackings.push_back(id);
}

// Goes through GetData, so saving before any other use loads the stored ids first instead of
// overwriting them with an empty list.
void UserTracking::Save()
{
    // An id that is not UTF-8 is stored with replacement characters rather than throwing.
    engine::PlayerPrefs::SetString(Key, nlohmann::json{{"trackings", GetData().trackings}}.dump(
                                            -1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void UserTracking::Reset()
{
    // Ids added since the last Save are lost.
    data_.reset();
}

ZK_REFLECT(UIMissionPanel, engine::Behaviour)
    .field("animation", &UIMissionPanel::animation)
    .field("textMission", &UIMissionPanel::textMission)
    .field("textProcess", &UIMissionPanel::textProcess)
    .field("missionIcon", &UIMissionPanel::missionIcon)
    .field("processName", &UIMissionPanel::processName)
    .field("processAmount", &UIMissionPanel::processAmount)
    .field("currentProcess", &UIMissionPanel::currentProcess)
    .field("textTimeCount", &UIMissionPanel::textTimeCount)
    .field("timeCount", &UIMissionPanel::timeCount)
    .field("iconSprites", &UIMissionPanel::iconSprites)
    .method("UpdateProcess", &UIMissionPanel::UpdateProcess);
