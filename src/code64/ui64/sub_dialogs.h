// Sub-dialogs of the property sheets.
#pragma once

struct SettingsContext;

// Sub-dialog kinds and templates used here.
inline constexpr int kSubDialogKindPresetRefresh = 4;
inline constexpr int kSubDialogPresetRefresh = 1011;

// Opens a sub-dialog; its result (1 accepted) is left in the work area's
// subDialogResult. The dialog's own result, 0 when it was not shown.
int OpenSubDialog(SettingsContext* ctx, int kind, int dialogId, void* data);
