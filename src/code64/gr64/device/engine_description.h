// What the device record tells the engine about the device, and the lookups
// it uses.
#pragma once
#include <windows.h>
#include <winddi.h>

struct CharsetCodePage {
  DWORD charset;
  DWORD codePage;
};

constexpr int kCharsetByValue = 1;
constexpr int kCodePageByValue = 2;

// The HT_PATSIZE index for the smaller resolution; 2 less with reduce.
ULONG GetHalftonePatternSize(ULONG xDpi, ULONG yDpi, int reduce);
// Looks value up as a charset (1) or a code page (2); 1 and the pair, or 0.
int MapCharsetCodePage(DWORD value, CharsetCodePage* out, int direction);
// The engine's ANSI code page.
DWORD GetEngineCodePage();
