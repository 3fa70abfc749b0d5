// The printer's configuration asked over bidirectional communication: whether
// a query may run, binding the communication library, checking the printer's
// model and issuing the query.
#pragma once
#include <windows.h>

struct SettingsContext;

// Query flags.
constexpr DWORD kBidiQueryWithSettings = 0x1;  // the caller passes the settings being edited
constexpr DWORD kBidiQueryVersionOnly = 0x2;
constexpr DWORD kBidiQueryAllowLegacy = 0x8;  // the old library may be used on Windows 9x

inline constexpr WCHAR kBidiLibraryName[] = u"zo4rov64.dll";

// The switches of the user-settings INI (language section, default 1).
int IsBidiSupported(SettingsContext* ctx);
int IsBidiModelCheckOn(SettingsContext* ctx);
// 1 when bidirectional mode is set from the stored flag or from a query.
int RefreshBidiModeOnOpen(SettingsContext* ctx, int allowQuery);
// zdmBiDirect := 1 when bidirectional communication is allowed, else 0; 1.
int SetBidiModeFromDevice(SettingsContext* ctx);
int RefreshBidiStatus(SettingsContext* ctx);
int RefreshBidiStatusWithSettings(SettingsContext* ctx, void* settings);
// 1 when the printer answered and the reply was taken.
int QueryBidiStatus(SettingsContext* ctx, void* settings, DWORD flags);
// 1 when the library loads, fills its table and opens the printer.
int BindBidiLibrary(SettingsContext* ctx, DWORD flags);
// 1 when the reply was parsed.
int OpenBidiAndQuery(DWORD flags, SettingsContext* ctx);
