// DEVMODE files: the size the record gives is the size the file has.
#include "devmode_file.h"
#include <cstddef>
#include <cstring>
#include "input_files.h"
#include "spooler/printer_store.h"

namespace zolphost {

namespace {

// Moves a DEVMODE between a file and memory, going by the length its own header gives.
// RecordedSize adds that up from dmSize and dmDriverExtra; reading demands, through
// CheckDevmodeBytes, that it equal the byte count, while writing needs it only to fit the buffer.
constexpr size_t kSmallestPublicPart = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

// The size the record says it has, or 0 when its header is cut off.
size_t RecordedSize(const BYTE* devmode, size_t available) {
  if (available < kSmallestPublicPart) return 0;
  WORD size = 0, extra = 0;
  std::memcpy(&size, devmode + offsetof(DEVMODEW, dmSize), sizeof size);
  std::memcpy(&extra, devmode + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  // dmSize must reach through dmFields and not exceed this system's structure; 0 tells the callers
  // there is no usable header.
  if (size < kSmallestPublicPart || size > sizeof(DEVMODEW)) return 0;
  return size_t(size) + extra;
}

}  // namespace

bool ReadDevmodeFile(const std::string& path, std::vector<BYTE>& devmode, std::string* error) {
  std::string bytes;
  if (!ReadInputFile("--devmode", path, kLargestDevmodeFile, bytes, error)) return false;
  std::vector<BYTE> record(bytes.begin(), bytes.end());
  std::string why;
  if (!CheckDevmodeBytes(record, &why)) {
    *error = "'" + path + "' is not a DEVMODE (" + why + ")";
    return false;
  }
  // Assigned only after the check, so a failed read leaves the caller's vector as it was.
  devmode = std::move(record);
  return true;
}

bool CheckDevmodeBytes(const std::vector<BYTE>& bytes, std::string* error) {
  size_t recorded = RecordedSize(bytes.data(), bytes.size());
  // Short and overlong input both fail: 1219 bytes under a header giving 220 + 1000 are reported
  // with the 1220.
  if (recorded != 0 && recorded == bytes.size()) return true;
  *error = std::to_string(bytes.size()) + " bytes" +
           (recorded ? ", its header gives " + std::to_string(recorded) : std::string(", no DEVMODE header"));
  return false;
}

bool WriteDevmodeFile(const std::string& path, const BYTE* devmode, size_t capacity, std::string* error) {
  size_t recorded = RecordedSize(devmode, capacity);
  // Keeps the write from reading past the buffer; bytes beyond the recorded size are not written.
  if (recorded == 0 || recorded > capacity) {
    *error = "the sheet returned no DEVMODE of a readable size";
    return false;
  }
  if (!zolp::WriteFileAtomically(path, std::span<const BYTE>(devmode, recorded))) {
    *error = "cannot write the DEVMODE file '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace zolphost
