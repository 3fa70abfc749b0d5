// What each deliverable does differently in the common library. Each library's
// entry point registers its variant once at process attach; without one the
// common library behaves as the settings and constraint library does.
#pragma once

struct LibraryVariant {
  // The store's writers take the default-settings copy instead of the current
  // settings, and a save's change test compares bit fields with that copy.
  int storeWritesDefaultCopy;
  // The value-state check accepts the two fixed special values at its end.
  int acceptsSpecialValues;
  // The quality-list selection also loads the list's name during a load.
  int loadsQualityListName;
  // Saving the administrator's lock data writes it (else it is read back).
  int savesLockData;
};

// The three variants.
extern const LibraryVariant kSettingsLibraryVariant;
extern const LibraryVariant kGraphicsLibraryVariant;
extern const LibraryVariant kUserInterfaceLibraryVariant;

// Registers the calling library's variant (kept by address; null restores the default).
void SetLibraryVariant(const LibraryVariant* variant);
const LibraryVariant& GetLibraryVariant();
