// The job-control companion "VIDUZ64.DLL" of the driver directory: binding,
// sessions and the job items moved between it and the settings fields.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct JobControlBinding;

struct JobItemEntry {
  uint16_t item;
  uint16_t mask;
  uint16_t fieldId;  // 0 for the items without a field
  uint16_t chars;    // exchange buffer in wide characters
};

// The 14 items in handling order.
const JobItemEntry* GetJobItemTable(int* count);
const JobItemEntry* FindJobItem(uint16_t item);

// Commands of RunJobControlCommand.
inline constexpr DWORD kJobFetch = 0x100;
inline constexpr DWORD kJobSend = 0x200;
inline constexpr DWORD kJobSendDefaults = 0x400;
inline constexpr DWORD kJobOpen = 0x10004;
inline constexpr DWORD kJobOpenAndFetchAll = 0x10010;
inline constexpr DWORD kJobClose = 0x20008;
inline constexpr DWORD kJobCloseAlso = 0x20020;
inline constexpr DWORD kJobResetUserFlags = 0x30001;
inline constexpr DWORD kJobPull = 0x30040;
inline constexpr DWORD kJobPush = 0x30080;

// Slots of the companion's table of operations.
enum JobControlOperation { kJobOpOpen = 0, kJobOpClose = 1, kJobOpGetItem = 2, kJobOpSetItem = 3,
                           kJobOpDeleteItem = 4, kJobOpSetInformation = 5, kJobOpChangeState = 6,
                           kJobOpGetProperty = 7, kJobOpQueryItem = 8 };

// Binds the companion into the binding; 0 or the load, lookup or version error.
DWORD OpenJobControlInterface(JobControlBinding* binding, SettingsContext* ctx);
// Disposes of the interface and frees the module; 0.
DWORD UnbindJobControlLibrary(JobControlBinding* binding, SettingsContext* ctx);
// Runs a command over the masked items; 0 or the bind or open error.
DWORD RunJobControlCommand(SettingsContext* ctx, DWORD command, DWORD itemMask);
// The companion's error when nothing can be given, and when a buffer is short.
inline constexpr DWORD kJobNothingToGive = 13;
inline constexpr DWORD kJobBufferTooSmall = 0x20000001;
