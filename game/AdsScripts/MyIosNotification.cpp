/*
 * Registers an otherwise empty component with the engine's reflection system.
 */
#include "game/AdsScripts/MyIosNotification.h"

#include "engine/core/Reflection.h"

ZK_REFLECT(MyIosNotification, engine::Behaviour);
