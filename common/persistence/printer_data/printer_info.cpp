// Printer and driver information through the spooler's two-call protocol.
#include "persistence/printer_data/printer_info.h"
#include <cstring>
#include <string>
#include "settings/context/context.h"
#include "settings/library/global_memory.h"

namespace {

// Asks for the size, allocates it and asks again; the first call must fail
// with ERROR_INSUFFICIENT_BUFFER and report a size.
template <class Query>
void* TwoCallQuery(Query query) {
  DWORD needed = 0;
  // Only a refusal for lack of space leads on to the second call. GetLastError is read straight
  // after the query, before another call can replace the error.
  if (query(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return nullptr;
  BYTE* block = static_cast<BYTE*>(AllocZeroed(needed));
  if (!block) return nullptr;
  DWORD second = 0;
  // The data can grow between the two calls, and the second then fails. The block is freed here
  // because the caller gets only null.
  if (!query(block, needed, &second)) {
    FreeZeroed(block);
    return nullptr;
  }
  return block;
}

// Keeps a name that is already there, so the first one cached wins. A longer source is cut to
// kNameChars - 1 characters, which leaves room for the terminator.
void CopyIfEmpty(WCHAR* dest, const WCHAR* source) {
  if (dest[0] != 0 || !source) return;
  size_t n = std::min(std::char_traits<WCHAR>::length(source), size_t(kNameChars - 1));
  std::memcpy(dest, source, n * sizeof(WCHAR));
  dest[n] = 0;
}

bool NamesServer(const PRINTER_INFO_2W* info) { return info->pServerName && info->pServerName[0] != 0; }

}  // namespace

void* GetPrinterInfo(HANDLE printer, DWORD level) {
  return TwoCallQuery([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetPrinterW(printer, level, buffer, size, needed) != 0;
  });
}

void* GetPrinterDriverInfo(HANDLE printer, DWORD level) {
  return TwoCallQuery([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetPrinterDriverW(printer, nullptr, level, buffer, size, needed) != 0;
  });
}

void CachePrinterInfo(const PRINTER_INFO_2W* info, SettingsContext* ctx) {
  if (!info || !ctx || !ctx->workArea) return;
  ContextWorkArea* work = ctx->workArea;
  // 0 means not yet known, 1 reached through a server, 2 local; a known state is not changed here.
  if (work->remote == 0) work->remote = NamesServer(info) ? 1 : 2;
  CopyIfEmpty(work->printerName, info->pPrinterName);
  CopyIfEmpty(work->driverName, info->pDriverName);
  // Attributes of 0 are a valid answer, so a separate flag tells whether they were cached.
  if (!work->attributesCached) {
    work->attributes = info->Attributes;
    work->attributesCached = 1;
  }
}

int TestPrinterAttributes(DWORD mask, SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  // Once cached, the attributes are not asked for again, so later changes in the spooler do not
  // show. A failed query caches nothing and gives 0, and the next call tries again.
  if (!ctx->workArea->attributesCached) {
    auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(ctx->printer, 2));
    if (!info) return 0;
    CachePrinterInfo(info, ctx);
    FreeZeroed(info);
  }
  return (ctx->workArea->attributes & mask) != 0;
}

int IsBidiAttributeSet(SettingsContext* ctx) { return TestPrinterAttributes(PRINTER_ATTRIBUTE_ENABLE_BIDI, ctx); }

int IsRemotePrinter(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  if (ctx->workArea->remote == 0) {
    auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(ctx->printer, 2));
    if (info) {
      CachePrinterInfo(info, ctx);
      FreeZeroed(info);
    } else {
      // Storing 2 also keeps later calls from repeating the query.
      ctx->workArea->remote = 2;  // a failed query counts as local
    }
  }
  return ctx->workArea->remote == 1 ? 1 : 0;
}

// Has no context to cache in, so each call asks the spooler; a failed query gives 0, the same as a
// local printer.
int IsRemotePrinterHandle(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  if (!info) return 0;
  int remote = NamesServer(info) ? 1 : 0;
  FreeZeroed(info);
  return remote;
}
