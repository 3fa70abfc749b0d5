// Printer installation and upgrade: the steps that prepare a printer's
// stored settings before its first dialog or job.
#pragma once
#include <windows.h>

struct SettingsContext;

// Initialization types (the requester in brackets).
inline constexpr int kInstallLocalDefault = 0;        // driver-default DEVMODE of a new local printer
inline constexpr int kInstallReinitialize = 1;        // printer initialised, or an incompatible DEVMODE converted
inline constexpr int kInstallConnection = 2;          // connection to a shared printer added
inline constexpr int kInstallBatchConversion = 5;     // as 0, every field class loaded from printer data
inline constexpr int kInstallUserRefresh = 6;         // as 1, for a terminal-server user's refresh
inline constexpr int kInstallConnectionFirstUse = 7;  // as 2, a connection's first use by a user

// Runs the installation steps for the printer (the caller's handle, opened
// with PRINTER_ALL_ACCESS for printer-data writes). 1 when a context could be
// built and the steps ran (a failing step is skipped), 0 when no context was
// built and nothing happened. For type 0 or 5 with an out buffer (1236
// bytes), the finished default DEVMODE is copied to it.
int InitializePrinterSettings(HANDLE printer, DEVMODEW* out, int type);

// Field 1504 (wdmCustomFunc1) back to the description's default, then the
// custom-function fields to printer data with the save flags (4; with
// kSaveForce also the fields that did not change).
void ResetCustomFunctions(HANDLE printer, SettingsContext* ctx, DWORD saveFlags);

// The process-wide flag of the installation flows, with its set and clear in
// one scope (the entry flows clear it before they stamp).
struct InstallInProgressScope {
  InstallInProgressScope();
  ~InstallInProgressScope();
  InstallInProgressScope(const InstallInProgressScope&) = delete;
  InstallInProgressScope& operator=(const InstallInProgressScope&) = delete;
};

// 1 when removing the default settings folder of the system drive cannot
// take any printer's settings with it: the printer's own folder is
// configured elsewhere (registry "_ZOLPDirectory" for a local printer; for a
// connection its client folder and the machine's registry value), and
// neither of them is, holds or lies in the default folder.
int IsDefaultSettingsFolderUnused(HANDLE printer, int connection);
