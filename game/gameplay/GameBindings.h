#pragma once
// Binds the controller template to the button layer and the hub: fills the template's hooks of the running engine
// (once per engine; installing again replaces them with the same functions).

void InstallGameBindings();
