// Driver file sets and the model's default settings package: the extra
// files and lists the driver package carries, installed into place and
// registered as the printer's presets and quality lists; the preset refresh
// after an upgrade.
#pragma once
#include <windows.h>

struct SettingsContext;

// Types of RunPresetRefresh.
inline constexpr int kPresetRefreshDocumentSheet = 0;
inline constexpr int kPresetRefreshSilent = 1;
inline constexpr int kPresetRefreshDeviceSheet = 2;

// The default preset files filled, the model-list INI's extra files and the
// default package's files installed; 0 only without buffers.
int InstallDriverFileSets(SettingsContext* ctx, DWORD flags);
// InstallDriverFileSets flag: bring the installed file sets up to date.
inline constexpr DWORD kFileSetsRefresh = 0x1000;
// "Installfiles<n>" of the model-list INI's language section; 1.
int InstallListedDriverFiles(const WCHAR* modelListIni, const WCHAR* language, SettingsContext* ctx);
// The model's default package registered and marked; the batch INI's marks
// of the section dropped in any case. 1.
int InstallModelDefaultPresets(DWORD flags, int type, SettingsContext* ctx);
// "DefaultZst" of the model-list INI into buffer (260 characters); non-zero
// when one was read.
int ReadModelDefaultZst(WCHAR* buffer, SettingsContext* ctx);
// The file exists and its extension is "zsb" (any case).
int IsBatchSettingsFile(const WCHAR* path);
// The package's printer-level fields, preset and quality lists; 1 only when
// both lists were installed.
int InstallPresetAndQualityLists(const WCHAR* package, const WCHAR* language, DWORD flags, SettingsContext* ctx);
// The quality twin of InstallListedPresetFiles ("NumDefqualityfiles",
// "Defqualityfiles<n>", "DrvInstQualityDone"); a listed file outside the
// settings and driver folders is skipped.
int InstallListedQualityFiles(const WCHAR* listFile, const WCHAR* language, DWORD flags, SettingsContext* ctx);
// InstallDefaultPresets, asking (message 10017) before presets are dropped
// when ask is set; 1 when the preset list was rebuilt.
int UiInstallDefaultPresets(SettingsContext* ctx, int ask);
// The per-printer preset refresh of a sheet (type 0 document, 2 device) or
// an installation (1); runs once until "PresetRefresh" is reset. 1.
int RunPresetRefresh(SettingsContext* ctx, int type);
// 1 when the file's "ZstVersion" is missing (then *missing = 1) or of another
// major version than this driver's.
int IsZstVersionIncompatible(const WCHAR* file, const WCHAR* ignored, int* missing, SettingsContext* ctx);
// The library's answer before presets are dropped (the hook of
// InstallDefaultPresets): 0 when the user cancels.
int ConfirmPresetDrop(SettingsContext* ctx);
