// Printer events and driver upgrade.
#pragma once
#include <windows.h>

// Nothing is installed or upgraded yet: both report success.
BOOL PrinterEventEntry(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam);
BOOL UpgradePrinterEntry(DWORD level, LPBYTE info);
