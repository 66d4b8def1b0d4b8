/*
 * Keeps thirteen switches in step between member fields, the preferences cache and Firebase Remote
 * Config. The Switches table ties each field to its two keys, and the load, default, read and save
 * loops all walk it. Control runs from OnCompleteFirebase through InitializeFirebase,
 * FetchDataAsync and FetchComplete to RefrectProperties, each asynchronous step starting the next
 * from its continuation. A fetch that fails ends the chain, leaving the cached values in the
 * fields.
 */
#include "game/AdsScripts/RemoteConfigControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/AdsScripts/Constant.h"
#include "game/TarnLib/NET/RemoteConfig.h"
#include "sdk/firebase/RemoteConfig.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <variant>

namespace
{

using sdk::firebase::FirebaseRemoteConfig;
using sdk::firebase::Task;

// One row per switch. A new switch needs a member and a row here, and the array size must match;
// the loops below then pick it up.
struct Switch
{
    const char* key;      // remote key
    const char* cacheKey; // preferences key
    // A pointer to member, so the static table can serve whichever component is passed; the
    // variant's alternative decides between number and text handling.
    std::variant<int RemoteConfigControl::*, std::string RemoteConfigControl::*> field;
    // Used by LoadData when the cache has no entry, in place of the member's creation default:
    // ads_time is created as 20 but becomes 10 on a first launch. Text rows leave it unused.
    int cacheDefault; // integer switches
};

// In reading order.
const std::array<Switch, 13> Switches = {{
    {"ads_time", "remote_ads_time", &RemoteConfigControl::ads_time, 10},
    {"force_ads", "remote_force_ads", &RemoteConfigControl::force_ads, 1},
    {"banner", "remote_banner", &RemoteConfigControl::banner, 0},
    {"native_ads", "native_ads", &RemoteConfigControl::native_ads, 0},
    {"ga_bn", "ga_bn", &RemoteConfigControl::ga_bn, 0},
    {"ga_in", "ga_in", &RemoteConfigControl::ga_in, 0},
    {"ga_rw", "ga_rw", &RemoteConfigControl::ga_rw, 0},
    {"break_time", "break_time", &RemoteConfigControl::break_time, 60},
    {"double_ads", "double_ads", &RemoteConfigControl::double_ads, 0},
    {"open_ads", "open_ads", &RemoteConfigControl::open_ads, 0},
    {"rope", "rope", &RemoteConfigControl::rope, 0},
    {"mrec", "mrec", &RemoteConfigControl::mrec, 0},
    {"preview", "preview", &RemoteConfigControl::preview, 0},
}};

std::string TimeText(std::chrono::system_clock::time_point time)
{
    return engine::DateTimeText(std::chrono::system_clock::to_time_t(time));
}

// A decimal text out of the double range is too small (rather than too large) when its exponent is negative, or,
// without an exponent, when no digit before the point is other than 0.
bool Underflows(std::string_view text)
{
    // Meant for text from_chars has already found out of range: "1e-400" has '-' after the
    // exponent mark and is too small, "1e400" is too large.
    const size_t exponent = text.find_first_of("eE");
    if (exponent != std::string_view::npos) return exponent + 1 < text.size() && text[exponent + 1] == '-';
    // Without an exponent, a long "0.000...1" has only zeros before the point and is too small,
    // while a very long run of digits starting with 1 is too large.
    const std::string_view whole = text.substr(0, text.find('.'));
    return whole.find_first_of("123456789") == std::string_view::npos;
}

} // namespace

// Trims the text, parses it as a double and narrows that to int: " 12.9 " becomes 12. The empty
// result is kept for values with no usable integer, so the caller can tell them from a real 0.
std::optional<int> RemoteConfigControl::SwitchNumber(std::string_view remoteText)
{
    const size_t first = remoteText.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return 0;
    const size_t last = remoteText.find_last_not_of(" \t\r\n");
    const char* begin = remoteText.data() + first;
    const char* end = remoteText.data() + last + 1;
    double number = 0;
    const auto [stop, ec] = std::from_chars(begin, end, number);
    // The whole trimmed text has to be a number; "5abc" stops at 'a' and gives 0 rather than 5.
    if (stop != end) return 0;
    // On a range error from_chars leaves number untouched, so the direction is worked out from the
    // text: "1e-400" gives 0, "1e400" gives none.
    if (ec == std::errc::result_out_of_range) return Underflows({begin, end}) ? std::optional<int>(0) : std::nullopt;
    if (ec != std::errc()) return 0;
    // from_chars also accepts "inf" and "nan", which parse without an error and are caught here.
    if (!std::isfinite(number)) return std::nullopt;
    return engine::Mathf::SaturatingToInt(number);
}

RemoteConfigControl* RemoteConfigControl::GetInstance()
{
    if (RemoteConfigControl* existing = instance_.Get()) return existing;
    engine::SceneObject& object = engine::SceneObject::Create("RemoteConfig");
    object.AddComponent<RemoteConfigControl>();
    // Awake is what fills instance_, so this relies on AddComponent having run Awake before it
    // returns.
    return instance_.Get();
}

void RemoteConfigControl::Awake()
{
    // 1.
    instance_ = this;
    Tarn_Library::NET::RemoteConfig::OnFetchComplete.Add(*this, [this] { OnCompleteFirebase(); });
}

void RemoteConfigControl::OnCompleteFirebase()
{
    // 2.
    InitializeFirebase();
    // These calls do not wait for the fetch; at this point LoadData has put the cached values in
    // the fields.
    Constant::LogFirstOpen();
    Constant::LogFirstLoadingStart();
    Constant::LogBestGame();
}

void RemoteConfigControl::InitializeFirebase()
{
    // 3.1
    LoadData();
    // 3.2
    std::map<std::string, sdk::firebase::DefaultValue> defaults;
    // LoadData has to run first: the defaults are taken from the fields, so a key with no remote
    // value reads back as its cached value instead of a blank one. The visitor handles int and
    // string members alike.
    for (const Switch& s : Switches)
        std::visit([&](auto member) { defaults.emplace(s.key, this->*member); }, s.field);
    // 3.3
    const engine::Ref<RemoteConfigControl> self(this);
    sdk::firebase::ContinueOnMainThread<void>(FirebaseRemoteConfig::DefaultInstance().SetDefaultsAsync(defaults),
                                              [self](const Task<void>&)
                                              {
                                                  // The component can be destroyed while the task is
                                                  // pending, so each continuation looks it up again
                                                  // through the Ref.
                                                  RemoteConfigControl* alive = self.Get();
                                                  if (alive == nullptr) return;
                                                  engine::Log::Info("RemoteConfig configured and ready!");
                                                  alive->isFirebaseInitialized = true;
                                                  // Fetching starts only once the defaults are in
                                                  // place.
                                                  alive->FetchDataAsync();
                                              });
}

void RemoteConfigControl::FetchDataAsync()
{
    // 4.
    engine::Log::Info("Fetching data...");
    const engine::Ref<RemoteConfigControl> self(this);
    sdk::firebase::ContinueOnMainThread<void>(FirebaseRemoteConfig::DefaultInstance().FetchAsync(0),
                                              [self](const Task<void>& task)
                                              {
                                                  if (RemoteConfigControl* alive = self.Get())
                                                      alive->FetchComplete(task);
                                              });
}

void RemoteConfigControl::FetchComplete(const Task<void>& task)
{
    using sdk::firebase::FetchFailureReason;
    using sdk::firebase::LastFetchStatus;
    // 5.1
    if (task.IsCanceled())
        engine::Log::Info("Fetch canceled.");
    else if (task.IsFaulted())
        engine::Log::Info("Fetch encountered an error.");
    else if (task.IsCompletedSuccessfully())
        engine::Log::Info("Fetch completed successfully!");
    // 5.2
    const sdk::firebase::ConfigInfo info = FirebaseRemoteConfig::DefaultInstance().Info();
    // The task outcome above is only logged; what happens next depends on the status Firebase
    // reports for the last fetch.
    switch (info.lastFetchStatus)
    {
    case LastFetchStatus::Success:
    {
        const engine::Ref<RemoteConfigControl> self(this);
        // Fetched values stay invisible to GetValue until they are activated, so the fields are
        // read in this continuation. The fetch time is copied into it because info is a local. The
        // activation result is not examined, so the fields are refreshed either way.
        sdk::firebase::ContinueOnMainThread<bool>(
            FirebaseRemoteConfig::DefaultInstance().ActivateAsync(),
            [self, fetchTime = info.fetchTime](const Task<bool>&)
            {
                RemoteConfigControl* alive = self.Get();
                if (alive == nullptr) return;
                engine::Log::Info(engine::FormatComposite("Remote data loaded and ready (last fetch time {0}).",
                                                          TimeText(fetchTime)));
                alive->RefrectProperties();
            });
        break;
    }
    // Failure and pending only log; no activation follows, and the fields and cache stay as they
    // were.
    case LastFetchStatus::Failure:
        if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
            engine::Log::Info("Fetch throttled until " + TimeText(info.throttledEndTime));
        else if (info.lastFetchFailureReason == FetchFailureReason::Error)
            engine::Log::Info("Fetch failed for unknown reason");
        break;
    case LastFetchStatus::Pending:
        engine::Log::Info("Latest Fetch call still pending.");
        break;
    }
}

void RemoteConfigControl::RefrectProperties()
{
    // 6.
    const FirebaseRemoteConfig& remote = FirebaseRemoteConfig::DefaultInstance();
    for (const Switch& s : Switches)
    {
        const sdk::firebase::ConfigValue value = remote.GetValue(s.key);
        // Text switches take the remote string as it is, with no trimming or check.
        if (const auto text = std::get_if<std::string RemoteConfigControl::*>(&s.field))
        {
            this->** text = value.StringValue();
            continue;
        }
        int& field = this->*std::get<int RemoteConfigControl::*>(s.field);
        const std::optional<int> number = SwitchNumber(value.StringValue());
        // A value such as "nan" or "1e400" skips just this switch; the loop goes on with the rest.
        if (!number)
        {
            engine::Log::Warningf("[RemoteConfigControl] \"{}\" = \"{}\" is not a finite number; {} kept", s.key,
                                  value.StringValue(), field);
            continue;
        }
        field = *number;
    }
    // Runs after the whole loop, so the cache gets the complete set, including switches that kept
    // their old value.
    SaveData();
}

void RemoteConfigControl::SaveData()
{
    // 7.
    for (const Switch& s : Switches)
    {
        // The type stored under a cache key follows the field's type, and LoadData makes the same
        // choice; changing a switch between number and text affects both.
        if (const auto text = std::get_if<std::string RemoteConfigControl::*>(&s.field))
            engine::PlayerPrefs::SetString(s.cacheKey, this->**text);
        else
            engine::PlayerPrefs::SetInt(s.cacheKey, this->*std::get<int RemoteConfigControl::*>(s.field));
    }
}

void RemoteConfigControl::LoadData()
{
    // 3.1
    for (const Switch& s : Switches)
    {
        if (const auto text = std::get_if<std::string RemoteConfigControl::*>(&s.field))
            this->** text = engine::PlayerPrefs::GetString(s.cacheKey, "");
        else
            this->*std::get<int RemoteConfigControl::*>(s.field) =
                engine::PlayerPrefs::GetInt(s.cacheKey, s.cacheDefault);
    }
}

ZK_REFLECT(RemoteConfigControl, engine::Behaviour)
    .field("ads_time", &RemoteConfigControl::ads_time)
    .field("native_ads", &RemoteConfigControl::native_ads)
    .field("force_ads", &RemoteConfigControl::force_ads)
    .field("banner", &RemoteConfigControl::banner)
    .field("open_ads", &RemoteConfigControl::open_ads)
    .field("break_time", &RemoteConfigControl::break_time)
    .field("double_ads", &RemoteConfigControl::double_ads)
    .field("ga_bn", &RemoteConfigControl::ga_bn)
    .field("ga_rw", &RemoteConfigControl::ga_rw)
    .field("ga_in", &RemoteConfigControl::ga_in)
    .field("rope", &RemoteConfigControl::rope)
    .field("mrec", &RemoteConfigControl::mrec)
    .field("preview", &RemoteConfigControl::preview);
