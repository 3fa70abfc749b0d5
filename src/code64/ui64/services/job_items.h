// The job-control companion as the user-interface library uses it: one
// operation per companion command, the item fields in printer data, the
// clearing of the items and the driver's identity in the companion.
#pragma once
#include <windows.h>
#include "persistence/companions/job_control.h"

struct SettingsContext;

// Item masks of several items.
inline constexpr DWORD kJobItemsJobUser = 0x009E;     // items 2, 3, 4, 5, 8
inline constexpr DWORD kJobItemsDriverInfo = 0x0700;  // items 256, 257, 258
inline constexpr DWORD kJobItemsBatch = 0x389E;       // items 2-5, 8-11
inline constexpr DWORD kJobItemsAll = 0x389F;         // the same and item 1

// Command wrappers: the result of RunJobControlCommand.
DWORD BindAndOpenJobControlSession(SettingsContext* ctx);
DWORD CloseAndUnbindJobControlSession(SettingsContext* ctx);
DWORD FetchJobControlItems(SettingsContext* ctx, DWORD mask);
DWORD SendJobControlItems(SettingsContext* ctx, DWORD mask);
DWORD ResetJobControlItems(SettingsContext* ctx, DWORD mask);
DWORD ResetJobControlUserFlags(SettingsContext* ctx);
DWORD PullJobControlItems(SettingsContext* ctx, DWORD mask);
DWORD PushJobControlItems(SettingsContext* ctx, DWORD mask);

// With an open session the companion's answer, else 0.
DWORD DeleteJobControlItem(SettingsContext* ctx, DWORD item);
DWORD SetJobControlLanguage(SettingsContext* ctx);
// Each masked item's field from (Load) or to (Save) the printer-data value
// named after the field; 0.
int LoadJobItemFields(SettingsContext* ctx, DWORD mask);
int SaveJobItemFields(SettingsContext* ctx, DWORD mask);
// Empties each masked item's field (item 7 to 0; items 3 and 8 also their
// protected copies); 0.
int ClearJobItems(SettingsContext* ctx, DWORD mask);
// 1 when the companion binds and a session opens (or one is open).
int CanOpenJobControlSession(SettingsContext* ctx);
// Hands the product word, driver version and display language to the
// companion; without a session first restores the user code from the log code.
DWORD SyncDriverInfoToJobControl(SettingsContext* ctx);
