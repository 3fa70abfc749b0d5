// Which Windows runs, whether the machine is a terminal server and whether the
// caller is an administrator.
#pragma once
#include <windows.h>

struct SettingsContext;

// The terminal-server probe in the printer's driver directory.
inline constexpr WCHAR kTerminalServerProbeLibrary[] = u"KQ00C150.dll";
inline constexpr char kTerminalServerProbeExport[] = "_IsTSE_WMICOM_ZOLP_Printer_Driver";

// 1 on major version 5 or later; answered once per load of the library.
int IsNt5OrLater();
int IsServer2003OrLater();
int IsVistaOrLater();
int IsWin9x();
int IsWin9xMinorVersion();
// 1 when the machine is a terminal server (the probe on Server 2003 or later
// with a printer handle, else the version suite). Probes at every call.
int DetectTerminalServer(HANDLE printer);
// DetectTerminalServer on first use, then its answer until the library ends.
int IsTerminalServer(HANDLE printer);
// Forgets both answers: the library's start and end.
void ResetPlatformTestCaches();
// 1 when the caller's token passes the administrators access check.
int IsUserAdministrator();
// IsUserAdministrator, or 1 for a context opened with flag 0x200.
int CheckAdministratorRights(SettingsContext* ctx);
