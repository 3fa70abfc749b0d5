// The private-profile calls before their answers are cut to the caller's
// buffer, shared by the wide and the ANSI forms (internal).
#pragma once
#include "wintypes.h"
#include <functional>
#include <string>
#include <vector>
#include "profile_index.h"
#include "profile_text.h"

namespace zolp::profile {

// A whole answer: a string, or a list whose items each end with a zero.
struct Answer {
  std::u16string text;
  bool list = false;
};

// GetPrivateProfileString before truncation; sets last error 2 when the file
// is missing (the answer is then the default or an empty list).
Answer QueryString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPCWSTR fileName);
Answer QuerySection(LPCWSTR section, LPCWSTR fileName);
// The answer of a read that finds no key: the default without its trailing
// blanks, as Windows gives it.
Answer DefaultAnswer(LPCWSTR defaultText);
Answer QuerySectionNames(LPCWSTR fileName);

// Reads the file, applies edit and writes the result back atomically when it
// changed, all under the file's lock. A missing file reads as empty (and is
// created only when the edit changes something). changes, when given, tells
// from the file's lines as read (or as last read, while nothing changed
// them) whether edit would change them: a write that would not is not made.
// 0 or a Windows error.
DWORD EditFile(LPCWSTR fileName, const std::function<bool(const DocumentIndex&)>& changes,
               const std::function<bool(Document&)>& edit);
// EditFile starting from base (when not null) in place of the file's bytes;
// base is written even when edit changes nothing.
DWORD EditFileFrom(LPCWSTR fileName, const std::string* base, const std::function<bool(Document&)>& edit);

// Copies an answer into buf of size units: a string is cut to size - 1 and
// the count copied returned; a cut list ends with two zeros and gives size - 2.
template <class C>
DWORD CopyAnswer(const std::basic_string<C>& text, bool list, C* buf, DWORD size) {
  if (!buf || size == 0) return 0;
  if (!list) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    text.copy(buf, n);
    buf[n] = 0;
    return DWORD(n);
  }
  if (text.size() + 1 <= size) {
    text.copy(buf, text.size());
    buf[text.size()] = 0;
    if (text.empty() && size >= 2) buf[1] = 0;
    return DWORD(text.size());
  }
  if (size <= 2) {
    buf[0] = 0;
    if (size == 2) buf[1] = 0;
    return 0;
  }
  text.copy(buf, size - 2);
  buf[size - 2] = 0;
  buf[size - 1] = 0;
  return size - 2;
}

}  // namespace zolp::profile
