// The bidirectional-communication state of a printer as the settings see it:
// the bidirectional-settings INI and the printer data flag.
#pragma once
#include <windows.h>

struct SettingsContext;

// 1 when "BidiFlag" of the printer's section of the bidirectional-settings
// INI is non-zero.
int IsBidiSettingsFlagOn(SettingsContext* ctx);
// 1 when that section holds "BidiFlag" at all.
int HasBidiSettings(SettingsContext* ctx);
// Reads that section into the context; 0 without memory.
int LoadBidiSettings(SettingsContext* ctx);
// 1 when printer data "BidiFlag" reads and has bit 0 set.
int IsBidiFlagOn(HANDLE printer, SettingsContext* ctx);
