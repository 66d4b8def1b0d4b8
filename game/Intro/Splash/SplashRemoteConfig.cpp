/*
 * Turns the remote JSON text into the two static records that steer the splash. Awake hooks
 * FetchComplete to the remote fetch event, FetchComplete hands the current text to Parse, and
 * Parse lets Read build both records in locals before it replaces the statics. The two records
 * succeed or fail apart from each other, but within one record a single bad field rejects the
 * whole record. A missing key is no error and keeps its default.
 */
#include "game/Intro/Splash/SplashRemoteConfig.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Engine.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/TarnLib/NET/FirebaseEvent.h"
#include "game/TarnLib/NET/RemoteConfig.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace _0::WexloLib::Scripts::Splash
{

// ReadType looks step names up in this table, so a step added to the enum needs an entry here and
// a wider numeric range there.
ZK_ENUM_NAMES(SplashType, {"Age", SplashType::Age}, {"Intro", SplashType::Intro}, {"Language", SplashType::Language},
              {"Reward", SplashType::Reward});

namespace
{

using json = nlohmann::json;

// Whether a JSON value can be read as a field of type T.
template <class T> bool Fits(const json& value);
// JSON true and false pass; 0, 1 or "true" do not, and reject the record that holds them.
template <> bool Fits<bool>(const json& value)
{
    return value.is_boolean();
}
// Whole numbers pass too, so a cdSelectAge written as 8 reads as 8.0.
template <> bool Fits<float>(const json& value)
{
    return value.is_number();
}
template <> bool Fits<std::string>(const json& value)
{
    return value.is_string();
}
template <> bool Fits<int>(const json& value)
{
    // The range is checked before get<int>() narrows the value: 3000000000 is refused instead of
    // wrapping. A number written as 4.0 is a float to the parser and is refused as well.
    return value.is_number_integer() && value >= json(INT32_MIN) && value <= json(INT32_MAX);
}

// Reads `key` of `object` into `field` when present; false when present with the wrong type.
template <class T> bool ReadField(const json& object, const char* key, T& field)
{
    const auto it = object.find(key);
    if (it == object.end()) return true;
    // An explicit null counts as present, so it fails here rather than leaving the default.
    if (!Fits<T>(*it)) return false;
    field = it->get<T>();
    return true;
}

// Takes a step by name or by number, so "Language" and 2 give the same step. An unknown name or an
// out-of-range number gives nullopt, which makes ReadSplash drop its whole record.
std::optional<SplashType> ReadType(const json& value)
{
    const engine::EnumNames* names = engine::EnumNames::Find(typeid(SplashType));
    if (value.is_string() && names != nullptr)
    {
        if (const auto v = names->ValueOf(value.get<std::string>())) return static_cast<SplashType>(*v);
        return std::nullopt;
    }
    if (value.is_number_integer())
    {
        const auto v = value.get<std::int64_t>();
        // Bounds are those of SplashType, Age 0 to Reward 3, so the cast yields a declared step.
        if (v >= 0 && v <= 3) return static_cast<SplashType>(v);
    }
    return std::nullopt;
}

// Steps keep their order in the array, and duplicates stay. One bad entry discards everything read
// so far: with "Age" followed by an unknown name, neither the Age step nor loadIntro survives.
std::optional<SplashCustomConfigValue> ReadSplash(const json& value)
{
    if (!value.is_object()) return std::nullopt;
    SplashCustomConfigValue record;
    if (!ReadField(value, "loadIntro", record.loadIntro)) return std::nullopt;
    if (const auto it = value.find("splashConfigs"); it != value.end())
    {
        if (!it->is_array()) return std::nullopt;
        for (const json& entry : *it)
        {
            if (!entry.is_object()) return std::nullopt;
            // An entry without "type" stays in the list as Age, the default.
            SplashConfig config;
            if (const auto type = entry.find("type"); type != entry.end())
            {
                const std::optional<SplashType> read = ReadType(*type);
                if (!read) return std::nullopt;
                config.type = *read;
            }
            record.splashConfigs.push_back(config);
        }
    }
    return record;
}

std::optional<CustomConfigValue> ReadCustom(const json& value)
{
    if (!value.is_object()) return std::nullopt;
    CustomConfigValue r;
    // The chain stops at the first field of the wrong type, and the half-filled record is then
    // thrown away. With maxScreenIntro 6 and timeOut "15", the string fails, so maxScreenIntro
    // also falls back to 4.
    const bool ok = ReadField(value, "timeFirstLoading", r.timeFirstLoading) &&
                    ReadField(value, "colorButtonNextSelectAge", r.colorButtonNextSelectAge) &&
                    ReadField(value, "colorButtonNextIntro", r.colorButtonNextIntro) &&
                    ReadField(value, "positionBtn", r.positionBtn) &&
                    ReadField(value, "positionBtnSelectAge", r.positionBtnSelectAge) &&
                    ReadField(value, "maxScreenIntro", r.maxScreenIntro) &&
                    ReadField(value, "timeShowBtnNextSelectAge", r.timeShowBtnNextSelectAge) &&
                    ReadField(value, "timeShowButtonIntro", r.timeShowButtonIntro) &&
                    ReadField(value, "cdSelectAge", r.cdSelectAge) && ReadField(value, "testSegment", r.testSegment) &&
                    ReadField(value, "isBtn", r.isBtn) && ReadField(value, "isPolicy", r.isPolicy) &&
                    ReadField(value, "timeOut", r.timeOut) && ReadField(value, "isRightPanel", r.isRightPanel) &&
                    ReadField(value, "isLeftMRec", r.isLeftMRec);
    if (!ok) return std::nullopt;
    return r;
}

} // namespace

SplashRemoteConfig::Records SplashRemoteConfig::Read(std::string_view text)
{
    Records records;
    SplashCustomConfigValue& splash = records.splash;
    Splash::CustomConfigValue& custom = records.custom;
    // A failed parse becomes JSON null, which is not an object and so takes the same warning
    // branch as an array would.
    const json parsed = engine::JsonInput::Parse(text).value.value_or(json());
    if (parsed.is_object())
    {
        // A missing "Splash" leaves an empty step list without a warning, whereas a missing
        // "Custom" is logged.
        if (const auto it = parsed.find("Splash"); it != parsed.end())
        {
            if (auto read = ReadSplash(*it))
                splash = std::move(*read);
            else
                engine::Log::Warning("SplashRemoteConfig: \"Splash\" is unreadable; no onboarding steps.");
        }
        if (const auto it = parsed.find("Custom"); it == parsed.end())
            engine::Log::Warning("No Custom ad config found.");
        else if (auto read = ReadCustom(*it))
            custom = std::move(*read);
        else
            engine::Log::Warning("SplashRemoteConfig: \"Custom\" is unreadable; it keeps its defaults.");
    }
    else
    {
        engine::Log::Warning("SplashRemoteConfig: custom_config is not a JSON object; defaults kept.");
    }
    return records;
}

void SplashRemoteConfig::Parse(std::string_view text)
{
    Records records = Read(text);
    // The records are replaced, not merged: a key dropped from a later text returns to its default
    // instead of keeping the earlier value.
    CustomConfigValue = std::move(records.splash);
    CustomConfig = std::move(records.custom);
    Tarn_Library::NET::FirebaseEvent::SetUserProperty("test_segment", CustomConfig.testSegment);
}

void SplashRemoteConfig::FetchComplete()
{
    const Tarn_Library::NET::RemoteConfig* remote = Tarn_Library::NET::RemoteConfig::Ins();
    // Without a RemoteConfig instance an empty text is still parsed, which resets both records to
    // defaults. The view is only borrowed for the call, since the records hold their own strings.
    Parse(remote != nullptr ? std::string_view(remote->custom_config) : std::string_view());
}

void SplashRemoteConfig::Awake()
{
    // The callback captures this, so OnDestroy must remove it before the component goes away.
    // DontDestroyOnLoad below keeps the object, and with it the subscription, across scene
    // changes.
    token_ = Tarn_Library::NET::RemoteConfig::OnFetchComplete.Add(*this, [this] { FetchComplete(); });
    subscribed_ = true;
    engine::DontDestroyOnLoad(gameObject());
}

void SplashRemoteConfig::OnDestroy()
{
    // The flag guards against removing a default token when Awake never ran.
    if (subscribed_) Tarn_Library::NET::RemoteConfig::OnFetchComplete.Remove(token_);
    subscribed_ = false;
}

ZK_REFLECT(SplashRemoteConfig, engine::Behaviour).fullName("_0.WexloLib.Scripts.Splash.SplashRemoteConfig");

} // namespace _0::WexloLib::Scripts::Splash
