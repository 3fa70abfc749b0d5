// The job-control companion ("VIDUZ64.DLL" in the driver directory): job-user
// items fetched from it into the settings and sent to it from them.
#pragma once
#include <windows.h>
#include <cstdint>
#include "settings/catalogue/static_tables.h"

struct SettingsContext;
struct JobControlBinding;

// A job item: its number, mask bit, field (0 for none) and exchange buffer in
// wide characters.
struct JobItemEntry {
  uint16_t item;
  uint16_t mask;
  uint16_t fieldId;
  uint16_t chars;
};
// The fourteen items in handling order.
const JobItemEntry* GetJobItemTable(int* count);
const JobItemEntry* FindJobItem(uint16_t item);

// Slots of the companion's table of operations.
enum JobControlOperation { kJobOpOpen = 0,
                           kJobOpClose = 1,
                           kJobOpGetItem = 2,
                           kJobOpSetItem = 3,
                           kJobOpDeleteItem = 4,
                           kJobOpSetInformation = 5,
                           kJobOpChangeState = 6,
                           kJobOpGetProperty = 7,
                           kJobOpQueryItem = 8 };

// Answers of the companion and of this layer.
constexpr DWORD kJobControlMoreData = 0x20000001;  // buffer too small; unknown item
constexpr DWORD kJobControlNothing = 13;           // no value for the item

// Commands of RunJobControlCommand.
constexpr DWORD kJobControlBindOpen = 0x10004;
constexpr DWORD kJobControlBindOpenPullAll = 0x10010;
constexpr DWORD kJobControlCloseUnbind = 0x20008;
constexpr DWORD kJobControlCloseUnbindToo = 0x20020;
constexpr DWORD kJobControlClearFlags = 0x30001;
constexpr DWORD kJobControlPullOnce = 0x30040;
constexpr DWORD kJobControlPushOnce = 0x30080;
constexpr DWORD kJobControlPull = 0x100;
constexpr DWORD kJobControlPush = 0x200;
constexpr DWORD kJobControlPushCleared = 0x400;

// The kind of an item whose value travels as text.
constexpr DWORD kJobItemTextKind = 1;
// Mask bits of the items.
constexpr DWORD kJobItemUserCode = 0x1;
constexpr DWORD kJobItemOwnerName = 0x2;
constexpr DWORD kJobItemJobPassword = 0x4;
constexpr DWORD kJobItemUserId = 0x8;
constexpr DWORD kJobItemDocumentName = 0x10;
constexpr DWORD kJobItemStoredPassword = 0x80;
constexpr DWORD kJobItemUserName = 0x800;       // item 9
constexpr DWORD kJobItemAuthPassword = 0x1000;  // item 10
constexpr DWORD kJobItemNetworkKey = 0x2000;    // item 11
// Mask bits of the authentication items 9, 10 and 11.
constexpr DWORD kJobControlAuthenticationItems = kJobItemUserName | kJobItemAuthPassword | kJobItemNetworkKey;

DWORD OpenJobControlInterface(JobControlBinding* binding, SettingsContext* ctx);
DWORD UnbindJobControlLibrary(JobControlBinding* binding, SettingsContext* ctx);
DWORD OpenJobControlSession(SettingsContext* ctx);
DWORD CloseJobControlSession(SettingsContext* ctx);
DWORD PullJobControlItem(SettingsContext* ctx, DWORD item);
DWORD PushJobControlItem(SettingsContext* ctx, DWORD item, DWORD mode);
DWORD RunJobControlCommand(SettingsContext* ctx, DWORD command, DWORD itemMask);
DWORD PullJobControlItemsIfEnabled(SettingsContext* ctx, DWORD itemMask);
DWORD PushJobControlItemsIfEnabled(SettingsContext* ctx, DWORD itemMask);
// Property 9 of the companion, read between the state changes (2, 0) and
// (0, 2); 0 when it cannot be read.
DWORD GetJobControlCapabilities(void* const* operations, void* session);
// One item fetched in an exchange of its own; 1 when the buffer was filled.
int QueryJobControlItem(HANDLE printer, DWORD item, DWORD kind, WCHAR* out);
// PRINTER_INFO of the level in a new buffer (GlobalFree), or null.
void* QueryPrinterInfo(HANDLE printer, DWORD level);
