// Printer events and upgrade.
#include "ui64/printer_events.h"

BOOL PrinterEventEntry(LPWSTR, INT, DWORD, LPARAM) { return TRUE; }
BOOL UpgradePrinterEntry(DWORD, LPBYTE) { return TRUE; }
