// GetVersionExW, VerifyVersionInfoW and VerSetConditionMask over the machine
// settings' OS version; GetComputerNameW.
#include <cstring>
#include <string>
#include "machine.h"
#include "text/utf.h"
#include "winbase.h"
#include "winversion.h"

namespace {

// Condition of a type bit: three bits per type, at the position of the bit.
int BitIndex(DWORD typeBit) {
  for (int i = 0; i < 8; ++i)
    if (typeBit == (1u << i)) return i;
  // Zero, a combination of bits or a bit above 0x80 gives -1, which is no usable shift count, so
  // ConditionOf must be passed exactly one of the eight type bits.
  return -1;
}

// VER_MAJORVERSION is 2, so its index is 1 and its condition sits in bits 3 to 5: a mask of 0x18
// yields 3, VER_GREATER_EQUAL.
BYTE ConditionOf(DWORDLONG mask, DWORD typeBit) { return BYTE((mask >> (3 * BitIndex(typeBit))) & 7); }

bool Holds(BYTE condition, uint64_t actual, uint64_t wanted) {
  switch (condition) {
    case VER_EQUAL: return actual == wanted;
    case VER_GREATER: return actual > wanted;
    case VER_GREATER_EQUAL: return actual >= wanted;
    case VER_LESS: return actual < wanted;
    case VER_LESS_EQUAL: return actual <= wanted;
    // VER_AND needs every wanted bit, VER_OR just one: actual 0x110 against wanted 0x300 fails the
    // first and passes the second.
    case VER_AND: return (actual & wanted) == wanted;
    case VER_OR: return (actual & wanted) != 0;
    default: return false;
  }
}

}  // namespace

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
  if (!lpVersionInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD size = lpVersionInformation->dwOSVersionInfoSize;
  // The caller's size field tells which of the two structures it passed, so it has to be set
  // before the call.
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  zolp::MachineSettings m = zolp::Machine();
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = size;
  info.dwMajorVersion = m.majorVersion;
  info.dwMinorVersion = m.minorVersion;
  info.dwBuildNumber = m.buildNumber;
  info.dwPlatformId = m.platformId;
  // With no service pack the string stays empty, because info starts out zeroed.
  if (m.servicePackMajor) {
    std::u16string csd = zolp::Utf8ToUtf16("Service Pack " + std::to_string(m.servicePackMajor));
    std::memcpy(info.szCSDVersion, csd.c_str(), (csd.size() + 1) * sizeof(WCHAR));
  }
  info.wServicePackMajor = m.servicePackMajor;
  info.wServicePackMinor = m.servicePackMinor;
  info.wSuiteMask = m.suiteMask;
  info.wProductType = m.productType;
  // The short structure is a prefix of the extended one, so copying size bytes serves both and
  // never writes past the caller's structure.
  std::memcpy(lpVersionInformation, &info, size);
  return TRUE;
}

ULONGLONG WINAPI VerSetConditionMask(ULONGLONG ConditionMask, DWORD TypeMask, BYTE Condition) {
  if (!TypeMask || !Condition) return ConditionMask;
  // The lowest type bit given takes the condition.
  for (int i = 0; i < 8; ++i)
    if (TypeMask & (1u << i)) return ConditionMask | (ULONGLONG(Condition & 7) << (3 * i));
  return ConditionMask;
}

BOOL WINAPI VerifyVersionInfoW(LPOSVERSIONINFOEXW lpVersionInformation, DWORD dwTypeMask, DWORDLONG dwlConditionMask) {
  if (!lpVersionInformation || !dwTypeMask || (dwTypeMask & ~0xFFu)) {
    SetLastError(ERROR_BAD_ARGUMENTS);
    return FALSE;
  }
  for (int i = 0; i < 8; ++i) {
    // A selected type without a condition is a bad argument, not a failed comparison; past this
    // loop, each selected type has a nonzero condition.
    if ((dwTypeMask & (1u << i)) && ConditionOf(dwlConditionMask, 1u << i) == 0) {
      SetLastError(ERROR_BAD_ARGUMENTS);
      return FALSE;
    }
  }
  const OSVERSIONINFOEXW& want = *lpVersionInformation;
  zolp::MachineSettings m = zolp::Machine();
  bool ok = true;

  // Major, minor and service pack numbers are one version: the first part
  // that differs decides, under that part's condition.
  struct Part {
    DWORD bit;
    uint64_t actual, wanted;
  } parts[] = {
      {VER_MAJORVERSION, m.majorVersion, want.dwMajorVersion},
      {VER_MINORVERSION, m.minorVersion, want.dwMinorVersion},
      {VER_SERVICEPACKMAJOR, m.servicePackMajor, want.wServicePackMajor},
      {VER_SERVICEPACKMINOR, m.servicePackMinor, want.wServicePackMinor},
  };
  BYTE last = 0;
  bool decided = false;
  for (const Part& p : parts) {
    if (!(dwTypeMask & p.bit)) continue;
    last = ConditionOf(dwlConditionMask, p.bit);
    // Machine 10.0 against a wanted 6.1 under VER_GREATER_EQUAL: 10 differs from 6 and passes, so
    // minor 0 is never held against 1.
    if (p.actual != p.wanted) {
      ok = Holds(last, p.actual, p.wanted);
      decided = true;
      break;
    }
  }
  // All selected parts were equal, so the last one's condition is tried on two equal values:
  // VER_GREATER_EQUAL passes, VER_GREATER fails. last stays 0 when no version part was selected.
  if (last && !decided) ok = Holds(last, 0, 0);

  struct Single {
    DWORD bit;
    uint64_t actual, wanted;
  } singles[] = {
      {VER_BUILDNUMBER, m.buildNumber, want.dwBuildNumber},
      {VER_PLATFORMID, m.platformId, want.dwPlatformId},
      {VER_PRODUCT_TYPE, m.productType, want.wProductType},
      {VER_SUITENAME, m.suiteMask, want.wSuiteMask},
  };
  for (const Single& s : singles) {
    if (!ok) break;
    if (dwTypeMask & s.bit) ok = Holds(ConditionOf(dwlConditionMask, s.bit), s.actual, s.wanted);
  }
  // This error lets callers tell an unmet requirement from ERROR_BAD_ARGUMENTS.
  if (!ok) SetLastError(ERROR_OLD_WIN_VERSION);
  return ok ? TRUE : FALSE;
}

BOOL WINAPI GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
  if (!nSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name = zolp::Utf8ToUtf16(zolp::Machine().computerName);
  // Equality is too small as well, since the terminator needs a place: a four-letter name takes a
  // buffer of 5. On failure *nSize receives that count with the terminator, on success the length
  // without it.
  if (!lpBuffer || *nSize <= name.size()) {
    *nSize = DWORD(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(lpBuffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  *nSize = DWORD(name.size());
  return TRUE;
}
