// Job information from the job-control companion: at the document start the
// companion's user code, owner, passwords and authentication data replace
// the job's settings; passwords pass through its authentication transforms.
#pragma once
#include <windows.h>

struct SettingsContext;

// The items the graphics library asks for: 1, 2, 3, 4, 5, 8, 9, 10 and 11.
constexpr DWORD kJobInformationItemMask = 0x389F;
// The answer for an item outside 1 to 11.
constexpr DWORD kJobInformationUnknownItem = 0x20000001;

// Calls PullJobInformationItems with the library's item mask when the
// job-control fetch is enabled; always 1.
int PullJobInformation(SettingsContext* ctx, HANDLE printer, DWORD jobId);
// 1 when a session was opened and the items of the mask processed, else 0
// (the settings are then as they were).
int PullJobInformationItems(SettingsContext* ctx, HANDLE printer, DWORD jobId, DWORD itemMask);
// The item's text into `size` / 2 ANSI bytes; 1 when it was read.
int ReadJobControlText(void* const* jobControl, void* session, DWORD item, DWORD size, char* out);
// The item's UTF-16 text into `size` bytes (always terminated): the
// interface's result, -1 when the item is not offered.
DWORD ReadJobControlItemWide(void* const* jobControl, DWORD item, DWORD size, WCHAR* out, void* session);
// Items 3 and 8: the password through transforms of kinds 4 and 1 into the
// 257-byte buffer; 0 on success, else a failure value (the buffer empty).
DWORD ProtectJobPassword(char* out, void* const* authentication, void* const* jobControl, void* session, DWORD item);
// Item 10 through a transform of kind 2 (secure mode, with the user name and
// network key as parameter 256) or 4, then kind 1; as ProtectJobPassword.
DWORD ProtectAuthenticationPassword(HANDLE printer, char* out, void* const* authentication, void* const* jobControl,
                                    void* session);
// One transform into `capacity` bytes plus a terminator: the output length,
// or -1 when the transform fails, gives nothing or does not fit.
int TransformAuthenticationData(const void* input, DWORD length, BYTE* out, DWORD capacity,
                                void* const* authentication, void* context);
// 1 when printer data "AuthenticationSecureMode" reads with bit 0 set.
int IsAuthenticationSecureMode(HANDLE printer);
// Empties the settings an item fills: 0, or kJobInformationUnknownItem.
DWORD ClearJobInformationField(SettingsContext* ctx, DWORD item);
