// The device record: one per device context the engine makes for the
// printer. It begins and ends with a mark every hook checks, and everything
// it allocates comes from its own pool.
#pragma once
#include <windows.h>
#include <winddi.h>
#include "gr64/device/device_pool.h"
#include "gr64/drawing/drawing_state.h"
#include "gr64/stream/output_stream.h"

struct SettingsContext;
struct ClipCacheEntry;
struct GlyphCacheEntry;
struct PluginList;
struct PluginIdList;
struct ColourTransformEntry;

constexpr DWORD kPdevMark = 0x19651013;
// Print methods (values of zdmPrnMethod) the drawing tells apart: a job merged
// into others, an overlay stored on the printer.
constexpr DWORD kPrintMethodMerge = 5, kPrintMethodOverlay = 7;

// stateFlags bits.
constexpr DWORD kStateDocumentStarted = 0x4;
constexpr DWORD kStateWriteFailed = 0x8;
constexpr DWORD kStatePageOpen = 0x8000;
constexpr DWORD kStateCarriedOver = 0x100000;

constexpr int kGlyphCacheBuckets = 1024;

struct Pdev {
  DWORD headMark;
  SettingsContext* settingsContext;
  DevicePool* pool;
  HANDLE printer;
  HDEV engineDevice;
  HSURF surface;
  HPALETTE palette;
  // Document state.
  DWORD stateFlags;
  // Paper geometry.
  int32_t printableLeft, printableTop;
  int32_t paperWidthDots, paperLengthDots;
  int32_t printableWidthDots, printableLengthDots;
  int32_t printableWidthTenthMm, printableLengthTenthMm;
  DWORD paperSize;
  int32_t offsetX, offsetY;
  int32_t pageCount;
  DWORD deviceFontCount;
  HMODULE moduleHandle;
  // Settings that steer rendering.
  int16_t copies, rasterMode, colourProcess, orientation;
  uint16_t resolution;
  int16_t languageId, passThrough;
  DWORD machineTypeColour, emfSpool, colour;
  int16_t metricUnits;
  DWORD deviceFonts, downloadEudc, suppressDrawing;
  int16_t halftoneStretch, noStretchBltRop;
  DWORD complexityLimit;
  // Job.
  char* jobName;
  int16_t jobNameLength;
  void* deviceFontTables;
  ClipCacheEntry* clipCache;
  DeviceBrush solidBrush;
  OutputStream stream;
  // Pen state last sent on the page.
  WORD penValid, penWidth;
  DWORD penStyleMask;
  DWORD penDashUnit;
  BYTE penDashOffset, penCap, penJoin;
  DWORD penMiterLimit;
  // ROP, background mode, brush and colour state.
  WORD ropValid;
  BYTE rop3;
  WORD backgroundModeValid;
  BYTE backgroundMode;
  WORD brushValid, brushType, brushOriginX, brushOriginY;
  WORD coloursValid;
  ColourState lastColours;
  // Font state.
  WORD fontValid;
  DWORD lastFontId;
  BYTE lastFontMode;
  // Banding.
  int32_t bandX, bandY;
  DWORD bandCount;
  int32_t bandWidth, pageHeight;
  const WCHAR* helperLibraryName;
  ColourTransformEntry* colourTransforms;  // transforms the engine has not deleted yet
  BYTE colourMatching, icmType;
  DWORD textAsBitmap;
  GlyphCacheEntry* glyphCache[kGlyphCacheBuckets];
  WORD glyphCacheGeneration;
  DWORD printMethod;
  DEVMODEW* devmodeCopy;
  DWORD jobId;
  int32_t pageStarted;
  DWORD takeOver;
  DWORD apiUse;
  DWORD settingsBlobWanted;
  DWORD printMethodSeven;
  OSVERSIONINFOW osVersion;
  DWORD imageScalingAllowed;
  // Output-filter binding.
  DWORD useFilters;
  PluginList* filterPlugins;
  PluginIdList* filterLibraries;
  DWORD forceRaw;
  void* filter;
  FARPROC getInterface;
  FARPROC disposeInterface;
  DWORD tailMark;
};

// True for a live device record: non-null with both marks in place.
bool IsValidPdev(const Pdev* pdev);
// The record of a hook's argument, or null with ERROR_INVALID_PARAMETER.
Pdev* CheckPdev(DHPDEV dhpdev);
Pdev* CheckSurfacePdev(SURFOBJ* surface);
// Frees the DEVMODE copy, closes the settings context and destroys the pool
// with the record in it.
void ReleasePdev(Pdev* pdev);
// The module handle DllMain recorded at process attach.
HMODULE GetGraphicsModuleHandle();
