// Direct accessors of the environment bytes and the bit sets of the private
// DEVMODE part. They neither mark fields changed nor dirty the context. The
// context forms work on the context's current record; the record forms on any
// settings record or DEVMODE of this driver (at least its 1236 bytes).
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// DEVMODE bytes of the environment fields 725 to 742 and of the bit sets.
constexpr DWORD kEnvironmentBytesAt = 1218;  // zdmTAInstalled; 742 zdmBidiFunc at 1235
constexpr DWORD kEnvironmentByteCount = 18;
constexpr DWORD kFrontFuncAt = 852;
constexpr DWORD kQualityFuncAt = 576;
constexpr DWORD kHidden2FuncAt = 896;
constexpr DWORD kSupportFunc2At = 1020;
constexpr DWORD kLockPrnMethodAt = 1178;
constexpr DWORD kMachineIdAt = 368;
constexpr DWORD kDriverTypeAt = 811;

// One environment byte by field id (725 to 742); 0 / nothing for another id.
BYTE GetRecordEnvironmentByte(const void* record, uint16_t fieldId);
void SetRecordEnvironmentByte(void* record, uint16_t fieldId, BYTE value);

void SetTAInstalled(SettingsContext* ctx, BYTE value);
BYTE GetCallSrc(const SettingsContext* ctx);
BYTE GetOSKind(const SettingsContext* ctx);
void SetBatchInst(SettingsContext* ctx, BYTE value);
void SetBiDirect(SettingsContext* ctx, BYTE value);
BYTE GetServerClientMode(const SettingsContext* ctx);
void SetUserCodeFix(SettingsContext* ctx, BYTE value);
void SetLTInstalled(SettingsContext* ctx, BYTE value);
void SetTse(SettingsContext* ctx, BYTE value);
BYTE GetTse(const SettingsContext* ctx);
BYTE GetRecordTse(const void* record);
void SetAdmin(SettingsContext* ctx, BYTE value);
BYTE GetAdmin(const SettingsContext* ctx);
void SetRecordAdmin(void* record, BYTE value);
void SetBidiFunc(SettingsContext* ctx, BYTE value);
BYTE GetBidiFunc(const SettingsContext* ctx);

// Bit sets read and written whole.
void SetRecordQualityFunc(void* record, uint16_t value);
void SetRecordHidden2Func(void* record, uint32_t value);
uint32_t GetRecordHidden2Func(const void* record);
uint32_t GetRecordSupportFunc2Select(const void* record);
// Bit 0 (job complete) or bit 1 (job error) of the support set from the same bit of the argument.
void SetRecordSupportJobComplete(void* record, uint32_t value);
void SetRecordSupportJobErr(void* record, uint32_t value);
// The private header's signature, size and version.
