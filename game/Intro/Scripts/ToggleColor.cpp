/*
 * Writes one of two colours into two lists of UI graphics; Show and Hide differ only in the colour
 * they hand to Paint.
 */
#include "game/Intro/Scripts/ToggleColor.h"

#include "engine/core/Reflection.h"

namespace _0::KelmiLib::Scripts::Common::ToggleBase
{

void ToggleColor::Show()
{
    Paint(colorOn);
}

void ToggleColor::Hide()
{
    Paint(colorOff);
}

void ToggleColor::Paint(const engine::Color& color)
{
    // Empty slots are skipped, so both lists may have gaps. The whole colour is replaced, alpha
    // included.
    for (const auto& text : texts)
        if (text) text->SetColor(color);
    for (const auto& image : images)
        if (image) image->SetColor(color);
}

ZK_REFLECT(ToggleColor, engine::Behaviour)
    .fullName("_0.KelmiLib.Scripts.Common.ToggleBase.ToggleColor")
    .field("texts", &ToggleColor::texts)
    .field("images", &ToggleColor::images)
    .field("colorOn", &ToggleColor::colorOn)
    .field("colorOff", &ToggleColor::colorOff)
    .method("Show", &ToggleColor::Show)
    .method("Hide", &ToggleColor::Hide);

} // namespace _0::KelmiLib::Scripts::Common::ToggleBase
