// Stamp n of the model-list INI into the settings.
#pragma once

struct SettingsContext;

// Reads section "Stamp<n><language>" of the model-list INI as a stamp list
// entry; the restore's result.
int LoadModelStampByIndex(SettingsContext* ctx, int index);
