// What outlives a query to the printer: the flags in printer data, the copy of
// the received configuration in the bidi INI file (for callers who cannot
// write printer data), and whether the maker's communication service serves
// the printer instead.
#pragma once
#include <windows.h>

struct SettingsContext;
struct ConfigTransferApi;

inline constexpr WCHAR kBidiIniFileName[] = u"KQ00C171.ini";
// A flag of the bidi INI read with this default is not there.
inline constexpr INT kBidiIniFlagAbsent = 7;

// Printer data "BidiFlag" (4 bytes) and "BidiFunc" (1 byte).
int IsBidiFlagOn(HANDLE printer, SettingsContext* ctx);
int ReadBidiFlag(HANDLE printer, DWORD* value, SettingsContext* ctx);
int WriteBidiFlag(HANDLE printer, DWORD value, SettingsContext* ctx);
int WriteBidiFunc(HANDLE printer, DWORD value, SettingsContext* ctx);
// 1 when "BidiFlag" could be read and written back unchanged (the caller can
// write printer data).
int RewriteBidiFlag(SettingsContext* ctx);

// The printer's section of the bidi INI file.
// Restores the copy into the context: only the fields a reply sets, never the
// administrator lock fields the file also holds; then zdmBidiFunc. The result
// of the restore.
int LoadBidiSettings(SettingsContext* ctx);
// Writes the configuration and the flag keys; the result of the save.
int SaveBidiSettings(SettingsContext* ctx);
// Deletes the section; 1.
int ClearBidiSettings(SettingsContext* ctx);
// 1 when the section has a "BidiFlag" key.
int HasBidiSettings(SettingsContext* ctx);
// 1 when that "BidiFlag" is present and not 0.
int IsBidiSettingsFlagOn(SettingsContext* ctx);
int WriteBidiFlagToIni(SettingsContext* ctx, DWORD flag);
int WriteBidiExFlagToIni(SettingsContext* ctx, DWORD flag);
int WriteBidiFuncToIni(SettingsContext* ctx, DWORD value);
int ReadBidiFuncFromIni(SettingsContext* ctx);
// 1 for the fields a reply from the printer sets (the configuration the bidi
// INI copy brings back).
int IsBidiReplyField(SettingsContext* ctx, unsigned fieldId);

// The maker's communication service: 0 not in use (no terminal server or no
// service), 1 connected ("TalcomConnection" is 1), 2 otherwise.
int GetTalcomConnectionState(SettingsContext* ctx);
int IsBidiServiceAvailable(SettingsContext* ctx);
int ReadTalcomConnection(HANDLE printer, DWORD* value, SettingsContext* ctx);
// The service library's path in the system directory; returns the buffer.
WCHAR* GetBidiServicePath(WCHAR* buffer, DWORD capacity, SettingsContext* ctx);

// Takes the copy that a print server keeps for this printer (the section named
// by the server's printer name in the given file) into the local bidi INI
// file; 1.
int RefreshBidiSettingsFromServer(const WCHAR* serverFile, ConfigTransferApi* transfer, SettingsContext* ctx);
