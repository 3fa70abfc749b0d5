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
void SetCallSrc(SettingsContext* ctx, BYTE value);
BYTE GetCallSrc(const SettingsContext* ctx);
void SetRecordCallSrc(void* record, BYTE value);
BYTE GetRecordCallSrc(const void* record);
void SetOSKind(SettingsContext* ctx, BYTE value);
BYTE GetOSKind(const SettingsContext* ctx);
void SetRecordOSKind(void* record, BYTE value);
BYTE GetRecordOSKind(const void* record);
void SetBatchInst(SettingsContext* ctx, BYTE value);
void SetRecordBatchInst(void* record, BYTE value);
BYTE GetRecordBatchInst(const void* record);
void SetPrintLog(SettingsContext* ctx, BYTE value);
void SetRecordPrintLog(void* record, BYTE value);
BYTE GetRecordPrintLog(const void* record);
void SetBiDirect(SettingsContext* ctx, BYTE value);
void SetRecordBiDirect(void* record, BYTE value);
BYTE GetRecordBiDirect(const void* record);
void SetNoPermission(SettingsContext* ctx, BYTE value);
void SetRecordNoPermission(void* record, BYTE value);
BYTE GetRecordNoPermission(const void* record);
void SetPresentUIMode(SettingsContext* ctx, BYTE value);
void SetBidiSupport(SettingsContext* ctx, BYTE value);
void SetServerClientMode(SettingsContext* ctx, BYTE value);
BYTE GetServerClientMode(const SettingsContext* ctx);
void SetRecordServerClientMode(void* record, BYTE value);
BYTE GetRecordServerClientMode(const void* record);
void SetUserCodeFix(SettingsContext* ctx, BYTE value);
void SetUserCodeGet(SettingsContext* ctx, BYTE value);
void SetLTInstalled(SettingsContext* ctx, BYTE value);
void SetPropertyType(SettingsContext* ctx, BYTE value);
void SetRecordPropertyType(void* record, BYTE value);
BYTE GetRecordPropertyType(const void* record);
void SetUserCodeDll(SettingsContext* ctx, BYTE value);
void SetTse(SettingsContext* ctx, BYTE value);
BYTE GetTse(const SettingsContext* ctx);
void SetRecordTse(void* record, BYTE value);
BYTE GetRecordTse(const void* record);
void SetAdmin(SettingsContext* ctx, BYTE value);
BYTE GetAdmin(const SettingsContext* ctx);
void SetRecordAdmin(void* record, BYTE value);
BYTE GetRecordAdmin(const void* record);
void SetBidiFunc(SettingsContext* ctx, BYTE value);
BYTE GetBidiFunc(const SettingsContext* ctx);
void SetRecordBidiFunc(void* record, BYTE value);
BYTE GetRecordBidiFunc(const void* record);

// Bit sets read and written whole.
void SetRecordFrontFunc(void* record, uint32_t value);
uint32_t GetRecordFrontFunc(const void* record);
void SetRecordQualityFunc(void* record, uint16_t value);
uint16_t GetRecordQualityFunc(const void* record);
void SetRecordHidden2Func(void* record, uint32_t value);
uint32_t GetRecordHidden2Func(const void* record);
uint32_t GetRecordSupportFunc2Select(const void* record);
// Bit 0 (job complete) or bit 1 (job error) of the support set from the same bit of the argument.
void SetRecordSupportJobComplete(void* record, uint32_t value);
void SetRecordSupportJobErr(void* record, uint32_t value);
void SetRecordLockPrnMethod(void* record, BYTE value);
BYTE GetRecordLockPrnMethod(const void* record);
// The private header's signature, size and version.
uint32_t GetPrivateTag(const void* record);
uint32_t GetPrivateSizeField(const void* record);
uint32_t GetPrivateVersion(const void* record);
BYTE GetRecordMachineID(const void* record);
BYTE GetRecordDriverType(const void* record);
