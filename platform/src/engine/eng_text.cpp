// Engine text services: the code pages in force, conversion to the ANSI code
// page, and the local time.
#include <vector>
#include "process/machine.h"
#include "winddi.h"
#include "winnls.h"
#include "winsync.h"

namespace {

// The OEM code page that goes with an ANSI code page: the double-byte code
// pages are their own, the single-byte ones use the PC code page.
USHORT OemCodePageFor(UINT ansi) {
  switch (ansi) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361: return USHORT(ansi);
    default: return 437;
  }
}

}  // namespace

VOID WINAPI EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage) {
  UINT ansi = zolp::MachineAnsiCodePage();
  if (AnsiCodePage) *AnsiCodePage = USHORT(ansi);
  if (OemCodePage) *OemCodePage = OemCodePageFor(ansi);
}

// Converts at most the buffer's bytes; a character that does not fit whole
// is left out, as is anything after it.
VOID WINAPI EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                   PULONG BytesInMultiByteString, PWSTR UnicodeString, ULONG BytesInUnicodeString) {
  ULONG written = 0;
  int chars = int(BytesInUnicodeString / 2);
  if (MultiByteString && UnicodeString && chars > 0) {
    int need = WideCharToMultiByte(CP_ACP, 0, UnicodeString, chars, nullptr, 0, nullptr, nullptr);
    if (need > 0) {
      std::vector<char> all(static_cast<size_t>(need));
      WideCharToMultiByte(CP_ACP, 0, UnicodeString, chars, all.data(), need, nullptr, nullptr);
      if (ULONG(need) <= MaxBytesInMultiByteString) {
        written = ULONG(need);
      } else {
        // Cut at a character boundary: convert ever shorter prefixes.
        for (int n = chars; n > 0 && !written; --n) {
          int len = WideCharToMultiByte(CP_ACP, 0, UnicodeString, n, nullptr, 0, nullptr, nullptr);
          if (len > 0 && ULONG(len) <= MaxBytesInMultiByteString) written = ULONG(len);
        }
      }
      for (ULONG i = 0; i < written; ++i) MultiByteString[i] = all[i];
    }
  }
  if (BytesInMultiByteString) *BytesInMultiByteString = written;
}

VOID WINAPI EngQueryLocalTime(PENG_TIME_FIELDS ptf) {
  if (!ptf) return;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  ptf->usYear = t.wYear;
  ptf->usMonth = t.wMonth;
  ptf->usDay = t.wDay;
  ptf->usHour = t.wHour;
  ptf->usMinute = t.wMinute;
  ptf->usSecond = t.wSecond;
  ptf->usMilliseconds = t.wMilliseconds;
  ptf->usWeekday = t.wDayOfWeek;
}
