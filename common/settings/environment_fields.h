// The run-time environment bytes of the private DEVMODE part (fields 725 to
// 742) and the pending update flags.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Writes the environment fields from the platform, terminal-server and
// administrator tests.
void SetEnvironmentFields(SettingsContext* ctx);
// zdmOSKind: 2 for Windows 2000 and later, 1 for Windows NT 4.0.
void SetOSKind2000(SettingsContext* ctx);
void SetOSKindNT40(SettingsContext* ctx);
uint32_t GetOSKind(const SettingsContext* ctx);
// zdmTSE and zdmAdmin.
uint32_t GetTse(const SettingsContext* ctx);
uint32_t GetAdmin(const SettingsContext* ctx);
void SetTse(SettingsContext* ctx, BYTE value);
void SetAdmin(SettingsContext* ctx, BYTE value);
// zdmPresentUIMode = 0.
void SetPresentUIModeOff(SettingsContext* ctx);
// Clears pending update flags; those from 0x10000000 up also in the undo levels.
void ClearUpdateFlags(SettingsContext* ctx, DWORD flags);
