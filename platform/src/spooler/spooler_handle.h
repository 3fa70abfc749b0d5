// Printer handles and the record packing shared by the spooler calls (internal).
#pragma once
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include "printer_store.h"
#include "process/handles.h"
#include "winbase.h"
#include "winspool.h"

namespace zolp {

struct PrinterHandle : HandleObject {
  std::u16string name;  // the stored name, as provisioned
  DWORD granted = 0;    // access rights granted at open
  // A printer handle is closed with ClosePrinter, never with CloseHandle.
  bool Close() override { return false; }
};

// The open printer of a handle and its current record; sets ERROR_INVALID_HANDLE
// and returns null for a stale, closed or foreign handle.
std::shared_ptr<PrinterHandle> LookupPrinter(HANDLE handle, PrinterRecord* record);

// Lays out variable data after the fixed records of a result: strings
// (2-aligned) and DEVMODEs (8-aligned). With no buffer it only measures, so one
// fill function serves both calls of the two-call size protocol.
class RecordPacker {
 public:
  RecordPacker(BYTE* buffer, size_t fixedSize) : buffer_(buffer), pos_(fixedSize) {}
  // Null for an absent string; an empty string is packed as "".
  LPWSTR String(const std::u16string* s);
  LPWSTR String(const std::u16string& s) { return String(&s); }
  LPWSTR StringOrNull(const std::u16string& s) { return s.empty() ? nullptr : String(&s); }
  LPDEVMODEW Devmode(std::span<const BYTE> devmode);
  // A block of raw bytes (a NUL-separated list and the like), 2-aligned.
  LPWSTR Raw16(std::span<const char16_t> units);
  size_t Size() const { return pos_; }

 private:
  void* Place(size_t bytes, size_t align, const void* source);
  BYTE* buffer_;
  size_t pos_;
};

// The two-call protocol: measures with fill(packer) into no buffer, reports
// the size in *needed, fails with ERROR_INSUFFICIENT_BUFFER when the caller's
// buffer is smaller, else fills it. fill writes the fixed records itself
// through Store.
template <class Fill>
BOOL PackResult(BYTE* buffer, DWORD cbBuf, LPDWORD needed, size_t fixedSize, Fill fill) {
  RecordPacker measure(nullptr, fixedSize);
  fill(measure, static_cast<BYTE*>(nullptr));
  if (measure.Size() > 0xFFFFFFFFu) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *needed = DWORD(measure.Size());
  if (!buffer || cbBuf < measure.Size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  RecordPacker write(buffer, fixedSize);
  fill(write, buffer);
  return TRUE;
}

// Copies a fixed record into the caller's buffer (which may not be aligned).
template <class T>
void Store(BYTE* at, const T& record) {
  if (at) std::memcpy(at, &record, sizeof record);
}

}  // namespace zolp
