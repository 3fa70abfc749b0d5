// The model's hooks of the dialogs: what this printer model does of its own
// with the controls of the pages.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// Offers a control's message to the model; non-zero when the model handled
// it (nobody else is asked then). The model handles none yet: 0.
int ModelDialogHook(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message);
// Marks model-dependent field and control flags once, when the controls are
// bound. The model marks nothing yet: the catalogue rows stay as they are.
void ApplyModelFieldFlags(SettingsContext* ctx);
