// The identification text of the driver type.
#pragma once

struct SettingsContext;

// Stores the identification text of zdmDriverType into zdmOther.
void SetDefaultOtherText(SettingsContext* ctx);
