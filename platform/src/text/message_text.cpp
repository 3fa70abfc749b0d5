// FormatMessageW over the system's message table: the texts of error codes.
#include "windows.h"
#include <cstring>
#include <string>
#include "process/last_error.h"

namespace {

// Finds the text of an error code in a static table, adds a line break and delivers it in the
// caller's buffer or in a newly allocated one. The language and the insert arguments are ignored.
struct SystemMessage {
  DWORD code;
  const char16_t* text;
};

constexpr SystemMessage kSystemMessages[] = {
#define SYSTEM_MESSAGE(code, text) {code, text},
#include "system_messages.def"
#undef SYSTEM_MESSAGE
};

const char16_t* FindSystemMessage(DWORD code) {
  for (const SystemMessage& m : kSystemMessages)
    if (m.code == code) return m.text;
  return nullptr;
}

}  // namespace

WINBASEAPI DWORD WINAPI FormatMessageW(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPWSTR lpBuffer,
                                       DWORD nSize, void*) {
  using zolp::Fail;
  if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || (dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
      !lpBuffer)
    return Fail<DWORD>(ERROR_INVALID_PARAMETER, 0);
  const char16_t* found = FindSystemMessage(dwMessageId);
  if (!found) return Fail<DWORD>(ERROR_MR_MID_NOT_FOUND, 0);
  std::u16string text = std::u16string(found) + u"\r\n";
  // The terminator needs room but is not in the returned length: a 10-character message needs 13
  // and returns 12.
  const size_t chars = text.size() + 1;
  WCHAR* target = lpBuffer;
  if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // When allocating, nSize is a minimum size rather than a limit.
    size_t size = chars > nSize ? chars : size_t(nSize);
    target = static_cast<WCHAR*>(LocalAlloc(LPTR, size * sizeof(WCHAR)));
    if (!target) return Fail<DWORD>(ERROR_NOT_ENOUGH_MEMORY, 0);
    // In this mode lpBuffer is really the address of the caller's pointer, which receives the
    // block; the caller then owns it and releases it with LocalFree.
    std::memcpy(lpBuffer, &target, sizeof target);
  } else if (chars > nSize) {
    return Fail<DWORD>(ERROR_INSUFFICIENT_BUFFER, 0);
  }
  std::memcpy(target, text.c_str(), chars * sizeof(WCHAR));
  SetLastError(ERROR_SUCCESS);
  return DWORD(text.size());
}
