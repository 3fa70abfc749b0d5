// Loading a caller's DEVMODE into a context's settings, and the model's
// default settings.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Load flags of DevmodeToSettings.
inline constexpr DWORD kLoadPrompt = 0x4;
inline constexpr DWORD kLoadModify = 0x8;
inline constexpr DWORD kLoadKeepPrintMethod = 0x10000;  // do not keep the locked print method
inline constexpr DWORD kLoadImageFormJob = 0x20000;
inline constexpr DWORD kLoadKeepJobNotify = 0x400000;
inline constexpr DWORD kLoadDocumentProperties = 0x2000000;
inline constexpr DWORD kLoadFromSettingsFile = 0x10000000;
inline constexpr DWORD kLoadRecompute = 0x40000000;
// The compact settings block was applied: the same bit as the recompute request.
inline constexpr DWORD kLoadCompactApplied = kLoadRecompute;
inline constexpr DWORD kLoadLockMask = 0x0C220004;
inline constexpr DWORD kLoadRefreshMask = 0x1D220004;

// Loads the DEVMODE (read only; may be null) into the context's settings; 0
// when the scratch copy cannot be allocated, else 1.
int DevmodeToSettings(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags);
// Fills the context's record from the model and the description.
void BuildModelDefaultSettings(SettingsContext* ctx);
// Writes the header and sets every field to the description's default; the
// fields whose administrator lock is on keep their values.
void ResetAllFieldsToModel(SettingsContext* ctx);
// Writes the header and sets every field to the description's default; with
// skipLocked the fields whose administrator lock is on keep their values.
// The language fields take languageId.
void ResetFieldsToModel(SettingsContext* ctx, bool skipLocked, uint16_t languageId);
// Every block-3 field to the description's default, then wdmDriverVersion.
void ResetBlock3Defaults(SettingsContext* ctx);
// wdmDriverVersion from the model information.
void SetDriverVersionText(SettingsContext* ctx);
// The environment bytes of the private part from the running system.
void SetEnvironmentFields(SettingsContext* ctx);
// Takes the printer's stored default DEVMODE over the record's when it is of
// this driver and current.
void FinishDefaultDevmode(SettingsContext* ctx);
