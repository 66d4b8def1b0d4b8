/*
 * Registers the sprite list and its one field with reflection.
 */
#include "game/TarnLib/Common/LoadSource.h"

#include "engine/core/Reflection.h"

namespace Tarn_Library::Common
{

ZK_REFLECT(SpriteArr).fullName("Tarn_Library.Common.SpriteArr").field("spriteArr", &SpriteArr::spriteArr);

} // namespace Tarn_Library::Common
