// The ANSI private-profile calls: text converted with the machine's code
// page, answers cut in bytes with the same counts as the wide forms.
#include <optional>
#include <string>
#include "profile_access.h"
#include "profile_codepage.h"
#include "winprofile.h"

using namespace zolp::profile;

namespace {

// Lists of "key=value" strings end with an empty one.
std::optional<std::u16string> WideList(LPCSTR list) {
  // Null has to stay null: the wide call deletes the section for a null list and replaces its
  // lines for an empty one.
  if (!list) return std::nullopt;
  // An empty list may be a single zero byte, so it is answered here before the loop below looks at
  // list[1].
  if (!list[0]) return std::u16string(1, u'\0');
  // Stops on the zero of the last string: for "a=1", "b=2" and the closing zero, n ends at 7, the
  // first 8 bytes are converted with their inner zeros, and the closing zero is added after.
  size_t n = 0;
  while (list[n] || list[n + 1]) ++n;
  std::u16string wide = DecodeAnsi(std::string_view(list, n + 1), AnsiCodePage());
  wide += u'\0';
  return wide;
}

DWORD CopyAnsi(const Answer& answer, LPSTR buf, DWORD size) {
  // Encoding comes before the cut, so size and the returned count are both in bytes.
  return CopyAnswer(EncodeAnsi(answer.text, AnsiCodePage()), answer.list, buf, size);
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                      DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  WideArgument section(lpAppName), key(lpKeyName), fallback(lpDefault), file(lpFileName);
  // Goes to QueryString rather than the wide call, which would cut the text in UTF-16 units before
  // its length in bytes is known.
  return CopyAnsi(QueryString(section.get(), key.get(), fallback.get(), file.get()), lpReturnedString, nSize);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  WideArgument section(lpAppName), key(lpKeyName), file(lpFileName);
  return GetPrivateProfileIntW(section.get(), key.get(), nDefault, file.get());
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  WideArgument section(lpAppName), key(lpKeyName), value(lpString), file(lpFileName);
  // A null key or value arrives as null, which keeps the section and key deletions working.
  return WritePrivateProfileStringW(section.get(), key.get(), value.get(), file.get());
}

DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  WideArgument section(lpAppName), file(lpFileName);
  return CopyAnsi(QuerySection(section.get(), file.get()), lpReturnedString, nSize);
}

BOOL WINAPI WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  WideArgument section(lpAppName), file(lpFileName);
  std::optional<std::u16string> list = WideList(lpString);
  return WritePrivateProfileSectionW(section.get(), list ? list->c_str() : nullptr, file.get());
}
