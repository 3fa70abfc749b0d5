// Free paper sizes on the user-interface side: the slots filled from the
// model, the model's default sizes, the refresh
// after a driver upgrade and the tray of a user-defined size.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Fills the ten slots from the model: resource string 109 + slot as default
// name and name, its decorated form as display text; size, tray and
// orientation from the model-list INI (A4 portrait in 1/1200 inch, tray 4,
// when missing).
void LoadFreeSizeSlots(SettingsContext* ctx);
// Every free size loaded and stored again; the current settings are left as they were.
void RefreshFreeSizesAfterUpgrade(SettingsContext* ctx);
// "FreeSizeCount" of the model-list INI's language section when it is exactly 10, else 0.
int GetModelFreeSizeCount(SettingsContext* ctx);
// "FreeSizeCount" of the user-settings INI's language section.
void SetFreeSizeCount(SettingsContext* ctx, int count);
// Free size n of the model-list INI into the free-size fields, name, width
// and length emptied first.
int LoadModelFreeSizeByIndex(SettingsContext* ctx, int index);
// Metric display unit with the free paper size (256) selected.
int IsMetricFreeSizeSelected(SettingsContext* ctx);
// For a user-defined paper size: mode 0 gives the tray of its slot, mode 1
// makes that tray the paper source (1); other modes and other papers 0.
int GetUserSizeTray(SettingsContext* ctx, int32_t paper, int mode);
