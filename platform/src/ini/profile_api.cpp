// The wide private-profile calls and their win.ini twins.
#include <string>
#include <vector>
#include "profile_access.h"
#include "profile_pending.h"
#include "profile_sections.h"
#include "winbase.h"
#include "winerror.h"
#include "winprofile.h"
#include "zolp_profile_writes.h"

using namespace zolp::profile;

namespace {

// The integer at the start of a value, as Windows reads it: blanks, a sign,
// then decimal digits or "0x" and hex digits; no digits give 0. Wraps at 32 bits.
UINT LeadingInteger(std::u16string_view text) {
  // "-0x1F" skips the sign and the prefix, gathers 31 and returns 0xFFFFFFE1; "12abc" stops at the
  // first letter and gives 12.
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  // One sign at most is taken: in "+-5" the minus is no digit, so the result is 0.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  UINT base = 10;
  if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  UINT value = 0;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    UINT digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else break;
    // Unsigned arithmetic makes the overflow well defined: "4294967297" comes out as 1.
    value = value * base + digit;
  }
  return negative ? 0u - value : value;
}

// Turns the error code of an edit into the BOOL of the API. On success the thread's last error is
// left as it was.
BOOL Finish(DWORD error) {
  if (error) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

// Reads strings until an empty one: "a=1", "b=2" and the closing zero give two items, and a list
// that starts with a zero gives none. The list must not be null and must end with that extra zero,
// since nothing else bounds the walk.
std::vector<std::u16string> SplitList(LPCWSTR list) {
  std::vector<std::u16string> items;
  for (const WCHAR* p = list; *p;) {
    std::u16string item(p);
    p += item.size() + 1;
    items.push_back(std::move(item));
  }
  return items;
}

// The read of one key after the writes; FROM_FILE or WRITE_FIRST leave answer alone.
DWORD PendingAnswer(LPCVOID base, DWORD baseBytes, const ZOLP_PROFILE_WRITE* writes, DWORD count, LPCWSTR section,
                    LPCWSTR key, LPCWSTR defaultText, Answer& answer) {
  // A null section or key asks for a list of names, which ReadAfterWrites does not work out, so
  // the caller is told to write first. So is one that counts writes but passes no array.
  if (!section || !key || (count && !writes)) return ZOLP_PROFILE_WRITE_FIRST;
  std::string bytes;
  // Copied by length, so zero bytes inside the base survive. A base that is given but has 0 bytes
  // means an empty file; only a null base leaves the real file in play.
  if (base) bytes.assign(static_cast<const char*>(base), baseBytes);
  bool found = false;
  switch (ReadAfterWrites(base ? &bytes : nullptr, writes, count, section, key, found, answer.text)) {
    case PendingRead::FromFile: return ZOLP_PROFILE_FROM_FILE;
    case PendingRead::WriteFirst: return ZOLP_PROFILE_WRITE_FIRST;
    case PendingRead::Answered: break;
  }
  // When the key was found, ReadAfterWrites has already put its value in answer.text; otherwise
  // the whole answer is replaced by the default.
  if (!found) answer = DefaultAnswer(defaultText);
  return ZOLP_PROFILE_ANSWERED;
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                      LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  // Tested before the query, so a call that could return nothing does not read the file or change
  // the last error.
  if (!lpReturnedString || nSize == 0) return 0;
  Answer answer = QueryString(lpAppName, lpKeyName, lpDefault, lpFileName);
  // The list flag comes from the query, because a null section or key turns the answer into a list
  // that must end with two zeros when cut.
  return CopyAnswer(answer.text, answer.list, lpReturnedString, nSize);
}

UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  // Without both names QueryString would answer with a list, which is no number.
  if (!lpAppName || !lpKeyName) return UINT(nDefault);
  // With an empty default, a missing key and a key with an empty value look the same, and both
  // give nDefault. A value such as "abc" is not empty and gives 0.
  Answer answer = QueryString(lpAppName, lpKeyName, u"", lpFileName);
  if (answer.text.empty()) return UINT(nDefault);
  return LeadingInteger(answer.text);
}

BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                       LPCWSTR lpFileName) {
  // Every write reaches the disk at once, so a flush (no section) has nothing left to do.
  if (!lpAppName) return TRUE;
  std::u16string section(lpAppName);
  // The key is tested before the value, so a null key deletes the whole section even when a string
  // is passed.
  if (!lpKeyName)
    return Finish(EditFile(
        lpFileName, [&](const DocumentIndex& read) { return read.DeleteSectionChanges(section); },
        [&](Document& doc) { return DeleteSection(doc, section); }));
  std::u16string key(lpKeyName);
  // Only a null string deletes the key; an empty one is a value and goes on to SetValue.
  if (!lpString)
    return Finish(EditFile(
        lpFileName, [&](const DocumentIndex& read) { return read.DeleteKeyChanges(section, key); },
        [&](Document& doc) { return DeleteKey(doc, section, key); }));
  std::u16string value(lpString);
  // The two callbacks must agree: the first asks the index whether the edit would alter the
  // document, and a false answer there means the second is not relied on and no write is made.
  return Finish(EditFile(
      lpFileName, [&](const DocumentIndex& read) { return read.SetValueChanges(section, key, value); },
      [&](Document& doc) { return SetValue(doc, section, key, value); }));
}

DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                       LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  Answer answer = QuerySection(lpAppName, lpFileName);
  // Always copied as a list, so an empty answer also gets a second zero when the buffer has room
  // for it.
  return CopyAnswer(answer.text, true, lpReturnedString, nSize);
}

BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName) {
  if (!lpAppName) return TRUE;
  std::u16string section(lpAppName);
  // Null removes the section; an empty list instead reaches ReplaceSection with no entries.
  if (!lpString)
    return Finish(EditFile(
        lpFileName, [&](const DocumentIndex& read) { return read.DeleteSectionChanges(section); },
        [&](Document& doc) { return DeleteSection(doc, section); }));
  std::vector<std::u16string> entries = SplitList(lpString);
  // A section's lines written whole always go through the file: the file
  // itself tells whether they change it.
  return Finish(EditFile(lpFileName, nullptr, [&](Document& doc) { return ReplaceSection(doc, section, entries); }));
}

DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName) {
  if (!lpszReturnBuffer || nSize == 0) return 0;
  Answer answer = QuerySectionNames(lpFileName);
  return CopyAnswer(answer.text, true, lpszReturnBuffer, nSize);
}

DWORD WINAPI GetProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize) {
  return GetPrivateProfileStringW(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, u"win.ini");
}

UINT WINAPI GetProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault) {
  return GetPrivateProfileIntW(lpAppName, lpKeyName, nDefault, u"win.ini");
}

BOOL WINAPI WriteProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString) {
  return WritePrivateProfileStringW(lpAppName, lpKeyName, lpString, u"win.ini");
}

BOOL WINAPI ZolpWritePrivateProfileStringsW(LPCWSTR lpFileName, LPCVOID lpBase, DWORD nBaseBytes,
                                            const ZOLP_PROFILE_WRITE* lpWrites, DWORD nWrites) {
  // Refused before the file is locked or read. A null array with a count of 0 is accepted, and
  // then a given base is written as it stands.
  if (nWrites && !lpWrites) return Finish(ERROR_INVALID_PARAMETER);
  std::string base;
  if (lpBase) base.assign(static_cast<const char*>(lpBase), nBaseBytes);
  return Finish(EditFileFrom(lpFileName, lpBase ? &base : nullptr, [&](Document& doc) {
    // Each write sees the document the ones before it left, as one call
    // after another would; the file changes when any of them changed it.
    // The sections are indexed once for the whole batch.
    SectionedDocument sections(std::move(doc));
    bool changed = false;
    for (DWORD i = 0; i < nWrites; ++i) {
      const ZOLP_PROFILE_WRITE& w = lpWrites[i];
      // A write without a section is a flush in the single call, so it changes nothing here
      // either.
      if (!w.lpAppName) continue;
      std::u16string_view section(w.lpAppName);
      // The order of the tests decides what a write means: entries outrank the key, a null key
      // deletes the section, and a null string deletes the key. ReadAfterWrites tests in the same
      // order, and the two must stay in step. Each call stands to the left of "|| changed" so that
      // it still runs once changed is true; the other way round, the writes after the first change
      // would be skipped.
      if (w.lpEntries) changed = sections.ReplaceSection(section, SplitList(w.lpEntries)) || changed;
      else if (!w.lpKeyName) changed = sections.DeleteSection(section) || changed;
      else if (!w.lpString) changed = sections.DeleteKey(section, w.lpKeyName) || changed;
      else changed = sections.SetValue(section, w.lpKeyName, w.lpString) || changed;
    }
    // The lines were moved out of doc above, so they must go back even when nothing changed: a
    // given base is written in that case too.
    doc = sections.Take();
    return changed;
  }));
}

DWORD WINAPI ZolpGetPrivateProfileStringAfterW(LPCVOID lpBase, DWORD nBaseBytes, const ZOLP_PROFILE_WRITE* lpWrites,
                                               DWORD nWrites, LPCWSTR lpAppName, LPCWSTR lpKeyName,
                                               LPCWSTR lpDefault, LPWSTR lpReturnedString, DWORD nSize,
                                               LPDWORD lpnCopied) {
  Answer answer;
  const DWORD how = PendingAnswer(lpBase, nBaseBytes, lpWrites, nWrites, lpAppName, lpKeyName, lpDefault, answer);
  // For the other two results the buffer and the count are left untouched, and the caller must
  // turn to the file or make its writes first.
  if (how != ZOLP_PROFILE_ANSWERED) return how;
  // Without a buffer the call still reports that the writes answer, with a count of 0.
  const DWORD copied = lpReturnedString && nSize ? CopyAnswer(answer.text, false, lpReturnedString, nSize) : 0;
  if (lpnCopied) *lpnCopied = copied;
  return how;
}

DWORD WINAPI ZolpGetPrivateProfileIntAfterW(LPCVOID lpBase, DWORD nBaseBytes, const ZOLP_PROFILE_WRITE* lpWrites,
                                            DWORD nWrites, LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                            UINT* lpnValue) {
  Answer answer;
  const DWORD how = PendingAnswer(lpBase, nBaseBytes, lpWrites, nWrites, lpAppName, lpKeyName, u"", answer);
  // Takes the default under the same rule as GetPrivateProfileIntW, so a read gives the same
  // number before and after the writes reach the file.
  if (how == ZOLP_PROFILE_ANSWERED && lpnValue)
    *lpnValue = answer.text.empty() ? UINT(nDefault) : LeadingInteger(answer.text);
  return how;
}
