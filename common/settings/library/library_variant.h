// What each deliverable does differently in the common library: one record
// per library, its kind, its choices and its own steps, registered once when
// the library starts. Without one the common library behaves as the settings
// and constraint library does and counts as the user interface.
#pragma once
#include <windows.h>

struct SettingsContext;
struct SettingsRecord;
struct FeatureModule;

// Which deliverable the common library runs in.
enum HostLibrary { kHostUserInterface,
                   kHostGraphics,
                   kHostSettingsLibrary };

// The library's own steps in place of common ones; a null member means the
// common step.
struct LibraryHooks {
  // The library's user-code switch; null answers 0.
  int (*isUserCodeSwitchOn)();
  // The library's own builds of the default record and of the stored
  // settings load at context creation.
  SettingsRecord* (*buildDefaultDevmode)(SettingsContext* ctx, int mode);
  int (*initPrinterState)(SettingsContext* ctx);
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

struct LibraryVariant {
  HostLibrary host;
  // The source paper geometry reads the destination resolution from the
  // default settings copy and hands a user size turned for landscape on to the
  // DEVMODE (the user-interface and graphics libraries).
  int geometryFromDefaultCopy;
  // The graphics library's user sizes: turned whenever the page is landscape
  // (or by a slot's own orientation), copied unchanged to the destination
  // when the output follows the input, and taken from the DEVMODE as a pair.
  int graphicsUserSizes;
  // The size of a short-over user size is read as the slot holds it (the
  // user-interface library).
  int keepsShortOverSlotUnturned;
  // The store's writers take the default-settings copy instead of the current
  // settings, and a save's change test compares bit fields with that copy.
  int storeWritesDefaultCopy;
  // The value-state check accepts the two fixed special values at its end.
  int acceptsSpecialValues;
  // The quality-list selection also loads the list's name during a load.
  int loadsQualityListName;
  // Saving the administrator's lock data writes it (else it is read back).
  int savesLockData;
  // Job information is fetched from the job-control companion (the graphics
  // library).
  int fetchesJobControl;
  // The resolution list gives a pair of x and y dpi per item (the user-
  // interface and graphics libraries) instead of a resolution code.
  int resolutionsAsDpiPairs;
  LibraryHooks hooks;
};

// The three variants, with the common steps.
extern const LibraryVariant kSettingsLibraryVariant;
extern const LibraryVariant kGraphicsLibraryVariant;
extern const LibraryVariant kUserInterfaceLibraryVariant;

// Registers the calling library's variant (kept by address; null restores the default).
void SetLibraryVariant(const LibraryVariant* variant);
const LibraryVariant& GetLibraryVariant();
// The registered variant's steps.
const LibraryHooks& GetLibraryHooks();
// The registered library; the user interface when none registered.
HostLibrary GetHostLibrary();
// The registered library's user-code switch.
int IsUserCodeSwitchOn();
// 1 when the registered library fetches job information from the
// job-control companion.
int IsJobControlFetchEnabled();
