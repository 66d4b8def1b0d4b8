#pragma once
// The type of a facade field that nothing uses.

class ImmersiveController
{
};
