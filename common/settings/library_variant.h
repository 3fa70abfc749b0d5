// What each deliverable does differently in the common library, and its own
// answers to the common code's questions. Each library registers its variant
// (with its hook table) once when it is loaded; without one the common
// library behaves as the settings and constraint library does and counts as
// the user interface.
#pragma once

struct SettingsContext;
struct SettingsRecord;
struct LibraryHooks;

// Which deliverable the common library runs in.
enum HostLibrary { kHostUserInterface, kHostGraphics, kHostSettingsLibrary };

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
  // The library's user-code switch; null answers 0.
  int (*isUserCodeSwitchOn)();
  // Job information is fetched from the job-control companion (the graphics
  // library).
  int fetchesJobControl;
  // The library's own builds of the default record and of the stored
  // settings load at context creation; null runs the common build.
  SettingsRecord* (*buildDefaultDevmode)(SettingsContext* ctx, int mode);
  int (*initPrinterState)(SettingsContext* ctx);
  // The resolution list gives a pair of x and y dpi per item (the user-
  // interface and graphics libraries) instead of a resolution code.
  int resolutionsAsDpiPairs;
  // The library's own steps in place of common ones; null: the common steps.
  const LibraryHooks* hooks;
};

// The three variants.
extern const LibraryVariant kSettingsLibraryVariant;
extern const LibraryVariant kGraphicsLibraryVariant;
extern const LibraryVariant kUserInterfaceLibraryVariant;

// Registers the calling library's variant (kept by address; null restores the default).
void SetLibraryVariant(const LibraryVariant* variant);
const LibraryVariant& GetLibraryVariant();
// The registered library; the user interface when none registered.
HostLibrary GetHostLibrary();
// The registered library's user-code switch.
int IsUserCodeSwitchOn();
// 1 when the registered library fetches job information from the
// job-control companion.
int IsJobControlFetchEnabled();
