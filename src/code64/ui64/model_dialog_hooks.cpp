// The model's dialog hooks. The model takes no control message of its own yet,
// so every message goes on to the option modules.
#include "ui64/model_dialog_hooks.h"

int ModelDialogHook(SettingsContext*, PageRecord*, ControlRecord*, UINT) { return 0; }

void ApplyModelFieldFlags(SettingsContext*) {}
