// Query handles: opening the state behind a handle, the process-wide table
// of open handles, the per-handle last error and the printer of one call.
#include <cstdio>
#include <cstring>
#include <map>
#include "description/block/description_block.h"
#include "exclude/entry/query_api.h"
#include "exclude/support/query_support.h"
#include "persistence/devmode/devmode_load.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "session/contexts.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/library/entry_guard.h"
#include "settings/library/global_memory.h"

namespace {

// Open handles. Numbers are never given twice in a process, so a closed or
// forged handle names nothing and behaves like 0.
struct HandleTable {
  std::map<QueryApiHandle, SettingsContext*> open;
  // Starts at 1 because 0 is the answer for a failed open, and GetHandleContext turns 0 away
  // before it searches the table.
  QueryApiHandle next = 1;
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

constexpr int kQualityEntryOfQueryInterface = 128;
constexpr UINT kQualityEntryNameString = 922;

// Frees what the open added to the work area and leaves the context.
void ReleaseQueryState(SettingsContext* ctx) {
  if (!ctx) return;
  // Failed opens come here too, so the buffer, its snapshot or its saved record can still be null.
  if (QueryApiBuffer* buffer = GetQueryApiBuffer(ctx)) {
    FreeZeroed(buffer->snapshot);
    FreeZeroed(buffer->saved);
    FreeBelow4GB(buffer->punchWords);
    FreeZeroed(buffer);
    // Cleared before the context closes, so GetQueryApiBuffer answers null from here on instead of
    // a freed buffer.
    ctx->workArea->queryApi = nullptr;
  }
  CloseSettingsContext(ctx);
  PurgeContextCache(1);
}

// Quality-list entry 128: the file of entry 0 with the character before its
// last "." replaced by "y", and its name from the resource library.
bool PrimeQualityEntry(SettingsContext* ctx) {
  WCHAR* value = static_cast<WCHAR*>(AllocZeroed(sizeof(WCHAR) * MAX_PATH));
  if (!value) return false;
  const WCHAR* section = GetSettingsSectionName(ctx);
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  WCHAR key[32];
  wsprintfW(key, u"QualityList%d", 0);
  ReadIniString(section, key, u"", value, MAX_PATH, ini);
  // Ends at the last dot: a value of "base.v1.dat" becomes "base.vy.dat".
  WCHAR* dot = nullptr;
  for (WCHAR* p = value; *p; ++p)
    if (*p == u'.') dot = p;
  // A "." in first place has no character before it: nothing is written
  // outside the value.
  if (dot && dot > value) {
    dot[-1] = u'y';
    wsprintfW(key, u"QualityList%d", kQualityEntryOfQueryInterface);
    WriteIniString(section, key, value, ini);
    // The file name is already written, so the same buffer can now take the display name.
    LoadResourceString(ctx, kQualityEntryNameString, value, MAX_PATH, 0);
    wsprintfW(key, u"QualityList%dName", kQualityEntryOfQueryInterface);
    WriteIniString(section, key, value, ini);
  }
  FreeZeroed(value);
  // An empty entry 0, or one without a usable dot, still counts as success; only the failed
  // allocation above makes the open fail.
  return true;
}

// Slot 256 holds the stamp that the query interface edits.
void PrimeApiStamp(SettingsContext* ctx) {
  // An existing stamp entry is kept; only a missing one is filled from stamp 0, with its name
  // field set to 0.
  if (HasApiStampEntry(ctx)) return;
  PushSettingsUndo(ctx);
  LoadStampByIndex(ctx, 0);
  if (FieldEntry* name = FindFieldDescriptor(ctx, kField_wdmWmCharName)) SetFieldValue(ctx, name, 0);
  SaveStampByIndex(ctx, kApiStampSlot);
  PopSettingsUndo(ctx, 1);
}

// Steps 3 to 10 of an open on an opened printer; the context, or none.
SettingsContext* BuildQueryState(HANDLE printer, const WCHAR* name) {
  SettingsContext* ctx = OpenSettingsContext(printer, printer, const_cast<WCHAR*>(name), kKindQueryInterface);
  if (!ctx) return nullptr;
  // No query state hangs on the context yet, so it is closed directly instead of through
  // ReleaseQueryState.
  if (!ctx->workArea || !ctx->record) {
    CloseSettingsContext(ctx);
    PurgeContextCache(1);
    return nullptr;
  }
  ResetShiftMarginsIfUnsupported(ctx);
  ContextWorkArea* work = ctx->workArea;
  // OpenPrinterForHandle reopens the printer by this copy on later calls. The extra unit is the
  // terminator: "ABC" copies 4 units, 8 bytes.
  std::memcpy(work->printerName, name, (std::char_traits<WCHAR>::length(name) + 1) * sizeof(WCHAR));

  auto* buffer = static_cast<QueryApiBuffer*>(AllocZeroed(sizeof(QueryApiBuffer)));
  // Attached before the checks below, so that ReleaseQueryState can find the buffer and free it
  // when a later step fails.
  work->queryApi = buffer;
  if (!buffer) return ReleaseQueryState(ctx), nullptr;
  // One byte per entry: 269 status ids times 8 related fields make 2152 bytes.
  buffer->snapshot = static_cast<BYTE*>(AllocZeroed(kSnapshotEntries));
  buffer->saved = static_cast<SettingsRecord*>(AllocZeroed(sizeof(SettingsRecord)));
  if (!buffer->snapshot || !buffer->saved) return ReleaseQueryState(ctx), nullptr;
  // The copy is taken before SetEnvironmentFields, PrimeApiStamp and the other steps below work on
  // the context.
  std::memcpy(buffer->saved, ctx->record, sizeof(SettingsRecord));
  buffer->lastError = kApiErrorNone;

  FreeZeroed(work->chapterCache);
  // One entry more than the option's maximum: a value of 10 gives 11 entries. The same number goes
  // into chapterCapacity, which has to match the block allocated here.
  uint32_t chapters = uint32_t(GetOptionValue(ctx, kField_wdmChapterMax)) + 1;
  work->chapterCache = AllocZeroed(SIZE_T(chapters) * kChapterEntryBytes);
  if (!work->chapterCache) return ReleaseQueryState(ctx), nullptr;
  buffer->chapterCapacity = chapters;
  // The new block is zeroed and holds no chapters yet, so the loaded state of the block it
  // replaces must not survive.
  work->chapterLoaded = 0;
  LoadModuleData(ctx);

  SetEnvironmentFields(ctx);
  SetContextOsMode(ctx);
  if (!PrimeQualityEntry(ctx)) return ReleaseQueryState(ctx), nullptr;
  PrimeApiStamp(ctx);
  BindFieldControlNode(kField_zdmPresetNo, ctx);
  MarkEnabledLoadShareModes(ctx);
  return ctx;
}

}  // namespace

QueryApiHandle OpenQueryHandle(const char* printerName) {
  WCHAR name[kNameChars + 1];
  if (!ToWidePrinterName(printerName, name)) return 0;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, nullptr)) return 0;

  // The spooler's current DEVMODE is asked for, as the driver's own interface
  // would be; its content is not used.
  SettingsContext* ctx = nullptr;
  // Without an output buffer the call returns the size in bytes that the DEVMODE needs, or a
  // negative value on failure. Although the content is dropped, a failed size query or allocation
  // leaves ctx null, and the open answers 0.
  LONG size = DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0);
  void* devmode = size > 0 ? AllocZeroed(SIZE_T(size)) : nullptr;
  if (devmode) {
    DocumentPropertiesW(nullptr, printer, name, static_cast<DEVMODEW*>(devmode), nullptr, DM_OUT_BUFFER);
    FreeZeroed(devmode);
    ctx = BuildQueryState(printer, name);
  }
  QueryApiHandle handle = 0;
  if (ctx) {
    HandleTable& table = Handles();
    handle = table.next++;
    // After 0xFFFFFFFF the counter wraps to 0, which must stay the number that names no handle.
    if (table.next == 0) table.next = 1;
    table.open[handle] = ctx;
    // The context outlives this printer handle; each call opens its own.
    ctx->printer = nullptr;
    ctx->secondHandle = nullptr;
  }
  // Reached on success and on failure alike; on success both slots of the context were cleared
  // first, so they do not keep this closed handle.
  ClosePrinter(printer);
  return handle;
}

SettingsContext* GetHandleContext(QueryApiHandle handle) {
  if (handle == 0) return nullptr;
  auto& open = Handles().open;
  auto it = open.find(handle);
  return it == open.end() ? nullptr : it->second;
}

// Searches the table backwards from context to number. A context still being built is not entered
// yet, and one being released is already erased, so both give 0.
QueryApiHandle GetContextHandle(const SettingsContext* ctx) {
  if (!ctx) return 0;
  for (auto& [handle, open] : Handles().open)
    if (open == ctx) return handle;
  return 0;
}

QueryApiBuffer* GetQueryApiBuffer(const SettingsContext* ctx) {
  return ctx && ctx->workArea ? ctx->workArea->queryApi : nullptr;
}

int SetContextApiLastError(SettingsContext* ctx, int32_t code) {
  QueryApiBuffer* buffer = GetQueryApiBuffer(ctx);
  // Below API version 9 no error is recorded. A freshly loaded library works at version 3, so
  // errors are dropped until the version is raised.
  if (!buffer || GetCurrentApiVersion() < 9) return 0;
  buffer->lastError = code;
  return 1;
}

// Reading leaves the code in place. The -1 for a missing state or a version below 9 differs from
// kApiErrorNone, which is 0.
int32_t GetContextApiLastError(SettingsContext* ctx) {
  QueryApiBuffer* buffer = GetQueryApiBuffer(ctx);
  if (!buffer || GetCurrentApiVersion() < 9) return -1;
  return buffer->lastError;
}

int SetApiLastError(QueryApiHandle handle, int32_t code) {
  return SetContextApiLastError(GetHandleContext(handle), code);
}

int OpenPrinterForHandle(SettingsContext* ctx, HANDLE* printer, PRINTER_DEFAULTSW* defaults) {
  if (!ctx || !ctx->workArea || !ctx->workArea->printerName[0] || !printer) return 0;
  // The context's slots change only after a successful open; on failure they keep what they held.
  if (!OpenPrinterW(ctx->workArea->printerName, printer, defaults)) return 0;
  ctx->printer = *printer;
  ctx->secondHandle = *printer;
  return 1;
}

void ClosePrinterForHandle(HANDLE printer) {
  if (printer) ClosePrinter(printer);
}

bool CallPrinter::Open(PRINTER_DEFAULTSW* defaults) {
  // An earlier printer of this object is closed first, which puts the outer handles back into the
  // slots; otherwise the lines below would save this object's own handle as the outer one.
  Close();
  savedPrinter_ = ctx_ ? ctx_->printer : nullptr;
  savedSecond_ = ctx_ ? ctx_->secondHandle : nullptr;
  HANDLE opened = nullptr;
  if (!OpenPrinterForHandle(ctx_, &opened, defaults)) return false;
  printer_ = opened;
  return true;
}

bool CallPrinter::OpenOrRecordFailure(PRINTER_DEFAULTSW* defaults) {
  if (Open(defaults)) return true;
  SetContextApiLastError(ctx_, kApiErrorFailed);
  return false;
}

void CallPrinter::Close() {
  // Makes a second call, such as the destructor's after an explicit Close, do nothing. Past this
  // test ctx_ is not null, because OpenPrinterForHandle refuses a null context and printer_ is
  // then never set.
  if (!printer_) return;
  ClosePrinterForHandle(printer_);
  printer_ = nullptr;
  // With A in the slots and B opened by a nested call, the slots go from A to B and back to A.
  // This holds only when nested calls close in reverse order of opening.
  ctx_->printer = savedPrinter_;
  ctx_->secondHandle = savedSecond_;
}

ZOLP_EXPORT QueryApiHandle ZOLPDrvEnable(const char* printerName) {
  return GuardEntry<QueryApiHandle>(0, [&]() -> QueryApiHandle {
    if (!printerName || !*printerName) return 0;
    // The result is not looked at: the open goes on whatever the check answers.
    ZOLPDrvCheckAPIVer(printerName);
    BuildApiSupportBitmaps();
    return OpenQueryHandle(printerName);
  });
}

ZOLP_EXPORT int32_t ZOLPDrvDisable(QueryApiHandle handle) {
  return GuardEntry<int32_t>(1, [&]() -> int32_t {
    SettingsContext* ctx = GetHandleContext(handle);
    if (!ctx) return 1;
    // Erased before the release, so the number already names nothing while its state is taken
    // apart. An unknown or already closed handle also answers 1.
    Handles().open.erase(handle);
    ReleaseQueryState(ctx);
    return 1;
  });
}

void CloseAllQueryHandles() {
  HandleTable& table = Handles();
  while (!table.open.empty()) {
    SettingsContext* ctx = table.open.begin()->second;
    // Each pass removes one entry and reads begin() afresh, so the loop ends and no iterator is
    // used after its entry is gone.
    table.open.erase(table.open.begin());
    ReleaseQueryState(ctx);
  }
}

ZOLP_EXPORT int32_t ZOLPDrvGetLastError(QueryApiHandle handle) {
  return GuardEntry<int32_t>(-1, [&]() -> int32_t {
    SettingsContext* ctx = GetHandleContext(handle);
    if (!ctx) return -1;
    return GetContextApiLastError(ctx);
  });
}
