// Creating, opening and destroying settings contexts, and the two caches that
// park released contexts for 500 ms. A context is built from all three lower
// layers: the catalogue's tables, the printer's compiled description and its
// stored settings.
#pragma once
#include "settings/context/context.h"

// Destroy modes.
enum DestroyMode : int { kDestroyPark = 0,
                         kDestroyParkCapabilities = 4,
                         kDestroyNow = 5 };

// Context lifecycle.
SettingsContext* CreateSettingsContext(HANDLE printer, HANDLE secondHandle, void* ignored, DWORD openFlags,
                                       DWORD kind, DWORD subKind, const struct _PRINTER_INFO_2W* printerInfo);
SettingsContext* OpenSettingsContext(HANDLE printer, HANDLE secondHandle, void* ignored, DWORD kind);
void CloseSettingsContext(SettingsContext* ctx);
void DestroySettingsContext(SettingsContext* ctx, int how);
int PurgeContextCache(int force);
void ResetContextCaches();
int SaveInitialSettings(SettingsContext* ctx);
void FreeInitialSettingsLists(SettingsContext* ctx);
// The printer's name as a new block (FreeZeroed), or null.
WCHAR* CopyPrinterName(HANDLE printer);
