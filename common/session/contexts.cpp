// Creating and destroying settings contexts.
#include "session/contexts.h"
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include "description/cache/cache.h"
#include "description/evaluator/evaluator.h"
#include "persistence/devmode/default_devmode.h"
#include "persistence/ini/ini_access.h"
#include "persistence/modules/module_table.h"
#include "persistence/printer_data/font_tables.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/system/resource_strings.h"
#include "session/context_cache.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/library/global_memory.h"
#include "settings/library/library_variant.h"
#include "settings/library/shared_directory.h"
#include "settings/text/wide_text.h"

namespace {

// The memory is zero-filled and no constructor runs, so T must be valid as all-zero bytes. Callers
// test for null and release the block with FreeZeroed.
template <class T>
T* AllocArray(size_t count) {
  return static_cast<T*>(AllocZeroed(sizeof(T) * count));
}

SettingsRecord* AllocRecord() { return AllocArray<SettingsRecord>(1); }

// The context's own field table: a row and a FieldEntryExtra per descriptor.
CatalogueTable* CopyFieldTable(const CatalogueTable* source) {
  CatalogueTable* table = AllocArray<CatalogueTable>(1);
  if (!table) return nullptr;
  int count = TableCount(source);
  table->count = source->count;
  // An empty source still gets one row, so null rows can only mean a failed allocation. The table
  // then goes back with its count set, which is why the free functions test rows as well.
  FieldEntry* rows = AllocArray<FieldEntry>(size_t(std::max(count, 1)));
  table->rows = rows;
  if (!rows) return table;
  // The extras of all rows are one block: one allocation instead of one a
  // field, which showed in the cost of opening a context.
  FieldEntryExtra* extras = count > 0 ? AllocArray<FieldEntryExtra>(size_t(count)) : nullptr;
  const FieldDescriptor* from = static_cast<const FieldDescriptor*>(source->rows);
  for (int i = 0; i < count; ++i) {
    const FieldDescriptor& d = from[i];
    FieldEntry& e = rows[i];
    e.id = d.id;
    e.symbolId = d.symbolId;
    e.type = d.type;
    e.offset = d.offset;
    e.storageClass = d.storageClass;
    e.iniSection = d.iniSection;
    e.iniKey = d.iniKey;
    e.selector = d.selector;
    // Keeps bits 2 to 9 of the membership and clears the rest: 0x407 becomes 0x007 under the first
    // mask and 0x004 under the second.
    e.state = d.membership & 0x3FF & ~uint64_t(3);
    e.updateMask = 0;
    e.extra = extras ? &extras[i] : nullptr;
    if (e.extra) *e.extra = {d.valueMap, d.name};
  }
  return table;
}

// The block of extras is reached through row 0, so the rows must not be reordered while the table
// lives, and the block must go before the rows that point to it.
void FreeFieldTable(CatalogueTable* table) {
  if (!table) return;
  FieldEntry* rows = static_cast<FieldEntry*>(table->rows);
  if (rows && TableCount(table) > 0) FreeZeroed(rows[0].extra);  // the block of every row's extra
  FreeZeroed(rows);
  FreeZeroed(table);
}

// The context's own page rows, each with its own control rows.
CatalogueTable* CopyPageTable(const CatalogueTable* source) {
  CatalogueTable* table = AllocArray<CatalogueTable>(1);
  if (!table) return nullptr;
  int count = TableCount(source);
  table->count = source->count;
  PageRecord* rows = AllocArray<PageRecord>(size_t(std::max(count, 1)));
  table->rows = rows;
  if (!rows) return table;
  std::memcpy(rows, source->rows, sizeof(PageRecord) * size_t(count));
  for (int i = 0; i < count; ++i) {
    const ControlRecord* controls = rows[i].controls;
    // The copied row still points to the catalogue's controls. Clearing the pointer before the
    // early continue keeps FreePageTable from freeing memory the context does not own.
    rows[i].controls = nullptr;
    if (!controls || rows[i].controlCount == 0) continue;
    rows[i].controls = AllocArray<ControlRecord>(rows[i].controlCount);
    if (rows[i].controls) std::memcpy(rows[i].controls, controls, sizeof(ControlRecord) * rows[i].controlCount);
    else rows[i].controlCount = 0;
  }
  return table;
}

void FreePageTable(CatalogueTable* table) {
  if (!table) return;
  PageRecord* rows = static_cast<PageRecord*>(table->rows);
  for (int i = 0; rows && i < TableCount(table); ++i) FreeZeroed(rows[i].controls);
  FreeZeroed(rows);
  FreeZeroed(table);
}

}  // namespace

SettingsContext* CreateSettingsContext(HANDLE printer, HANDLE secondHandle, void*, DWORD openFlags, DWORD kind,
                                       DWORD subKind, const PRINTER_INFO_2W* printerInfo) {
  // The kind is settled before the cache lookup, because FindCachedContext compares it with the
  // kind stored in the parked context's work area.
  if (GetSharedDirectorySwitch() == 1) kind |= kKindSharedDirectory;
  PRINTER_INFO_2W* fetched = nullptr;
  // Only a block fetched here is owned here: `fetched` stays null when the caller passed its own,
  // and each way out frees `fetched`, never `printerInfo`.
  if (!printerInfo) printerInfo = fetched = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  if (kind == kKindGraphicsAsPassed) kind = kKindGraphics;

  // A hit skips the whole build below. The context keeps the record and open mode it was parked
  // with; only its two handles change.
  if (SettingsContext* cached = FindCachedContext(printer, openFlags, kind, subKind, printerInfo)) {
    FreeZeroed(fetched);
    // The previous opener's handles may be closed by now: the context works
    // for the caller that takes it.
    cached->printer = printer;
    cached->secondHandle = secondHandle;
    return cached;
  }

  const SettingsCatalogue* catalogue = GetSettingsCatalogue();
  SettingsContext* ctx = AllocArray<SettingsContext>(1);
  if (!ctx) {
    FreeZeroed(fetched);
    return nullptr;
  }
  static_assert(sizeof(SettingsCatalogue) == sizeof(SettingsContext));
  // After this copy the pointers are the catalogue's own. Fields, pages and model info are
  // replaced right away, even by null, since DestroySettingsContext frees them.
  std::memcpy(static_cast<void*>(ctx), catalogue, sizeof(SettingsContext));
  ctx->printer = printer;
  ctx->secondHandle = secondHandle;
  ctx->fields = CopyFieldTable(catalogue->fields);
  ctx->pages = CopyPageTable(catalogue->pages);
  ctx->modelInfo = AllocArray<ModelInfo>(1);
  if (ctx->modelInfo) *ctx->modelInfo = *catalogue->modelInfo;
  ctx->workArea = AllocArray<ContextWorkArea>(1);

  DWORD mode = openFlags & kOpenModeMask;
  if (ContextWorkArea* work = ctx->workArea) {
    CachePrinterInfo(printerInfo, ctx);
    for (SettingsRecord*& undo : work->undo) undo = AllocRecord();
    work->useMutex = (openFlags & kOpenNoMutex) ? 0 : 1;
    work->checkAdministrator = (openFlags & kOpenNoAdminCheck) ? 0 : 1;
    work->openMode = WORD(mode);
    work->kind = kind;
    // Pictures start unadjusted, over the dialogs' face colour.
    work->pictures.adjustments = PictureAdjustments{50, 50, 50, 50, 50, 50};
    work->pictures.background = GetSysColor(COLOR_BTNFACE);
    if ((mode == 0 || mode == 1 || mode == 3) && ctx->modelInfo) GetDriverName(ctx);
    const ModelTableRow* model = FindModelEntry(ctx, work->driverName);
    // A driver name with no row in the model table leaves the capabilities at 0.
    work->modelCapabilities = model ? model->capabilities : 0;
    const LibraryHooks& hooks = GetLibraryHooks();
    if (hooks.loadHelpLanguageCode) hooks.loadHelpLanguageCode(ctx);
    else LoadHelpLanguageCode(ctx);
    // Filled by SaveInitialSettings at the end of creation; if this allocation fails, that call
    // returns 0 and creation goes on.
    work->initialCopy = AllocRecord();
    work->defaultCopy = AllocRecord();
  }
  CreateModuleList(ctx);

  // A mode above 3 skips the option model, the default record, the printer state and the initial
  // copy.
  if (mode <= 3) {
    ctx->optionModel = GetDescriptionBlock(ctx);
    if (!ctx->optionModel) {
      // Never parked: nothing may reuse a context without its option model.
      DestroySettingsContext(ctx, kDestroyNow);
      FreeZeroed(fetched);
      return nullptr;
    }
    // Creation goes on without the stack; the evaluator copes.
    AllocConstraintStack(ctx);
    ctx->record = BuildDefaultDevmode(ctx, int(mode));
    if (mode == 0 || (openFlags & kOpenLoadStored)) InitPrinterState(ctx);
    // Runs after the stored state is loaded and before the initial copy is taken, so what the hook
    // changes counts as part of the initial settings.
    if (mode == 0 && GetLibraryHooks().freshContextLoaded) GetLibraryHooks().freshContextLoaded(ctx);
    SaveInitialSettings(ctx);
  }
  FreeZeroed(fetched);
  return ctx;
}

SettingsContext* OpenSettingsContext(HANDLE printer, HANDLE secondHandle, void* ignored, DWORD kind) {
  // Flags of 0 mean mode 0: a new context also loads the printer state and runs the fresh-context
  // hook, and a parked one is reused only for the same printer handle.
  return CreateSettingsContext(printer, secondHandle, ignored, 0, kind, 0, nullptr);
}

// Parks in the second cache, where FindCachedContext looks for kinds other than device
// capabilities. The caller must not use the context afterwards, as it may be freed or handed to
// another opener.
void CloseSettingsContext(SettingsContext* ctx) { DestroySettingsContext(ctx, kDestroyPark); }

void DestroySettingsContext(SettingsContext* ctx, int how) {
  if (!ctx) return;
  if (how == kDestroyPark || how == kDestroyParkCapabilities) {
    SettingsContext* evicted = nullptr;
    // When parking is refused, control falls through to the full teardown. A context pushed out is
    // destroyed with kDestroyNow, so the recursion goes one level deep and cannot park again.
    if (ParkContext(ctx, how, &evicted)) {
      if (evicted) DestroySettingsContext(evicted, kDestroyNow);
      return;
    }
  }
  ContextWorkArea* work = ctx->workArea;
  if (work) {
    // The lists are reached through the initial copy, so they go before it is freed.
    FreeInitialSettingsLists(ctx);
    FreeZeroed(work->initialCopy);
    work->initialCopy = nullptr;
    FreeZeroed(work->defaultCopy);
    work->defaultCopy = nullptr;
    DeleteDialogBrushes(ctx);
  }
  if (how == kDestroyPark || how == kDestroyParkCapabilities || how == kDestroyNow) FreeFontTables(ctx);
  UnloadResourceModules(ctx);
  // The option model itself belongs to the description cache.
  if (ctx->optionModel) FreeConstraintStack(ctx);
  FreeFieldTable(ctx->fields);
  ctx->fields = nullptr;
  FreePageTable(ctx->pages);
  ctx->pages = nullptr;
  FreeZeroed(ctx->modelInfo);
  ctx->modelInfo = nullptr;
  FreeZeroed(ctx->record);
  ctx->record = nullptr;
  if (work) {
    for (SettingsRecord*& undo : work->undo) {
      FreeZeroed(undo);
      undo = nullptr;
    }
    // This call and the next take the context, so the work area stays attached until both are
    // done.
    FreeKeptFontTable(ctx);
    DestroyModuleList(ctx);
    FreeZeroed(work);
  }
  FreeZeroed(ctx);
}

int SaveInitialSettings(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->workArea->initialCopy) return 0;
  // The font lists live outside the record: the copy gets lists of its own,
  // and the ones it held before go.
  FreeInitialSettingsLists(ctx);
  // This overwrites the whole copy, including its references to the old lists, hence the freeing
  // first. Without a record the former bytes stay and the result is still 1.
  if (ctx->record) std::memcpy(ctx->workArea->initialCopy, ctx->record, sizeof(SettingsRecord));
  CopyFontTablesInto(ctx, ctx->workArea->initialCopy);
  return 1;
}

void FreeInitialSettingsLists(SettingsContext* ctx) {
  if (ctx && ctx->workArea) FreeFontTablesOf(ctx, ctx->workArea->initialCopy);
}

WCHAR* CopyPrinterName(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  if (!info) return nullptr;
  WCHAR* copy = nullptr;
  if (info->pPrinterName) {
    size_t n = WideLength(info->pPrinterName);
    // The extra zeroed character is the terminator: a name of 5 characters gets 6, and only the
    // first 5 are copied. The caller frees the result with FreeZeroed.
    copy = AllocArray<WCHAR>(n + 1);
    if (copy) std::memcpy(copy, info->pPrinterName, n * sizeof(WCHAR));
  }
  FreeZeroed(info);
  return copy;
}
