// What the device record's creation and reset call in other parts of the
// library.
#pragma once
#include "gr64/device/pdev.h"
#include "gr64/text/glyph_cache.h"

// Settings into the record, then the engine's descriptions (device_settings.cpp,
// engine_description.cpp).
void ReadDeviceSettings(Pdev* pdev);
void ReadPaperGeometry(Pdev* pdev);
void FillGdiInfo(Pdev* pdev, ULONG size, GDIINFO* gdiInfo);
BOOL FillDevInfo(Pdev* pdev, ULONG size, DEVINFO* devInfo, ULONG halftonePatternSize);
// The clip cache of the record (clip_cache.cpp).
ClipCacheEntry* CreateClipCache(Pdev* pdev);
void DestroyClipCache(Pdev* pdev, ClipCacheEntry* entry);
void InvalidateClipCache(ClipCacheEntry* entry);
// Device-font tables (device_fonts.cpp).
void FreeDeviceFontTables(Pdev* pdev);
// Job information carried to a reset record, and the settings comparison of
// a reset: with the same size, colour, print quality and duplex, the new
// DEVMODE copy becomes the old one with the new page-level settings; 1 then
// (job_control.cpp).
void CarryJobInformation(SettingsContext* to, SettingsContext* from);
int MergeResetDevmode(const DEVMODEW* oldDevmode, DEVMODEW* newDevmode, SettingsContext* ctx);
int IsResetCompatible(const DEVMODEW* a, const DEVMODEW* b, SettingsContext* ctx);
void ApplyResetFields(DEVMODEW* target, const DEVMODEW* source, SettingsContext* ctx);
