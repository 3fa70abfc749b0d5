// The DEVMODE merge of the user-interface library and its reset of the
// settings to the printer description's defaults.
#pragma once
#include <windows.h>

struct SettingsContext;

// The common DEVMODE load with the library's steps (compact settings block,
// job-control pull when a dialog will be shown, user-code switches); the
// DEVMODE (may be null) is only read. 0 when the scratch copy cannot be
// allocated, else 1.
int MergeDevmode(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags);
// Every field to the description's default, locked ones included; the
// language fields from the driver's help file.
void ResetPrivateFieldsToDefaults(SettingsContext* ctx);
