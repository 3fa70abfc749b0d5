// Binding the writer and the calls made to it during a job.
#include "gr64/stream/output_writer.h"
#include <cstring>
#include "gr64/device/device_text.h"
#include "gr64/device/driver_directory.h"
#include "gr64/device/pdev.h"
#include "gr64/stream/block_format.h"
#include "persistence/companions/plugins.h"
#include "settings/context/context.h"
#include "settings/library/global_memory.h"

namespace {

// Connects the print stream to the library that takes its bytes and passes job and page events to
// it. StartWriterDocument loads either the first filter plug-in, whose procedures sit in a record,
// or the helper library, whose procedures are exports. Either way it fills the stream's writeProc
// and writerHandle, which WriteStreamBytes uses until EndWriterDocument releases the library.
// useFilters selects the route in the page and end calls, so it must not change between them. The
// template blocks bypass the record chain, so pending records have to be flushed first to precede
// them.
constexpr ULONG kFilterInterfaceVersion = 256;

// The plug-in's procedure record, read at its byte offsets (unaligned).
enum FilterOffset : size_t {
  kFilterOpen = 4,
  kFilterClose = 12,
  kFilterStartDoc = 20,
  kFilterEndDoc = 28,
  kFilterStartPage = 36,
  kFilterEndPage = 44,
  kFilterWrite = 52,
};

typedef BOOL (*FilterOpenProc)(ULONG_PTR* handle, char** libraries);
typedef BOOL (*FilterHandleProc)(ULONG_PTR handle);
typedef BOOL (*FilterStartDocProc)(ULONG_PTR handle, HANDLE printer, DWORD jobId);
typedef BOOL (*GetInterfaceProc)(ULONG version, void** filter);
typedef BOOL (*DisposeInterfaceProc)(void* filter);
typedef ULONG_PTR (*SplStartDocProc)(HANDLE printer, DWORD jobId);
typedef BOOL (*SplHandleProc)(ULONG_PTR handle);

template <class T>
T FilterProc(const Pdev* pdev, size_t offset) {
  // Null when no record is bound; a slot may hold null as well, so callers test the result before
  // calling.
  if (!pdev->filter) return nullptr;
  void* proc;
  // Offsets such as 4 and 12 are not multiples of the 8-byte pointer size, so the pointer is
  // copied out bytewise instead of being read in place.
  std::memcpy(&proc, static_cast<const BYTE*>(pdev->filter) + offset, sizeof proc);
  return reinterpret_cast<T>(proc);
}

template <class T>
T Export(HMODULE module, const char* name) {
  return module ? reinterpret_cast<T>(GetProcAddress(module, name)) : nullptr;
}

char* CopyAnsi(const char* text) {
  size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(AllocZeroed(n + 1));
  // The terminator is not copied; it is the last byte of the zeroed allocation. The caller owns
  // the copy.
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

// Clearing useFilters along with the lists sends the later page and end calls down the helper
// route.
void DropFilterLists(Pdev* pdev) {
  FreePluginList(pdev->filterPlugins);
  FreePluginIdList(pdev->filterLibraries);
  pdev->filterPlugins = nullptr;
  pdev->filterLibraries = nullptr;
  pdev->useFilters = 0;
}

}  // namespace

// Builds the null-terminated list for the filter's open call: the plug-ins' paths in order, then
// the helper's. StartWriterDocument loads entry 0, which is the helper itself when no plug-in has
// a path.
PluginIdList* MakeFilterLibraryList(const PluginList* plugins, const char* helperPath) {
  auto* list = static_cast<PluginIdList*>(AllocZeroed(sizeof(PluginIdList)));
  if (!list) return nullptr;
  uint32_t paths = 0;
  for (uint32_t i = 0; plugins && plugins->items && i < plugins->count; ++i)
    if (plugins->items[i] && plugins->items[i]->installPath) ++paths;
  // Two slots beyond the paths, for the helper and the closing null: 2 plug-ins with paths give 4
  // slots and a count of 4.
  list->ids = static_cast<char**>(AllocZeroed(sizeof(char*) * (paths + 2)));
  if (!list->ids) {
    FreeZeroed(list);
    return nullptr;
  }
  uint32_t at = 0;
  bool ok = true;
  for (uint32_t i = 0; plugins && plugins->items && i < plugins->count && ok; ++i)
    if (plugins->items[i] && plugins->items[i]->installPath)
      ok = (list->ids[at++] = CopyAnsi(plugins->items[i]->installPath)) != nullptr;
  if (ok) ok = (list->ids[at++] = CopyAnsi(helperPath ? helperPath : "")) != nullptr;
  // Set before the failure test, since FreePluginIdList is given the partly filled list. If the
  // first copy fails, at is 1 and the count 2, still within the slots allocated.
  list->count = at + 1;  // the null entry counts
  if (!ok) {
    FreePluginIdList(list);
    return nullptr;
  }
  return list;
}

int BindOutputFilter(Pdev* pdev) {
  // Cleared first, so that a failed binding leaves no pointers from an earlier library. The module
  // stays loaded for EndWriterDocument to free.
  pdev->filter = nullptr;
  pdev->getInterface = pdev->disposeInterface = nullptr;
  HMODULE module = pdev->stream.writerModule;
  if (!module) return 0;
  pdev->getInterface = GetProcAddress(module, "IZOLPGetInterface");
  pdev->disposeInterface = GetProcAddress(module, "IZOLPDisposeInterface");
  if (!pdev->getInterface) return 0;
  void* filter = nullptr;
  if (!reinterpret_cast<GetInterfaceProc>(pdev->getInterface)(kFilterInterfaceVersion, &filter) || !filter) return 0;
  pdev->filter = filter;
  return 1;
}

BOOL StartWriterDocument(Pdev* pdev) {
  WCHAR helper[MAX_PATH] = {};
  OutputStream& s = pdev->stream;
  if (PrepareDriverDirectory(pdev, pdev->printer, helper, TRUE)) {
    if (pdev->useFilters) {
      DWORD units = 0;
      while (units < MAX_PATH && helper[units]) ++units;
      // Room for MAX_PATH characters at two bytes each and a terminator, 521 bytes in all. The
      // conversion takes its input length in bytes and its result is the index of the terminator.
      BYTE helperPath[2 * MAX_PATH + 1] = {};
      helperPath[ConvertToDeviceText(helperPath, helper, units * 2, kDeviceTextMode)] = 0;
      pdev->filterLibraries = MakeFilterLibraryList(pdev->filterPlugins, reinterpret_cast<char*>(helperPath));
      if (!pdev->filterLibraries) {
        FreePluginList(pdev->filterPlugins);
        pdev->filterPlugins = nullptr;
        // Without the list the document is not refused: the helper alone is loaded below.
        pdev->useFilters = 0;
      }
    }
    if (pdev->useFilters) {
      s.writerModule = LoadLibraryA(pdev->filterLibraries->ids[0]);
      if (!s.writerModule) {
        // A plug-in that does not load falls back to the helper. One that loads but cannot be
        // bound fails the document further down.
        DropFilterLists(pdev);
        s.writerModule = LoadLibraryW(helper);
      }
    } else {
      s.writerModule = LoadLibraryW(helper);
    }
  }
  if (pdev->useFilters) {
    if (!BindOutputFilter(pdev)) {
      DropFilterLists(pdev);
      return FALSE;
    }
    s.writeProc = FilterProc<StreamWriteProc>(pdev, kFilterWrite);
    ULONG_PTR handle = 0;
    auto open = FilterProc<FilterOpenProc>(pdev, kFilterOpen);
    // The handle goes into a local first, so the stream's handle changes only when the open
    // succeeds.
    if (!open || !open(&handle, pdev->filterLibraries->ids)) return FALSE;
    s.writerHandle = handle;
    if (auto start = FilterProc<FilterStartDocProc>(pdev, kFilterStartDoc)) start(handle, pdev->printer, pdev->jobId);
    return TRUE;
  }
  if (!s.writerModule) return FALSE;
  s.writeProc = Export<StreamWriteProc>(s.writerModule, "DrvSplWritePrinter");
  // A helper that cannot write would drop the whole job while reporting
  // success: refuse the document instead.
  if (!s.writeProc) return FALSE;
  auto start = Export<SplStartDocProc>(s.writerModule, "DrvSplStartDocEx");
  // The older export name is tried only when the Ex one is absent. With neither, the document
  // still starts and writerHandle is left as it was.
  if (!start) start = Export<SplStartDocProc>(s.writerModule, "DrvSplStartDoc");
  if (start) s.writerHandle = start(pdev->printer, pdev->jobId);
  return TRUE;
}

void StartWriterPage(Pdev* pdev) {
  const OutputStream& s = pdev->stream;
  if (pdev->useFilters) {
    if (auto start = FilterProc<FilterHandleProc>(pdev, kFilterStartPage)) start(s.writerHandle);
  } else if (auto start = Export<SplHandleProc>(s.writerModule, "DrvSplStartPage")) {
    start(s.writerHandle);
  }
}

// Only the filter route can report failure; the helper's result is ignored, and a missing
// procedure counts as success.
BOOL EndWriterPage(Pdev* pdev) {
  const OutputStream& s = pdev->stream;
  if (pdev->useFilters) {
    auto end = FilterProc<FilterHandleProc>(pdev, kFilterEndPage);
    return end ? end(s.writerHandle) : TRUE;
  }
  if (auto end = Export<SplHandleProc>(s.writerModule, "DrvSplEndPage")) end(s.writerHandle);
  return TRUE;
}

void EndWriterDocument(Pdev* pdev) {
  OutputStream& s = pdev->stream;
  // Order matters: end the document, close the handle, then dispose the record that both
  // procedures were read from, and free the library last.
  if (pdev->useFilters && pdev->filter) {
    if (auto end = FilterProc<FilterHandleProc>(pdev, kFilterEndDoc)) end(s.writerHandle);
    if (auto close = FilterProc<FilterHandleProc>(pdev, kFilterClose)) close(s.writerHandle);
    if (pdev->disposeInterface) reinterpret_cast<DisposeInterfaceProc>(pdev->disposeInterface)(pdev->filter);
    pdev->filter = nullptr;
  } else if (s.writerModule) {
    if (auto end = Export<SplHandleProc>(s.writerModule, "DrvSplEndDoc")) end(s.writerHandle);
    if (auto close = Export<SplHandleProc>(s.writerModule, "DrvSplClose")) close(s.writerHandle);
  }
  if (s.writerModule && FreeLibrary(s.writerModule)) s.writerModule = nullptr;
  // WriteStreamBytes drops its bytes and reports success once this is null, so records still
  // pending have to be flushed before this call.
  s.writeProc = nullptr;
}

// Expands the template twice, with mode 0 to measure it and mode 1 to fill the text. A negative
// result from either pass means failure and nothing is written.
BOOL WriteTemplateBlock(OutputStream* stream, SettingsContext* ctx, BYTE type, TemplateExpander expand) {
  uint32_t length = 0;
  if (expand(ctx, 0, nullptr, &length) < 0) return FALSE;
  auto* block = static_cast<BYTE*>(DevicePoolAlloc(stream->device->pool, SIZE_T(length) + 12));
  if (!block) return FALSE;
  char* text = reinterpret_cast<char*>(block + sizeof(OutputBlockHeader));
  uint32_t filled = length;
  BOOL ok = FALSE;
  // An empty template skips the fill pass but still sends its header, with length 0.
  if (length == 0 || expand(ctx, 1, text, &filled) >= 0) {
    // The fill pass never writes past the measured length; the header says
    // what it wrote.
    if (length == 0 || filled > length) filled = length;
    // Made after the fill because it carries the final length: 500 measured and 480 filled gives a
    // header of 480 and 480 bytes of text. Header and text share one buffer and go out in one
    // call.
    BlockHeaderBytes header = MakeBlockHeader(type, filled);
    std::memcpy(block, header.bytes, sizeof header.bytes);
    ok = WriteStreamBytes(stream, block, filled + sizeof(OutputBlockHeader));
  }
  DevicePoolFree(stream->device->pool, block);
  return ok;
}

BOOL WriteJobHeaderBlock(OutputStream* stream, SettingsContext* ctx) {
  return WriteTemplateBlock(stream, ctx, kBlockJobHeader, ExpandJobStartTemplate);
}

BOOL WritePageHeaderBlock(OutputStream* stream, SettingsContext* ctx) {
  if (!WriteTemplateBlock(stream, ctx, kBlockPageHeader, ExpandPageStartTemplate)) return FALSE;
  // The page header is followed by an empty block, which is a header alone. It is not sent when
  // the page header failed.
  BlockHeaderBytes empty = MakeBlockHeader(kBlockEmpty, 0);
  return WriteStreamBytes(stream, empty.bytes, sizeof empty.bytes);
}

// Written straight to the writer: records of the page that are still pending would otherwise come
// out after its trailer.
BOOL WritePageTrailerBlock(OutputStream* stream, SettingsContext* ctx) {
  return WriteTemplateBlock(stream, ctx, kBlockPageTrailer, ExpandPageEndTemplate);
}
