// The user code of a printer from the user-code INI "KQ00C170.ini".
#pragma once

#include <windows.h>

struct SettingsContext;

// The file name of the user-code INI in the settings directory.
inline constexpr WCHAR kUserCodeIniName[] = u"KQ00C170.ini";
// Its section of the code used last on this computer, beside the printers'.
inline constexpr WCHAR kUserCodeMruSection[] = u"KESTO UserCode";

// A user code as stored: 8 characters and the end.
inline constexpr int kUserCodeBytes = 9;

// The install INI "KQ00C170.ini" of the settings directory (user codes and
// the installer's hand-over values) into a buffer of 260 characters;
// returns it, empty when the directory cannot be had. It holds the codes
// people type, so every writer makes it owner-only (SecureOwnerOnlyFile)
// before writing to it.
WCHAR* MakeInstallIniPath(WCHAR* buffer, SettingsContext* ctx);
// Sets zdmLogCodeUse, zdmLogCode, zdmDllLogCode and zdmUserCodeFIX from the
// INI, writing its missing keys; 1, or 0 without memory.
int LoadUserCode(SettingsContext* ctx);
// The reverse: zdmLogCodeUse and zdmLogCode into the printer's section, and a
// non-empty code as the one used last on this computer; 1 when written.
int SaveUserCode(SettingsContext* ctx);
// 1 without loading for a printer reached through a server that supplies the
// code (zdmServerLogCode); else LoadUserCode.
int LoadLocalUserCode(SettingsContext* ctx);
// LoadLocalUserCode when the library's user-code switch is on, else 1.
int LoadUserCodeIfEnabled(SettingsContext* ctx);
