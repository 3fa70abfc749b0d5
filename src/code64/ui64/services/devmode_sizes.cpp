// DEVMODE size checks.
#include "ui64/services/devmode_sizes.h"
#include <cstdint>
#include <cstring>
#include "description/value_checks/devmode_versions.h"
#include "settings/records/record_sizes.h"

namespace {

// Settles the layout of a DEVMODE and the room it needs, then leaves the conversion of its
// contents to MergeDevmodeVersions. The sizes and versions in the destination's header must stand
// before that call, either written here or already set by the caller. A merge result of zero or
// less counts as failure.
constexpr WORD kSpec351 = 0x320;
constexpr WORD kPublic351Size = 188;
constexpr WORD kDriverVersion351 = 0x350;

// Stores the needed size and fails with ERROR_INSUFFICIENT_BUFFER when the
// caller's buffer (or its DEVMODE) is short.
bool HasRoom(const DEVMODEW* output, DWORD* size, DWORD needed) {
  if (output && *size >= needed) return true;
  *size = needed;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return false;
}

int Invalid() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

}  // namespace

int ConvertDevmodeByMode(const WCHAR*, const DEVMODEW* input, DEVMODEW* output, DWORD* size, DWORD mode) {
  if (!size) return Invalid();
  switch (mode) {
    case CDM_CONVERT:
      // The caller's header already states the wanted layout, and the buffer must hold both its
      // parts: dmSize 220 with dmDriverExtra 1000 needs 1220 bytes. The merge runs only once that
      // fits.
      if (!output || *size < DWORD(output->dmSize) + output->dmDriverExtra || MergeDevmodeVersions(input, output) <= 0)
        return Invalid();
      *size = DWORD(output->dmSize) + output->dmDriverExtra;
      return 1;
    case CDM_CONVERT351: {
      DWORD needed = kPublic351Size + kPrivateDevmodeSize;
      // Must precede the header writes below, which need a real buffer. A null output also fails
      // here, so a caller can learn the size that way.
      if (!HasRoom(output, size, needed)) return 0;
      output->dmSpecVersion = kSpec351;
      output->dmSize = kPublic351Size;
      output->dmDriverVersion = kDriverVersion351;
      output->dmDriverExtra = WORD(kPrivateDevmodeSize);
      if (MergeDevmodeVersions(input, output) <= 0) return Invalid();
      *size = needed;
      return 1;
    }
    case CDM_DRIVER_DEFAULT:
      // Only the room is checked and the size reported; the output stays unwritten, and 2 leaves
      // filling it to the caller.
      if (!HasRoom(output, size, kDevmodeSize)) return 0;
      *size = kDevmodeSize;
      return 2;
    default:
      return 2;
  }
}

int CopyDevmodeToCallerSize(const DEVMODEW* source, const DEVMODEW* reference, DEVMODEW* destination) {
  if (!destination) return -1;
  if (!source) return 0;
  // A reference whose sizes cannot be believed gives no layout: the whole
  // source goes, as without one.
  if (!IsDevmodeSizeClaimSound(reference, SIZE_MAX)) reference = nullptr;
  if (!reference) {
    // No buffer size is passed in, so the destination must have room for both parts of the source.
    std::memmove(destination, source, size_t(source->dmSize) + source->dmDriverExtra);
    return 1;
  }
  // The two parts are chosen separately, each version following its size. A reference of 188 +
  // 2000 bytes and a source of 220 + 1500 give 188 with the reference's spec version and 1500 with
  // the source's driver version.
  const DEVMODEW* publicFrom = reference->dmSize < source->dmSize ? reference : source;
  const DEVMODEW* privateFrom = reference->dmDriverExtra < source->dmDriverExtra ? reference : source;
  destination->dmSize = publicFrom->dmSize;
  destination->dmSpecVersion = publicFrom->dmSpecVersion;
  destination->dmDriverExtra = privateFrom->dmDriverExtra;
  destination->dmDriverVersion = privateFrom->dmDriverVersion;
  return MergeDevmodeVersions(source, destination) > 0 ? 1 : 0;
}
