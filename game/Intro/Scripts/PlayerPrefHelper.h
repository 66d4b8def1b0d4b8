#pragma once
// Typed values and whole records in the preferences store. Vectors, rotations and colours are kept as
// comma-separated culture-invariant text ("1.5,2"), booleans as 1 or 0, records as their JSON text.

#include "engine/core/Math.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/Intro/Scripts/LogHelper.h"
#include "game/TarnLib/Common/JsonTool.h"

#include <string>
#include <string_view>

namespace _0::WexloLib::Scripts::Common
{

class PlayerPrefHelper
{
public:
    static void SetBool(std::string_view name, bool value);
    // True exactly when the stored integer (or the default as 1 or 0) is 1.
    static bool GetBool(std::string_view name, bool defaultValue = false);

    static void SetInt(std::string_view name, int value) { engine::PlayerPrefs::SetInt(name, value); }
    static int GetInt(std::string_view name, int defaultValue = 0)
    {
        return engine::PlayerPrefs::GetInt(name, defaultValue);
    }
    static void SetFloat(std::string_view name, float value) { engine::PlayerPrefs::SetFloat(name, value); }
    static float GetFloat(std::string_view name, float defaultValue = 0)
    {
        return engine::PlayerPrefs::GetFloat(name, defaultValue);
    }
    static void SetString(std::string_view name, std::string_view value)
    {
        engine::PlayerPrefs::SetString(name, value);
    }
    static std::string GetString(std::string_view name, std::string_view defaultValue = "")
    {
        return engine::PlayerPrefs::GetString(name, defaultValue);
    }

    static void SetVector2(std::string_view name, const engine::Vector2& value);
    static void SetVector3(std::string_view name, const engine::Vector3& value);
    static void SetQuaternion(std::string_view name, const engine::Quaternion& value);
    static void SetColor(std::string_view name, const engine::Color& value);
    // Exactly 2, 3 or 4 numbers give the value; a missing key or anything else gives the default.
    static engine::Vector2 GetVector2(std::string_view name, const engine::Vector2& defaultValue = {});
    static engine::Vector3 GetVector3(std::string_view name, const engine::Vector3& defaultValue = {});
    static engine::Quaternion GetQuaternion(std::string_view name, const engine::Quaternion& defaultValue = {});
    // A missing key gives the default; unusable stored text gives transparent black (0, 0, 0, 0).
    static engine::Color GetColor(std::string_view name, const engine::Color& defaultValue = {});

    // Stores the record's JSON text under key.
    template <class T> static void SaveObject(std::string_view key, const T& record)
    {
        LogHelper::CheckPoint("save data");
        SetString(key, Tarn_Library::Common::JsonTool::DumpCompact(engine::FieldCodec<T>::Write(record)));
    }
    // The record stored under key. A missing key stores and returns a fresh record; stored text that does not
    // read (logged) gives a fresh record and stays as it is.
    template <class T> static T LoadObject(std::string_view key)
    {
        if (engine::PlayerPrefs::HasKey(key))
        {
            LogHelper::CheckPoint("load old value data");
            return Tarn_Library::Common::JsonTool::DeserializeObject<T>(GetString(key)).value_or(T{});
        }
        const T fresh{};
        SetString(key, Tarn_Library::Common::JsonTool::DumpCompact(engine::FieldCodec<T>::Write(fresh)));
        LogHelper::CheckPoint("load new value data");
        return fresh;
    }
    static void ResetData(std::string_view key);
};

} // namespace _0::WexloLib::Scripts::Common
