// What the spooler knows about a printer and its driver, and the per-context
// cache of the printer's names, remote flag and attributes.
#pragma once
#include <windows.h>
#include <winspool.h>

struct SettingsContext;

// PRINTER_INFO / DRIVER_INFO at a level, a new block the caller frees with
// FreeZeroed; null on any failure.
void* GetPrinterInfo(HANDLE printer, DWORD level);
void* GetPrinterDriverInfo(HANDLE printer, DWORD level);
// Fills the work area's remote flag, printer and driver names where still
// empty, and the attributes where not yet cached.
void CachePrinterInfo(const PRINTER_INFO_2W* info, SettingsContext* ctx);
// Non-zero when the printer's attributes have any bit of the mask.
int TestPrinterAttributes(DWORD mask, SettingsContext* ctx);
int IsBidiAttributeSet(SettingsContext* ctx);
// 1 when the printer is reached through a server.
int IsRemotePrinter(SettingsContext* ctx);
int IsRemotePrinterHandle(HANDLE printer);
