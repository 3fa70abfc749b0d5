// The commit of the property sheets: settings stored, job items
// synchronised, and the caller's output DEVMODE filled.
#pragma once
#include <windows.h>

struct SettingsContext;

// Sheet kinds of the work area.
inline constexpr WORD kSheetDocument = 1;
inline constexpr WORD kSheetDevice = 2;

// The apply of the sheet pages: stores the settings, pulls the job items,
// marks the device settings stored for this sheet and reports the result to
// the common sheet; the result of StoreSheetSettings.
int ApplyDevicePageSettings(SettingsContext* ctx);
int StoreSheetSettings(SettingsContext* ctx);
// Empties the work text and shows it in the network-key edit of the advanced
// page when that page has been built.
void ShowEmptiedNetworkKey(SettingsContext* ctx);
// Sheet close: the settings commits with mode 3; 1.
int CommitDeviceSheet(SettingsContext* ctx);
int CommitDocumentSheet(SettingsContext* ctx);
int CommitDeviceSettings(SettingsContext* ctx, int mode);
int CommitDocumentSettings(SettingsContext* ctx, int mode);
// Fills the caller's output DEVMODE as its fMode asks (DM_UPDATE, DM_COPY);
// the job items never reach it. 1.
int CommitOutputDevmode(SettingsContext* ctx);
int CommitOutputDevmodeAndSave(SettingsContext* ctx);
