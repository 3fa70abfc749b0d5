// The operation table that the bidirectional-communication library fills
// (export "KestoInitializeBidiApiV2W"), and the reply items and values this
// system reads. Calls that fail leave their reason in the thread's last error.
#pragma once
#include <windows.h>
#include <cstdint>

typedef BOOL (*BidiOpenProc)(const WCHAR* printerName, HANDLE* handle, DWORD* status);
typedef void (*BidiCloseProc)(HANDLE handle);
typedef BOOL (*BidiQueryProc)(HANDLE handle, void** reply, DWORD requestFlags, DWORD* unused);
typedef BOOL (*BidiGroupQueryProc)(HANDLE handle, void** reply, WORD group, DWORD one);
typedef BOOL (*BidiModelNameProc)(HANDLE handle, DWORD zero, WCHAR* buffer, DWORD capacity);
// Number of 32-bit entries of the item, -1 on error; needed: the item's size in bytes.
typedef int (*BidiGetItemProc)(void* reply, DWORD item, void* buffer, DWORD size, DWORD* needed);
typedef BOOL (*BidiGetValueProc)(void* reply, WORD group, DWORD valueId, void* buffer, DWORD size, DWORD* needed);

struct BidiApi {
  uint64_t reserved;  // not read
  BidiOpenProc open;
  BidiCloseProc close;
  BidiQueryProc query;
  BidiGroupQueryProc groupQuery;
  BidiModelNameProc modelName;
  void* unused;
  BidiGetItemProc getItem;
  BidiGetValueProc getValue;
};
static_assert(sizeof(BidiApi) == 72);

// The library knows the table by its layout, not by this type: its export
// takes a plain pointer, and is called through that type.
typedef BOOL (*BidiInitializeProc)(void* table);
inline constexpr char kBidiInitializeExport[] = "KestoInitializeBidiApiV2W";

// Reply items.
enum BidiReplyItem : DWORD {
  kBidiItemTrayCodes = 1,
  kBidiItemOptionCodes = 2,
  kBidiItemFirmwareVersion = 8,
  kBidiItemMemory = 11,
  kBidiItemTrayPapers = 20,
  kBidiItemTrayMedia = 21,
  kBidiItemTrayAttributes = 23,
  kBidiItemCustomMediaCount = 80,
  kBidiItemCustomMediaTypes = 81,
  kBidiItemCustomMediaNames = 82,
  kBidiItemCustomMediaCharSets = 83,
};
// Device values of group 15.
inline constexpr WORD kBidiDeviceGroup = 15;
inline constexpr DWORD kBidiValueEmulationVersion = 2;
inline constexpr DWORD kBidiValueMemoryType = 258;
inline constexpr DWORD kBidiValueOther = 259;
// Last errors of the library that count as success.
inline constexpr DWORD kBidiMoreData = 102;
inline constexpr DWORD kBidiProbeDenied = 5;
