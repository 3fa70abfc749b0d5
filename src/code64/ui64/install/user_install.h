// The per-user first use of a printer and the install stamps: on a terminal
// server every user works on a copy of the printer's user settings (the
// per-user copy) while installation writes the machine copy; a stamp in
// each tells when, how and by which driver version it was last installed.
#pragma once
#include <windows.h>
#include <winspool.h>

struct SettingsContext;

// What the per-user copy needs.
inline constexpr WORD kUserInstallCurrent = 0;    // nothing (or no per-user folder)
inline constexpr WORD kUserInstallCopy = 1;       // no per-user copy yet
inline constexpr WORD kUserInstallUpgrade = 2;    // machine updated by a driver upgrade, user's copy older
inline constexpr WORD kUserInstallChanged = 3;    // machine changed otherwise
inline constexpr WORD kUserInstallUnstamped = 4;  // the user's copy has no stamp, the machine's has

// Stamp types and which copy a stamp goes to.
inline constexpr WORD kStampInstalled = 1;
inline constexpr WORD kStampUpgraded = 2;
inline constexpr WORD kStampBatchConverted = 3;
inline constexpr int kStampMachine = 0;
inline constexpr int kStampPerUser = 1;
inline constexpr int kStampMachineFirst = 2;  // the machine copy, also "DrvFirstInstTime"

// CheckUserInstallEx(printer, 1, null).
int CheckUserInstall(HANDLE printer);
// 1 when the printer may be used, 0 when a needed step failed or the user's
// copy is there but cannot be read (it is left as it is). Flags bit 0
// also brings a connection's machine copy up to this driver. A null record
// is fetched.
int CheckUserInstallEx(HANDLE printer, DWORD flags, const PRINTER_INFO_2W* info);
// The kind the per-user copy needs; 1 when decided (kind 0 included), 0
// when the copy is there but cannot be read (its settings are not usable).
int DecideUserInstallKind(HANDLE printer, WORD* kind, const PRINTER_INFO_2W* info);
int GetUserInstallKind(HANDLE printer, WORD* kind);
// The machine copy and its listed preset and quality files copied for the
// user, the copy's keys pointed at the per-user folder; 1 when every path
// could be built.
int CopyMachineSettingsForUser(HANDLE printer);
// The user's copy brought up to the machine's installation (kinds 2 to 4); 1
// on success.
int RefreshUserSettings(HANDLE printer, WORD kind);
// A connection whose server publishes a client settings folder: brought up
// to this driver; null path and section take the machine copy and the
// printer's name. 1 on success.
int RefreshFromClientDirectory(HANDLE printer, const WCHAR* iniPath, const WCHAR* section);
// The stamp ("DrvInstTime", with mode 2 "DrvFirstInstTime", "DrvInstType",
// "DrvInstVersion") in the copy the mode names; 1, also when nothing is
// written because the machine is no terminal server; 0 without a path.
int WriteInstallStamp(HANDLE printer, WORD type, int mode);
// A local printer whose recorded name differs from its name takes its
// settings over to the new name; 1 when they were carried over.
int HandleRenamedPrinter(SettingsContext* ctx);
// The per-user check's ordering of "major.minor" version texts: 1 when
// `have` is older than `want` (major first); a text that is no version
// counts as older.
int IsOlderVersionText(const WCHAR* have, const WCHAR* want);
