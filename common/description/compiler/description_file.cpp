// The description as the printer driver's data file: finding it through the
// driver information, mapping it read-only, compiling it, and the quick
// probe of its version.
#include <cstdlib>
#include <cstring>
#include "description/compiler/compiler_private.h"
#include "settings/text/wide_text.h"

// Finds a printer's description file, maps it read-only and runs the description reader over it,
// either for a full compile or only until the version statement. Both paths create the statement
// tokens first, then open a reader, and release both before returning. A reader over a file owns
// its mapped view, while one over caller memory only borrows the text. Mapping an empty file
// fails, so it is treated like a file that cannot be opened.
BOOL MapOpenFileReadOnly(HANDLE file, const BYTE** view, DWORD* size) {
  if (size) {
    *size = GetFileSize(file, nullptr);
    if (*size == INVALID_FILE_SIZE) return 0;
  }
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void* mapped = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  // The view keeps the mapping object alive, so its handle can go now, whether or not the view was
  // made.
  if (mapping) CloseHandle(mapping);
  if (!mapped) return 0;
  *view = static_cast<const BYTE*>(mapped);
  return 1;
}

BOOL MapFileReadOnly(LPCWSTR path, const BYTE** view, const BYTE** cursor, DWORD* size) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BOOL mapped = MapOpenFileReadOnly(file, view, size);
  // The mapped view outlives the file handle too; the caller has only the view to release.
  CloseHandle(file);
  if (mapped && cursor) *cursor = *view;
  return mapped;
}

// A reader over the whole data file, or null when it cannot be opened,
// sized or mapped.
DescriptionReader* OpenDescriptionReader(LPCWSTR path) {
  const BYTE* view = nullptr;
  DWORD size = 0;
  if (!MapFileReadOnly(path, &view, nullptr, &size)) return nullptr;
  DescriptionReader* reader = OpenMemoryDescriptionReader(view, size);
  if (!reader) {
    UnmapViewOfFile(view);
    return nullptr;
  }
  // Tells CloseDescriptionReader to unmap the view. Readers opened over memory keep the zero from
  // calloc, so the caller's text is left alone.
  reader->mapped = TRUE;
  return reader;
}

void CloseDescriptionReader(DescriptionReader* reader) {
  if (!reader) return;
  // Unmapping needs the base address, which view keeps while cursor moves on.
  if (reader->mapped) UnmapViewOfFile(reader->view);
  std::free(reader);
}

ParseContext* CompileDescriptionFile(LPCWSTR path) {
  StatementTokens* tokens = CreateStatementTokens();
  if (!tokens) return nullptr;
  DescriptionReader* reader = OpenDescriptionReader(path);
  // RunCompileLoop frees its own context on failure, so only the reader and tokens remain to
  // release here.
  ParseContext* context = reader ? RunCompileLoop(reader, tokens) : nullptr;
  CloseDescriptionReader(reader);
  FreeStatementTokens(tokens);
  return context;
}

namespace {

// Reads statements up to the first "FileVersion" and converts its value into
// version; version is left as it was when there is none.
void ProbeReaderVersion(DescriptionReader* reader, StatementTokens* tokens, WCHAR* version) {
  for (;;) {
    int result = ReadStatement(tokens, reader);
    // Syntax errors do not stop the probe; the next pass reads on after them.
    if (result == kReadEnd || result == kReadNoMemory) break;
    if (result == kReadStatement && std::strcmp(tokens->keyword.text, "FileVersion") == 0) {
      ConvertVersionText(version, tokens->value.text);
      break;
    }
  }
}

}  // namespace

BOOL ProbeDescriptionFileVersion(LPCWSTR path, WCHAR* version) {
  StatementTokens* tokens = CreateStatementTokens();
  if (!tokens) return 1;
  if (DescriptionReader* reader = OpenDescriptionReader(path)) {
    ProbeReaderVersion(reader, tokens, version);
    CloseDescriptionReader(reader);
  }
  FreeStatementTokens(tokens);
  return 1;
}

BOOL ProbeDescriptionTextVersion(const BYTE* text, DWORD size, WCHAR* version) {
  StatementTokens* tokens = CreateStatementTokens();
  if (!tokens) return 0;
  if (DescriptionReader* reader = OpenMemoryDescriptionReader(text, size)) {
    ProbeReaderVersion(reader, tokens, version);
    CloseDescriptionReader(reader);
  }
  FreeStatementTokens(tokens);
  return 1;
}

WCHAR* GetDriverDataFilePath(HANDLE printer) {
  DWORD needed = 0;
  // The sizing call is expected to fail and report the bytes needed, which include the strings
  // stored behind the structure.
  if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed < sizeof(DRIVER_INFO_2W))
    return nullptr;
  auto* info = static_cast<BYTE*>(std::calloc(1, needed));
  if (!info) return nullptr;
  WCHAR* copy = nullptr;
  if (GetPrinterDriverW(printer, nullptr, 2, info, needed, &needed)) {
    DRIVER_INFO_2W driver;
    std::memcpy(&driver, info, sizeof(driver));
    if (driver.pDataFile) {
      size_t n = WideLength(driver.pDataFile);
      // The path lies inside info, so it is copied before info is freed. The extra zeroed unit
      // terminates it: 10 characters take 11 units.
      copy = static_cast<WCHAR*>(std::calloc(n + 1, sizeof(WCHAR)));
      if (copy) std::memcpy(copy, driver.pDataFile, n * sizeof(WCHAR));
    }
  }
  std::free(info);
  return copy;
}
