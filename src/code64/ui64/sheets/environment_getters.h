// Reads of the environment bytes of the private DEVMODE part that the
// dialogs and sheets test.
#pragma once
#include <windows.h>

struct SettingsContext;

BYTE GetNoPermission(SettingsContext* ctx);   // zdmNoPermission
BYTE GetBiDirect(SettingsContext* ctx);       // zdmBiDirect
BYTE GetPresentUIMode(SettingsContext* ctx);  // zdmPresentUIMode
BYTE GetUserCodeGet(SettingsContext* ctx);    // zdmUserCodeGet
BYTE GetPrintLog(SettingsContext* ctx);       // zdmPrintLog
