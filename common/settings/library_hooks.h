// Per-library variants of common steps. Each deliverable links its own copy
// of the common library and names its table in its LibraryVariant; a null
// table or member means the common behaviour.
#pragma once
#include <windows.h>

struct SettingsContext;
struct FeatureModule;

struct LibraryHooks {
  // Context creation: sets and returns the context's help-language code.
  WCHAR* (*loadHelpLanguageCode)(SettingsContext* ctx);
  // Context creation: a freshly built context of open mode 0, its printer
  // state loaded, before its initial copy is taken.
  void (*freshContextLoaded)(SettingsContext* ctx);
  // DEVMODE load: applies a compact settings block of the scratch DEVMODE
  // (1236 bytes, read and written); may add 0x40000000 to the merge flags.
  int (*applyCompactBlock)(SettingsContext* ctx, BYTE* scratch);
  // DEVMODE load, after the companion applications are recorded: the
  // library's own steps before the reload from printer data.
  void (*afterCompanionApps)(SettingsContext* ctx, DWORD flags);
  // DEVMODE load: the user-code load in place of LoadUserCodeIfEnabled.
  int (*loadUserCode)(SettingsContext* ctx);
  // Default settings: every field to the description's default, in place of
  // ResetAllFieldsToModel.
  void (*resetFieldsToModel)(SettingsContext* ctx);
  // Default settings: the identification area of the private part.
  void (*writeIdentification)(SettingsContext* ctx);
  // Font tables: run before the values of a user table are written.
  int (*beforeUserFontTableWrite)(HANDLE printer);
  // Settings files: the header check of a transfer (the arguments of
  // CheckSettingsFileHeader), in place of the plain check.
  int (*checkSettingsFileHeader)(const WCHAR* filePath, const WCHAR* section, DWORD flags, SettingsContext* ctx,
                                 const char* sectionPointer, char* sectionText, DWORD* position, int exactVersion);
  // Settings files: the check of a restored file against the administrator
  // locks, in place of CheckFileAgainstLocks.
  int (*checkFileAgainstLocks)(SettingsContext* ctx, const WCHAR* filePath, const WCHAR* section);
  // Default presets: asked before presets that no longer fit are dropped;
  // 0 keeps the list unchanged.
  int (*confirmPresetDrop)(SettingsContext* ctx);
  // User lists: the save of a quality list under its key, in place of the
  // plain SaveQualityFileByKey.
  int (*saveQualityFile)(SettingsContext* ctx, const WCHAR* key);
  // Module lists: the library's own table of the ten option modules (its
  // count written), in place of the common rows.
  const FeatureModule* (*featureModuleTable)(int* count);
};

// The registered library's table; never null.
const LibraryHooks& GetLibraryHooks();
