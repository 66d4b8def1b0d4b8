#pragma once
// A link to an audio clip that data gives by clip file name: "Clip": "click" reads data/clips/click.json, null reads
// as none. It is an engine::Ref<AudioClip> in every other way.

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"

class ClipRef : public engine::Ref<engine::AudioClip>
{
public:
    using engine::Ref<engine::AudioClip>::Ref;
};

template <> struct engine::FieldCodec<ClipRef>
{
    static bool Read(ClipRef& clip, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json Write(const ClipRef& clip) { return clip ? nlohmann::json(clip->name()) : nlohmann::json(); }
    static void Remap(ClipRef&, const RefRemapper&) {}
};
