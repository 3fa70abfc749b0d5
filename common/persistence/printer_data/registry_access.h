// Printer data and registry values: the thin layer the stored settings use.
// Results are 1 for success and 0 for failure unless said otherwise; the
// caller owns every buffer.
#pragma once
#include <windows.h>

struct SettingsContext;

inline constexpr WCHAR kDriverRegistryKey[] = u"SOFTWARE\\KESTO\\ZolpDrv";
inline constexpr WCHAR kSettingsDirectoryValue[] = u"_ZOLPDirectory";
inline constexpr WCHAR kClientDirectoryValue[] = u"_ZOLPDirectoryClient";
inline constexpr WCHAR kHelpFileNameValue[] = u"HelpFileName";

// Companion applications of IsCompanionAppInstalled.
inline constexpr int kCompanionJobBinding = 2;
inline constexpr int kCompanionPreview = 8;

int GetPrinterDataValue(HANDLE printer, void* buffer, DWORD size, const WCHAR* valueName);
int SetPrinterDataValue(HANDLE printer, const void* data, DWORD size, const WCHAR* valueName);
int SetPrinterDataTyped(HANDLE printer, const void* data, DWORD size, DWORD type, const WCHAR* valueName);
int ReadHelpFileName(WCHAR* buffer, DWORD size, SettingsContext* ctx);
int ReadMachineRegistryValue(const WCHAR* keyPath, const WCHAR* valueName, void* buffer, DWORD size);
int ReadDriverRegistryValue(const WCHAR* valueName, void* buffer, DWORD size);
int IsCompanionAppInstalled(int kind, SettingsContext* ctx);
// Companion kinds IsCompanionAppInstalled asks about.
inline constexpr int kCompanionLT = 2;
inline constexpr int kCompanionTA = 8;
int LoadPrinterDefaultDevmode(SettingsContext* ctx);
// 1 usable directory, 0 none, -1 memory or the per-user directory failed.
int ResolvePrinterDataDirectory(HANDLE printer, const WCHAR* valueName, WCHAR* dest, DWORD capacity);
