// The query interface of the settings library: numbered status items and
// capabilities behind a 32-bit handle, the API version that decides what a
// caller sees, and the per-handle last error.
#pragma once
#include <windows.h>
#include <cstdint>
#include <iterator>
#include <string>
#include <winspool.h>
#include "settings/context/context.h"
#include "settings/fields/field_ids.h"
#include "settings/records/query_api_buffer.h"

// Exported functions are C functions with default visibility.
#define ZOLP_EXPORT extern "C" __attribute__((visibility("default")))

typedef uint32_t QueryApiHandle;

// API versions: the one every operation obeys starts at 3, the one the
// driver INI asks for at 18; nothing above 18 exists.
constexpr int32_t kInitialApiVersion = 3;
constexpr int32_t kNewestApiVersion = 18;

// Bitmaps are MSB first: id n is bit n-1. Ids outside 1 to 512 have no bit.
constexpr int kSupportBitmapBytes = 64;
constexpr uint32_t kLastBitmapId = 512;

// The process-wide state shared by every handle.
struct QueryApiGlobals {
  BYTE capsSupport[kSupportBitmapBytes];
  BYTE statusSupport[kSupportBitmapBytes];
  int32_t currentVersion;
  int32_t requestedVersion;
};
QueryApiGlobals& GetQueryApiGlobals();
// The state of a library just loaded: versions 18 and 3, empty bitmaps, no
// load-share mode available.
void ResetQueryApiGlobals();

// Handlers of a status row; each receives the handle's settings context.
// Set: 1 applied, any other value refuses. Verify: 1 when the settings hold
// the record, else -1. Get: the record size of that version (also for a null
// record), or -1.
typedef int (*StatusSetHandler)(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                                int32_t versionMode);
typedef int (*StatusVerifyHandler)(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                                   int32_t versionMode);
typedef int (*StatusGetHandler)(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// A capability: an answer, a list count (a null buffer only counts), 0 when
// it does not apply, -1 when it cannot be worked out.
typedef int32_t (*CapsHandler)(SettingsContext* ctx, uint32_t id, void* buffer);

constexpr int kRelatedFieldCount = 8;

// One row of the status-item table or of the capability table.
struct ApiItemEntry {
  uint32_t id;
  uint32_t enabled;        // 0 hides the row completely
  uint32_t structVersion;  // the newest record version of the item
  uint32_t mainField;      // decides availability; the guard field of a capability
  CapsHandler caps;
  StatusSetHandler set;
  StatusVerifyHandler verify;
  StatusGetHandler get;
  uint16_t related[kRelatedFieldCount];  // ends at the first 0
};

// Table sizes: status ids 1 to 79 and 257 to 269; capability ids 1 to 127
// and 257 to 282; three extra capability rows.
constexpr uint32_t kStatusLowRows = 79;
constexpr uint32_t kStatusHighLast = 269;
constexpr uint32_t kStatusRowCount = 92;
constexpr uint32_t kCapsLowRows = 127;
constexpr uint32_t kCapsHighLast = 282;
constexpr uint32_t kCapsRowCount = 153;
constexpr uint32_t kExtraCapsRowCount = 3;
constexpr uint32_t kHighRangeFirst = 257;

// The open state of a handle is the QueryApiBuffer in the context's work
// area; its snapshot holds kRelatedFieldCount entries for every status id
// from 1 to 269.
constexpr uint32_t kSnapshotEntries = kStatusHighLast * kRelatedFieldCount;

// Last-error codes.
enum QueryApiError : int32_t {
  kApiErrorNone = 0,
  kApiErrorBadFlags = 1,
  kApiErrorNotSupported = 2,
  kApiErrorNotThisModel = 3,
  kApiErrorMissingRecord = 5,
  kApiErrorRecordVersion = 6,
  kApiErrorRefused = 7,
  kApiErrorFontMissing = 8,
  kApiErrorNoStamp = 9,
  kApiErrorBadFileName = 10,
  kApiErrorBadCharacter = 11,
  kApiErrorReadOnlyKey = 12,
  kApiErrorWriteOnlyKey = 13,
  kApiErrorNeedsAdministrator = 14,
  kApiErrorOutOfRange = 15,
  kApiErrorFailed = 100,
  kApiErrorMacroGoverned = 1000,
  kApiErrorSettingsFile = 1001,
  kApiErrorTerminalServer = 1002,
};

// The caller's init record: the second word is its API version.
struct QueryApiInitRecord {
  DWORD reserved;
  int32_t apiVersion;
};

// Versions and rows.
int32_t GetCurrentApiVersion();
int32_t GetRequestedApiVersion();
uint32_t GetStatusRowLimit(int which);
uint32_t GetCapsRowLimit(int which);
const ApiItemEntry* FindStatusRow(uint32_t id);
const ApiItemEntry* FindCapsRow(uint32_t id);
const ApiItemEntry* FindExtraCapsRow(uint32_t id);
// The constant tables themselves (status and capability rows in id order).
const ApiItemEntry* GetStatusItemTable();
const ApiItemEntry* GetCapsItemTable();
// Bytes of the caller-visible bitmaps at the current version: 32 below 6.
int GetCallerBitmapBytes();
// Tests and sets bit id-1 of an MSB-first bitmap of `bytes` bytes.
bool TestItemBit(const BYTE* bitmap, uint32_t id, int bytes = kSupportBitmapBytes);
void SetItemBit(BYTE* bitmap, uint32_t id, int bytes = kSupportBitmapBytes);

// The caller's printer name as UTF-16; false for a null or empty name and
// for one that does not fit: a shortened name could name another printer.
bool ToWidePrinterName(const char* name, WCHAR (&wide)[kNameChars + 1]);

// The driver INI and the printer.
int32_t ReadApiVersionFromDriverIni(const char* printerName);
WCHAR* GetDriverIniPath(HANDLE printer, WCHAR* buffer, DWORD chars);
WCHAR* GetPrinterDriverDirectory(HANDLE printer, WCHAR* buffer, DWORD chars);

// Handles and contexts.
SettingsContext* GetHandleContext(QueryApiHandle handle);
// At the library's end: every handle still open is closed with its state.
void CloseAllQueryHandles();
QueryApiHandle GetContextHandle(const SettingsContext* ctx);
QueryApiBuffer* GetQueryApiBuffer(const SettingsContext* ctx);
int SetApiLastError(QueryApiHandle handle, int32_t code);
int SetContextApiLastError(SettingsContext* ctx, int32_t code);
int32_t GetContextApiLastError(SettingsContext* ctx);
// Opens the printer by the name the handle was opened with and puts the new
// handle into both handle slots of the context; 1 when it opened.
int OpenPrinterForHandle(SettingsContext* ctx, HANDLE* printer, PRINTER_DEFAULTSW* defaults);
void ClosePrinterForHandle(HANDLE printer);

// The printer of one call. Opening puts the new handle into the context's
// slots; closing closes it and gives the slots back what they held before,
// so an outer call that is still running keeps a live handle.
class CallPrinter {
 public:
  explicit CallPrinter(SettingsContext* ctx) : ctx_(ctx) {}
  CallPrinter(const CallPrinter&) = delete;
  CallPrinter& operator=(const CallPrinter&) = delete;
  ~CallPrinter() { Close(); }
  bool Open(PRINTER_DEFAULTSW* defaults);
  // Open, or record last error 100 when the printer cannot be opened.
  bool OpenOrRecordFailure(PRINTER_DEFAULTSW* defaults);
  void Close();
  HANDLE handle() const { return printer_; }

 private:
  SettingsContext* ctx_;
  HANDLE printer_ = nullptr;
  HANDLE savedPrinter_ = nullptr;
  HANDLE savedSecond_ = nullptr;
};

// Support bitmaps.
void BuildApiSupportBitmaps();
bool IsApiItemSupported(int statusFlag, uint32_t id);

// Static lists of the query interface.
struct StatusSwitchEntry {
  uint32_t statusId;
  uint16_t switchField;
  uint32_t flags;
};
struct StampColorEntry {
  BYTE index, red, green, blue;
};
struct LoadShareMode {
  uint32_t interfaceValue;
  uint32_t fieldValue;
  uint32_t available;
};
const StatusSwitchEntry* GetStatusSwitchTable();
int GetStatusSwitchCount();
uint16_t FindStatusSwitchField(uint32_t statusId, const StatusSwitchEntry** row = nullptr);
const int32_t* GetCapsValueList();
int GetCapsValueCount();
const StampColorEntry* GetStampColorTable();
int GetStampColorCount();
const StampColorEntry* FindStampColor(uint32_t index);
LoadShareMode* GetLoadShareModeList();
int GetLoadShareModeCount();
const int32_t* GetTrayIdList();
int GetTrayIdCount();

// Exports.
ZOLP_EXPORT int32_t ZOLPDrvCheckAPIVer(const char* printerName);
ZOLP_EXPORT QueryApiHandle ZOLPDrvEnable(const char* printerName);
ZOLP_EXPORT int32_t ZOLPDrvInit(QueryApiHandle handle, const QueryApiInitRecord* record);
ZOLP_EXPORT int32_t ZOLPDrvDisable(QueryApiHandle handle);
ZOLP_EXPORT int32_t ZOLPDrvGetLastError(QueryApiHandle handle);
ZOLP_EXPORT int32_t ZOLPDrvSetStatus(QueryApiHandle handle, uint32_t id, const void* record, BYTE* changed,
                                     int32_t versionMode);
ZOLP_EXPORT int32_t ZOLPDrvGetStatus(QueryApiHandle handle, uint32_t id, void* record, uint32_t version);
ZOLP_EXPORT int32_t ZOLPDrvGetCaps(QueryApiHandle handle, uint32_t id, void* buffer);
ZOLP_EXPORT int32_t ZOLPDrvGetDevmode(QueryApiHandle handle, uint32_t flags, DEVMODEW* out);
ZOLP_EXPORT int32_t ZOLPDrvGetDevmodeEx(QueryApiHandle handle, uint32_t flags, DEVMODEW* out, const DEVMODEW* in);
ZOLP_EXPORT int32_t ZOLPDrvSaveQualityData(QueryApiHandle handle);
ZOLP_EXPORT int32_t ZOLPDrvRestoreQualityData(QueryApiHandle handle);

// The same operations on a handler's own context (a nested call of the
// export on the context's handle).
int32_t GetCapsOfContext(SettingsContext* ctx, uint32_t id, void* buffer);
// The bulk capability record (capability 0x80000001): its address, which
// lies below 4 GB, as the 32-bit answer, or 0 (last error 100 when a
// capability failed). The caller owns it until it gives it back with
// 0x80000002 (FreeBulkCapsRecord, which frees a record it handed out once
// and ignores any other address; always 1).
constexpr uint32_t kCapsBulkRecord = 0x80000001u;
constexpr uint32_t kCapsFreeBulkRecord = 0x80000002u;
int32_t BuildBulkCapsRecord(SettingsContext* ctx);
// The bytes of the bulk capability record.
constexpr size_t kBulkCapsRecordBytes = 1144;
int32_t FreeBulkCapsRecord(void* record);
// The value list of a capability, fetched on the context's handle; empty
// when the capability answers 0 or -1, and out of memory (last error 100)
// when the list cannot be held.
class CapsValueList {
 public:
  CapsValueList(SettingsContext* ctx, uint32_t id);
  ~CapsValueList();
  CapsValueList(const CapsValueList&) = delete;
  CapsValueList& operator=(const CapsValueList&) = delete;
  bool Holds(uint32_t value) const;
  bool OutOfMemory() const { return outOfMemory_; }

 private:
  uint32_t* values_ = nullptr;
  int32_t count_ = 0;
  bool outOfMemory_ = false;
};
// The capability answers neither 0 nor -1 (asked on the context's handle).
bool IsCapabilityOffered(SettingsContext* ctx, uint32_t id);
int32_t GetStatusOfContext(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
