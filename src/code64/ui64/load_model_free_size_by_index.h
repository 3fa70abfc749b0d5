// Free size n of the model-list INI into the free-size fields.
#pragma once

struct SettingsContext;

// Clears fields 935 to 937 and reads section "FreeSize<n><language>" of the
// model-list INI into fields 935 to 939; the restore's result.
int LoadModelFreeSizeByIndex(SettingsContext* ctx, int index);
