#pragma once
// Holds the iOS place of the notification service; the Android build does nothing with it.

#include "engine/core/Component.h"

class MyIosNotification : public engine::Behaviour
{
};
