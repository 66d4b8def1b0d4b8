/*
 * Decodes a clip link from JSON, where null clears it and a string loads a clip by name. The link
 * changes only on success, so a failed read keeps the earlier clip.
 */
#include "game/Intro/Audio/ClipRef.h"

bool engine::FieldCodec<ClipRef>::Read(ClipRef& clip, const nlohmann::json& j, ReadContext& ctx)
{
    if (j.is_null())
    {
        clip.Reset();
        return true;
    }
    if (!j.is_string())
    {
        ctx.Error(std::string("expected a clip name, got ") + j.type_name());
        return false;
    }
    AudioClip* loaded = AudioClip::Load(j.get<std::string>()); // logs a missing or malformed clip file
    if (!loaded)
    {
        ctx.Error("no clip '" + j.get<std::string>() + "'");
        return false;
    }
    clip.Reset(loaded);
    return true;
}
