// Printer events and the driver upgrade: a printer initialised or a
// connection added installs the printer's settings on this machine; a
// connection or printer deleted takes what it left out of the job-control
// companion; an upgrade renews the library file names in printer data.
#pragma once
#include <windows.h>

// DrvPrinterEvent: the event's result; deleting a connection or a printer and
// events without work report TRUE.
BOOL PrinterEventEntry(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam);
// DrvUpgradePrinter (level 1 with a DRIVER_UPGRADE_INFO_1W): TRUE when the
// library file names were written; ERROR_INVALID_PARAMETER for another level,
// no record or a printer that does not open.
BOOL UpgradePrinterEntry(DWORD level, LPBYTE info);

// The spooler's own account for work that an impersonated caller may not do:
// RevertToPrinterSelf's token, which RestoreClientAccount gives back (a null
// token: nothing to give back).
HANDLE RevertToPrinterAccount();
void RestoreClientAccount(HANDLE token);
